#include "app/level_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/physics/box_collider.h"
#include "engine/render/font.h"
#include "game/diver/move_modifier.h"
#include "game/diver/path_master.h"
#include "game/flow/level.h"
#include "game/sea/bird.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"

namespace app {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

constexpr float kSampleStep = 0.05f;  // path units between the samples that find a zone's entry

ZoneRole RoleOf(const MoveModifier& z) {
  if (z.isEndModifier) return ZoneRole::End;
  if (z.changeAttackPhase && z.canAttack) return ZoneRole::HuntStart;
  if ((z.changeAttackPhase && !z.canAttack) || (z.isTimeScaleChanger && z.timeScale >= 1.0f && z.timeScale <= 1.0f))
    return ZoneRole::HuntEnd;
  if (z.isTimeScaleChanger) return ZoneRole::TimeScale;
  if (z.changeCamera || z.moveCamToPlayer) return ZoneRole::Camera;
  if (z.changeRotation) return ZoneRole::Turn;
  if (z.changeSpeed) return ZoneRole::Speed;
  if (z.jumpIndex != 0) return ZoneRole::Jump;
  if (z.changeOcean) return ZoneRole::Ocean;
  return ZoneRole::Other;
}

void Bounds(const engine::Transform& t, const Vec3& localLo, const Vec3& localHi, Vec3& lo, Vec3& hi) {
  lo = Vec3(std::numeric_limits<float>::max());
  hi = Vec3(-std::numeric_limits<float>::max());
  for (int c = 0; c < 8; ++c) {
    const Vec3 p = t.TransformPoint(Vec3((c & 1) ? localHi.x : localLo.x, (c & 2) ? localHi.y : localLo.y, (c & 4) ? localHi.z : localLo.z));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

// Where the path first enters the box (center, size in the zone's frame), as a distance along it.
float EntryAlong(const LevelMap& map, const engine::Transform& t, const engine::BoxCollider& box) {
  const Vec3 half = box.size * 0.5f;
  for (size_t i = 0; i + 1 < map.path.size(); ++i) {
    const Vec3 a = map.path[i], b = map.path[i + 1];
    const float length = glm::length(b - a);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
    for (int s = 0; s <= steps; ++s) {
      const float f = static_cast<float>(s) / static_cast<float>(steps);
      const Vec3 local = t.InverseTransformPoint(a + (b - a) * f) - box.center;
      if (std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z) {
        return map.along[i] + length * f;
      }
    }
  }
  return -1.0f;
}

// The way a released bird flies, as the bird does it: its flight's length along -z, climbing
// (kClimb up for each unit along) from where it waits to its flight height first, if it has one.
std::vector<Vec3> BirdFlight(const Bird& bird) {
  const Vec3 from = bird.GetTransform().Position();
  const Vec3 to(from.x, bird.flightHeight > 0.0f ? bird.flightHeight : from.y, from.z - Bird::kFlightLength);
  const float rise = to.y - from.y;
  if (rise == 0.0f) return {from, to};
  // Where the climb ends; a climb too tall for the flight's length goes on straight up at its end.
  const float along = std::min(std::abs(rise) / Bird::kClimb, Bird::kFlightLength);
  return {from, Vec3(from.x, from.y + std::copysign(along * Bird::kClimb, rise), from.z - along), to};
}

}  // namespace

const char* ZoneRoleName(ZoneRole role) {
  switch (role) {
    case ZoneRole::End: return "end";
    case ZoneRole::HuntStart: return "hunt: slow, shoot";
    case ZoneRole::HuntEnd: return "hunt over";
    case ZoneRole::TimeScale: return "time scale";
    case ZoneRole::Camera: return "camera";
    case ZoneRole::Turn: return "turn";
    case ZoneRole::Speed: return "speed";
    case ZoneRole::Jump: return "jump / landing";
    case ZoneRole::Ocean: return "ocean fade";
    case ZoneRole::Other: return "other";
  }
  return "other";
}

Color ZoneRoleColor(ZoneRole role) {
  switch (role) {
    case ZoneRole::End: return {0.85f, 0.10f, 0.10f};
    case ZoneRole::HuntStart: return {0.60f, 0.15f, 0.85f};
    case ZoneRole::HuntEnd: return {0.95f, 0.45f, 0.75f};
    case ZoneRole::TimeScale: return {0.55f, 0.35f, 0.15f};
    case ZoneRole::Camera: return {0.00f, 0.65f, 0.65f};
    case ZoneRole::Turn: return {0.95f, 0.55f, 0.00f};
    case ZoneRole::Speed: return {0.85f, 0.80f, 0.00f};
    case ZoneRole::Jump: return {0.15f, 0.70f, 0.20f};
    case ZoneRole::Ocean: return {0.15f, 0.35f, 0.95f};
    case ZoneRole::Other: return {0.50f, 0.50f, 0.50f};
  }
  return {0.5f, 0.5f, 0.5f};
}

LevelMap ReadLevelMap(engine::AssetLibrary& library, const std::string& name) {
  const engine::Asset<engine::Prefab> prefab = library.Load<engine::Prefab>(name);
  engine::Scene scene;
  const std::vector<engine::SceneObject*> roots = engine::BuildDormant(*prefab, scene);
  const std::string where = library.DisplayName(name);
  const Level* level = nullptr;
  for (engine::SceneObject* root : roots) {
    if (!level) level = root->GetComponent<Level>();
  }
  if (!level) throw std::invalid_argument(where + ": not a level (no root has a Level component)");
  engine::SceneObject& top = level->Owner();

  LevelMap map;
  map.title = top.Name();
  map.fishGoal = level->targetFishCount;
  map.gemGoal = level->targetGemCount;
  for (const PathMaster* master : top.GetComponentsInChildren<PathMaster>(true)) {
    map.path.insert(map.path.end(), master->pathPoints.begin(), master->pathPoints.end());
  }
  if (map.path.size() < 2) {
    throw std::invalid_argument(where + ": the level has no baked path (run keltrona bake " + where + ")");
  }
  map.along.push_back(0.0f);
  for (size_t i = 1; i < map.path.size(); ++i) map.along.push_back(map.along.back() + glm::length(map.path[i] - map.path[i - 1]));

  const std::vector<MoveModifier*> zones = top.GetComponentsInChildren<MoveModifier>(true);
  for (size_t i = 0; i < zones.size(); ++i) {
    const MoveModifier& z = *zones[i];
    MapZone m;
    m.index = static_cast<int>(i);
    m.name = z.Owner().Name();
    m.role = RoleOf(z);
    m.camera = z.changeCamera || z.moveCamToPlayer;
    m.timeScale = z.isTimeScaleChanger;
    m.scale = z.timeScale;
    m.setsAttack = z.changeAttackPhase;
    m.canAttack = z.canAttack;
    m.sweep = z.hasTargetTransform && z.targetTransformMoveSpeed > 0.0f;  // a still target sweeps nothing
    m.sweepFrom = z.targetStartPos;
    m.sweepTo = z.targetEndPos;
    const engine::Transform& t = z.GetTransform();
    if (const auto* box = z.GetComponent<engine::BoxCollider>()) {
      Bounds(t, box->center - box->size * 0.5f, box->center + box->size * 0.5f, m.lo, m.hi);
      m.entry = EntryAlong(map, t, *box);
    } else {
      m.lo = m.hi = t.Position();
    }
    map.zones.push_back(m);
  }

  // The stretches in path order: the time scale each zone sets, and the first opening for shots.
  std::vector<const MapZone*> crossed;
  for (const MapZone& z : map.zones)
    if (z.entry >= 0.0f) crossed.push_back(&z);
  std::stable_sort(crossed.begin(), crossed.end(), [](const MapZone* a, const MapZone* b) { return a->entry < b->entry; });
  map.timeScales.emplace_back(0.0f, 1.0f);
  for (const MapZone* z : crossed) {
    if (z->timeScale) map.timeScales.emplace_back(z->entry, z->scale);
    if (z->setsAttack && z->canAttack && map.shotStart < 0.0f) map.shotStart = z->entry;
    if (map.shotStart >= 0.0f && map.shotEnd < 0.0f && z->entry > map.shotStart &&
        ((z->setsAttack && !z->canAttack) || z->role == ZoneRole::End)) {
      map.shotEnd = z->entry;
    }
  }
  if (map.shotStart >= 0.0f && map.shotEnd < 0.0f) map.shotEnd = map.along.back();

  auto zoneIndex = [&](const MoveModifier* z) {
    const auto it = std::find(zones.begin(), zones.end(), z);
    return it == zones.end() ? -1 : static_cast<int>(it - zones.begin());
  };
  for (const Fish* f : top.GetComponentsInChildren<Fish>(true)) {
    map.life.push_back({LifeKind::Fish, f->Owner().Name(), f->GetTransform().Position(), f->isMoveable ? f->path : std::vector<Vec3>{},
                        zoneIndex(f->triggerModifier.Get())});
  }
  for (const Diamond* g : top.GetComponentsInChildren<Diamond>(true)) {
    map.life.push_back({LifeKind::Gem, g->Owner().Name(), g->GetTransform().Position(), g->isMoveable ? g->path : std::vector<Vec3>{},
                        zoneIndex(g->modifier.Get())});
  }
  for (const Shark* s : top.GetComponentsInChildren<Shark>(true)) {
    map.life.push_back({LifeKind::Shark, s->Owner().Name(), s->GetTransform().Position(), {}, zoneIndex(s->moveModifier.Get())});
  }
  for (const Bird* b : top.GetComponentsInChildren<Bird>(true)) {
    const Vec3 p = b->GetTransform().Position();
    map.life.push_back({LifeKind::Bird, b->Owner().Name(), p, BirdFlight(*b), zoneIndex(b->trigerModifier.Get())});
  }

  ReadScenery(top, map.scenery);
  return map;
}

namespace {

constexpr Color kPaper(0.97f, 0.97f, 0.95f);

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

std::string Number(float v, const char* format = "%.1f") {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(v + 0.0f));  // no "-0"
  return text;
}

// The point at a distance along the path.
Vec3 At(const LevelMap& map, float d) {
  for (size_t i = 0; i + 1 < map.path.size(); ++i) {
    if (d <= map.along[i + 1] || i + 2 == map.path.size()) {
      const float span = map.along[i + 1] - map.along[i];
      const float f = span > 0.0f ? std::clamp((d - map.along[i]) / span, 0.0f, 1.0f) : 0.0f;
      return map.path[i] + (map.path[i + 1] - map.path[i]) * f;
    }
  }
  return map.path.back();
}

float ScaleAt(const LevelMap& map, float d) {
  float s = 1.0f;
  for (const auto& [from, scale] : map.timeScales)
    if (from <= d) s = scale;
  return s;
}

Color PathColor(float scale) {
  if (scale < 1.0f) return {0.35f, 0.10f, 0.75f};  // slow motion
  if (scale > 1.0f) return {0.90f, 0.35f, 0.00f};  // sped up
  return {0.10f, 0.10f, 0.12f};
}

}  // namespace

MapLayout LayOut(const LevelMap& map, int width) {
  // The extent: the path, the zones and the sea life (scenery reaches far and is cut at the frame).
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  auto grow = [&](const Vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  for (const Vec3& p : map.path) grow(p);
  for (const MapZone& z : map.zones) {
    grow(z.lo);
    grow(z.hi);
    if (z.sweep) {
      grow(z.sweepFrom);
      grow(z.sweepTo);
    }
  }
  for (const MapLife& l : map.life) {
    grow(l.position);
    // A flight runs out of the picture along z, but the side view reaches up to its height.
    for (const Vec3& p : l.path) grow(l.kind == LifeKind::Bird ? Vec3(l.position.x, p.y, l.position.z) : p);
  }
  grow(Vec3(lo.x, 0.0f, lo.z));  // the surface is always in the side view
  constexpr float kPad = 2.0f;
  MapLayout layout;
  layout.lo = lo - Vec3(kPad);
  layout.hi = hi + Vec3(kPad);
  lo = layout.lo;
  hi = layout.hi;
  const float margin = 40.0f, header = 150.0f, gap = 60.0f, footer = 30.0f;
  const float scale = (static_cast<float>(width) - 2.0f * margin) / (hi.z - lo.z);
  const float topHeight = (hi.x - lo.x) * scale, sideHeight = (hi.y - lo.y) * scale;
  layout.width = width;
  layout.height = static_cast<int>(std::ceil(header + topHeight + gap + sideHeight + footer));
  layout.top = MapView{lo.z, hi.x, scale, Vec2(margin, header)};
  layout.side = MapView{lo.z, hi.y, scale, Vec2(margin, header + topHeight + gap)};
  return layout;
}

engine::Canvas DrawLevelMap(const LevelMap& map, const engine::Font& font, int width) {
  const MapLayout layout = LayOut(map, width);
  const Vec3 lo = layout.lo, hi = layout.hi;
  const MapView& top = layout.top;
  const MapView& side = layout.side;
  const float margin = top.origin.x;
  engine::Canvas c(layout.width, layout.height, kPaper);
  const Vec2 topLo = top(lo.z, hi.x), topHi = top(hi.z, lo.x);
  const Vec2 sideLo = side(lo.z, hi.y), sideHi = side(hi.z, lo.y);
  const Color ink(0.1f, 0.1f, 0.12f);

  // Header: the title, the goals and the legend.
  c.Text(font, Vec2(margin, 10), map.title, 26, ink);
  c.Text(font, Vec2(margin, 42),
         "goals: " + std::to_string(map.fishGoal) + " fish, " + std::to_string(map.gemGoal) + " gems   path " +
             Number(map.along.back()) + " units, " + std::to_string(map.zones.size()) + " zones",
         17, ink);
  float x = margin;
  for (ZoneRole r : {ZoneRole::HuntStart, ZoneRole::HuntEnd, ZoneRole::TimeScale, ZoneRole::Camera, ZoneRole::Turn, ZoneRole::Speed, ZoneRole::Jump,
                     ZoneRole::Ocean, ZoneRole::End, ZoneRole::Other}) {
    c.FillRect(Vec2(x, 72), Vec2(x + 16, 88), WithAlpha(ZoneRoleColor(r), 0.45f));
    c.StrokeRect(Vec2(x, 72), Vec2(x + 16, 88), ZoneRoleColor(r), 2);
    x += 22 + c.Text(font, Vec2(x + 22, 71), ZoneRoleName(r), 15, ink) + 18;
  }
  x = margin;
  auto key = [&](auto draw, const std::string& text) {
    draw(Vec2(x + 10, 110));
    x += 26 + c.Text(font, Vec2(x + 26, 101), text, 15, ink) + 18;
  };
  key([&](Vec2 p) { c.Line(p - Vec2(10, 0), p + Vec2(10, 0), PathColor(1), 3); }, "path, time 1");
  key([&](Vec2 p) { c.Line(p - Vec2(10, 0), p + Vec2(10, 0), PathColor(0.5f), 5); }, "slowed");
  key([&](Vec2 p) { c.Line(p - Vec2(10, 0), p + Vec2(10, 0), PathColor(2), 5); }, "sped up");
  key([&](Vec2 p) { c.Line(p - Vec2(10, 0), p + Vec2(10, 0), Color(1.0f, 0.80f, 0.0f, 0.5f), 14); }, "first shot window");
  key([&](Vec2 p) { c.Line(p - Vec2(10, 0), p + Vec2(10, 0), Color(0.6f, 0.15f, 0.85f), 2, 4); }, "aim sweep");
  key([&](Vec2 p) { c.Dot(p, 6, Color(0.0f, 0.5f, 0.5f)); }, "camera switch");
  key([&](Vec2 p) { c.Dot(p, 5, Color(1.0f, 0.45f, 0.1f)); }, "fish");
  key([&](Vec2 p) { c.Line(p - Vec2(0, 6), p + Vec2(0, 6), Color(0.0f, 0.75f, 0.9f), 9); }, "gem");
  key([&](Vec2 p) { c.Dot(p, 7, Color(0.35f, 0.38f, 0.45f)); }, "shark");
  key([&](Vec2 p) { c.Line(p - Vec2(7, 4), p, Color(0.2f, 0.2f, 0.2f), 2.5f), c.Line(p, p + Vec2(7, -4), Color(0.2f, 0.2f, 0.2f), 2.5f); }, "bird");
  c.Text(font, Vec2(margin, 128), "lines: swim paths and flights; a number by sea life is the zone that releases it", 14, Color(0.4f, 0.4f, 0.4f));

  // Backgrounds: sand from above; sky and sea from the side.
  c.FillRect(topLo, topHi, Color(0.93f, 0.91f, 0.84f));
  const Vec2 surfaceLeft = side(lo.z, 0.0f), surfaceRight = side(hi.z, 0.0f);
  c.FillRect(sideLo, Vec2(sideHi.x, surfaceLeft.y), Color(0.85f, 0.93f, 1.0f));
  c.FillRect(Vec2(sideLo.x, surfaceLeft.y), sideHi, Color(0.62f, 0.80f, 0.92f));
  c.Text(font, topLo + Vec2(6, 4), "from above: z to the right, x up", 15, Color(0.35f, 0.35f, 0.35f));
  c.Text(font, sideLo + Vec2(6, 4), "from the side: z to the right, height up", 15, Color(0.35f, 0.35f, 0.35f));

  // Scenery, faint, clipped to the views.
  auto clipTop = [&](Vec2 a, Vec2 b, Color col) { c.FillRect(glm::clamp(a, topLo, topHi), glm::clamp(b, topLo, topHi), col); };
  auto clipSide = [&](Vec2 a, Vec2 b, Color col) { c.FillRect(glm::clamp(a, sideLo, sideHi), glm::clamp(b, sideLo, sideHi), col); };
  for (const MapBox& b : map.scenery) {
    const Color col = b.obstacle ? Color(0.55f, 0.45f, 0.30f, 0.35f) : WithAlpha(Lerp(b.color, Color(0.5f, 0.5f, 0.5f), 0.4f), 0.30f);
    if (!b.obstacle) clipTop(top(b.lo.z, b.hi.x), top(b.hi.z, b.lo.x), col);  // a sea bed would cover the view
    // A flat plane (the sea bed's) still shows as a line from the side.
    const Vec2 a = side(b.lo.z, b.hi.y), d = side(b.hi.z, b.lo.y);
    clipSide(a - Vec2(0, 1.5f), Vec2(d.x, std::max(d.y, a.y + 1.5f)), b.obstacle ? Color(0.45f, 0.35f, 0.2f, 0.6f) : col);
  }
  c.Line(surfaceLeft, surfaceRight, Color(0.1f, 0.3f, 0.8f), 2);
  c.Text(font, surfaceRight + Vec2(-120, -20), "surface 0", 14, Color(0.1f, 0.3f, 0.8f));

  // Distance ticks every 10 units of z, in both views.
  for (float z = std::ceil(lo.z / 10.0f) * 10.0f; z <= hi.z; z += 10.0f) {
    for (const MapView* v : {&top, &side}) {
      const float yTop = v == &top ? topLo.y : sideLo.y, yBottom = v == &top ? topHi.y : sideHi.y;
      const float px = (*v)(z, 0).x;
      c.Line(Vec2(px, yTop), Vec2(px, yBottom), Color(0, 0, 0, 0.08f), 1);
      c.Text(font, Vec2(px + 2, yBottom + 2), "z " + Number(z, "%.0f"), 12, Color(0.4f, 0.4f, 0.4f));
    }
  }
  for (float y = std::ceil(lo.y / 5.0f) * 5.0f; y <= hi.y; y += 5.0f) {
    c.Text(font, Vec2(sideHi.x - 44, side(0, y).y - 8), "y " + Number(y, "%.0f"), 12, Color(0.3f, 0.3f, 0.3f));
  }

  // The first shot window: a wide yellow band under the path.
  auto band = [&](float from, float to, Color col, float w) {
    for (float d = from; d < to; d += 0.25f) {
      const Vec3 a = At(map, d), b = At(map, std::min(to, d + 0.25f));
      c.Line(top(a.z, a.x), top(b.z, b.x), col, w);
      c.Line(side(a.z, a.y), side(b.z, b.y), col, w);
    }
  };
  if (map.shotStart >= 0.0f) band(map.shotStart, map.shotEnd, Color(1.0f, 0.80f, 0.0f, 0.5f), 18);

  // Zones: boxes coloured by what they do, with their index.
  for (const MapZone& z : map.zones) {
    const Color col = ZoneRoleColor(z.role);
    const float a = z.entry < 0.0f ? 0.08f : 0.22f;
    c.FillRect(top(z.lo.z, z.hi.x), top(z.hi.z, z.lo.x), WithAlpha(col, a));
    c.StrokeRect(top(z.lo.z, z.hi.x), top(z.hi.z, z.lo.x), col, 2);
    c.FillRect(side(z.lo.z, z.hi.y), side(z.hi.z, z.lo.y), WithAlpha(col, a));
    c.StrokeRect(side(z.lo.z, z.hi.y), side(z.hi.z, z.lo.y), col, 2);
  }

  // The path, coloured by the time scale in effect, cut where a zone changes it.
  std::vector<float> cuts(map.along.begin(), map.along.end());
  for (const auto& ts : map.timeScales) cuts.push_back(ts.first);
  std::sort(cuts.begin(), cuts.end());
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] <= cuts[i]) continue;
    const float s = ScaleAt(map, (cuts[i] + cuts[i + 1]) * 0.5f);
    const float w = s < 1.0f || s > 1.0f ? 4.5f : 2.5f;
    const Vec3 a = At(map, cuts[i]), b = At(map, cuts[i + 1]);
    c.Line(top(a.z, a.x), top(b.z, b.x), PathColor(s), w);
    c.Line(side(a.z, a.y), side(b.z, b.y), PathColor(s), w);
  }
  const Vec3 start = map.path.front(), end = map.path.back();
  for (const MapView* v : {&top, &side}) {
    const Vec2 p = v == &top ? top(start.z, start.x) : side(start.z, start.y);
    c.Dot(p, 6, Color(0.1f, 0.6f, 0.1f));
    c.Text(font, p + Vec2(-10, 8), "start", 14, ink);
    const Vec2 q = v == &top ? top(end.z, end.x) : side(end.z, end.y);
    c.Dot(q, 5, ink);
  }

  // Aim sweeps and time-scale figures of the zones.
  for (const MapZone& z : map.zones) {
    if (z.sweep) {
      const Color col(0.6f, 0.15f, 0.85f, 0.9f);
      c.Line(top(z.sweepFrom.z, z.sweepFrom.x), top(z.sweepTo.z, z.sweepTo.x), col, 2, 4);
      c.Line(side(z.sweepFrom.z, z.sweepFrom.y), side(z.sweepTo.z, z.sweepTo.y), col, 2, 4);
      c.Dot(top(z.sweepTo.z, z.sweepTo.x), 3.5f, col);
      c.Dot(side(z.sweepTo.z, z.sweepTo.y), 3.5f, col);
    }
  }

  // Sea life with their paths, and the zone that releases each.
  for (const MapLife& l : map.life) {
    Color col;
    switch (l.kind) {
      case LifeKind::Fish: col = Color(1.0f, 0.45f, 0.1f); break;
      case LifeKind::Gem: col = Color(0.0f, 0.75f, 0.9f); break;
      case LifeKind::Shark: col = Color(0.35f, 0.38f, 0.45f); break;
      case LifeKind::Bird: col = Color(0.2f, 0.2f, 0.2f); break;
    }
    for (const MapView* v : {&top, &side}) {
      auto px = [&](const Vec3& p) { return v == &top ? top(p.z, p.x) : side(p.z, p.y); };
      if (l.kind == LifeKind::Bird && l.path.size() > 1) {
        // The flight runs out of the picture; it is cut at the left edge, where it leaves.
        for (size_t i = 0; i + 1 < l.path.size(); ++i) {
          const Vec3 from = l.path[i], to = l.path[i + 1];
          if (from.z < lo.z) break;
          const float f = to.z < lo.z && from.z > to.z ? (from.z - lo.z) / (from.z - to.z) : 1.0f;
          c.Line(px(from), px(from + (to - from) * f), WithAlpha(col, 0.7f), 1.5f, 5.0f);
        }
      } else if (l.path.size() > 1) {
        for (size_t i = 0; i + 1 < l.path.size(); ++i) c.Line(px(l.path[i]), px(l.path[i + 1]), WithAlpha(col, 0.7f), 1.5f);
        if (l.kind != LifeKind::Bird) c.Line(px(l.path.back()), px(l.path.front()), WithAlpha(col, 0.7f), 1.5f);  // the loop closes
      }
      const Vec2 p = px(l.position);
      switch (l.kind) {
        case LifeKind::Fish: c.Dot(p, 5, col); break;
        case LifeKind::Gem: c.Line(p - Vec2(0, 5), p + Vec2(0, 5), col, 8); break;
        case LifeKind::Shark: c.Dot(p, 7, col); break;
        case LifeKind::Bird:
          c.Line(p - Vec2(7, 4), p, col, 2.5f);
          c.Line(p, p + Vec2(7, -4), col, 2.5f);
          break;
      }
      if (l.zone >= 0) c.Text(font, p + Vec2(6, -16), std::to_string(l.zone), 12, col);
    }
  }

  // Camera switches on the path, and the zone indices on top of everything.
  for (const MapZone& z : map.zones) {
    if (z.camera && z.entry >= 0.0f) {
      const Vec3 p = At(map, z.entry);
      for (const Vec2& q : {top(p.z, p.x), side(p.z, p.y)}) {
        c.Dot(q, 6.5f, Color(1, 1, 1));
        c.Dot(q, 5, Color(0.0f, 0.5f, 0.5f));
      }
    }
  }
  std::vector<std::pair<Vec2, Vec2>> placed;  // the labels' boxes so far
  for (const MapZone& z : map.zones) {
    std::string label = std::to_string(z.index);
    if (z.timeScale) label += " t" + Number(z.scale, "%.2g");
    if (z.entry < 0.0f) label += " (not crossed)";
    const Color col = Lerp(ZoneRoleColor(z.role), Color(0, 0, 0), 0.35f);
    const float w = font.LineWidth(label, 15);
    for (Vec2 at : {top(z.lo.z, z.hi.x) + Vec2(2, -18), side(z.lo.z, z.hi.y) + Vec2(2, -18)}) {
      // Zones close together stack their labels upwards instead of writing over each other.
      for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [p, q] : placed) {
          if (at.x < q.x && at.x + w > p.x && at.y < q.y && at.y + 16 > p.y) {
            at.y = p.y - 17;
            moved = true;
          }
        }
      }
      placed.emplace_back(at, at + Vec2(w, 16));
      c.Text(font, at, label, 15, col);
    }
  }
  if (map.shotStart >= 0.0f) {
    const Vec3 p = At(map, map.shotStart);
    c.Text(font, side(p.z, lo.y) + Vec2(2, -22),
           "first shot window: " + Number(map.shotStart) + " to " + Number(map.shotEnd) + " along the path", 14, Color(0.45f, 0.35f, 0.0f));
  }
  return c;
}

}  // namespace app
