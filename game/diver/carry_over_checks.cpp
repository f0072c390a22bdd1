// Designer rules of what a level leaves for the next, run by `keltrona check`. The sea surface's
// opacity and the diver camera's follow offset are never reset between levels, so a level must
// reach its end zone with the surface shown, and with its switches back to the diver camera adding
// up to no offset; else the next level's menu shows bare sand, or a camera that has crept away.
// Zones count in the order the baked path enters their trigger boxes, up to the first end zone.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/checks.h"
#include "engine/physics/box_collider.h"
#include "game/diver/move_modifier.h"
#include "game/diver/path_master.h"
#include "game/flow/level.h"

namespace {

using engine::Vec3;

constexpr float kNever = std::numeric_limits<float>::infinity();
// Offsets go through a text file: a level's switches that cancel out sum to well below this.
constexpr float kOffsetTolerance = 1e-4f;

// Where the path first enters the zone's trigger box, as a point index plus the share of the way
// to the next point; kNever when it does not.
float FirstEntry(const std::vector<Vec3>& path, const MoveModifier& zone) {
  const auto* box = zone.Owner().GetComponent<engine::BoxCollider>();
  if (!box) return kNever;
  const engine::Transform& t = zone.GetTransform();
  const Vec3 lo = box->center - box->size * 0.5f;
  const Vec3 hi = box->center + box->size * 0.5f;
  for (size_t i = 0; i < path.size(); ++i) {
    const Vec3 a = t.InverseTransformPoint(path[i]);
    const Vec3 b = i + 1 < path.size() ? t.InverseTransformPoint(path[i + 1]) : a;
    float from = 0.0f;
    float to = 1.0f;
    for (int k = 0; k < 3 && from <= to; ++k) {
      const float d = b[k] - a[k];
      if (std::abs(d) < 1e-9f) {
        if (a[k] < lo[k] || a[k] > hi[k]) to = -1.0f;
        continue;
      }
      float enter = (lo[k] - a[k]) / d;
      float leave = (hi[k] - a[k]) / d;
      if (enter > leave) std::swap(enter, leave);
      from = std::max(from, enter);
      to = std::min(to, leave);
    }
    if (from <= to) return static_cast<float>(i) + from;
  }
  return kNever;
}

std::string Text(const Vec3& v) {
  char s[96];
  std::snprintf(s, sizeof s, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
  return s;
}

void CheckLevel(const engine::CheckedFile& file, const engine::SceneObject& level, engine::CheckReport& report) {
  const PathMaster* master = level.GetComponentInChildren<PathMaster>();
  if (!master || master->pathPoints.empty()) return;  // the path rules name it
  std::vector<std::pair<float, const MoveModifier*>> zones;
  for (const MoveModifier* zone : level.GetComponentsInChildren<MoveModifier>()) {
    if (!zone->Enabled()) continue;
    if (const float at = FirstEntry(master->pathPoints, *zone); at != kNever) zones.emplace_back(at, zone);
  }
  std::stable_sort(zones.begin(), zones.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const MoveModifier* fadedBy = nullptr;  // the zone that faded the surface last, while it is out
  const MoveModifier* lastSwitch = nullptr;
  Vec3 moved(0.0f);
  for (const auto& [at, zone] : zones) {
    if (zone->isEndModifier) {
      const std::string end = zone->Owner().Path();
      if (fadedBy) {
        report.Error(file, fadedBy->Owner(), "MoveModifier.showOcean",
                     "fades the sea surface out and no zone after it fades it back in before the end zone " + end +
                         "; the opacity carries over to the next level's menu");
      }
      if (std::abs(moved.x) > kOffsetTolerance || std::abs(moved.y) > kOffsetTolerance || std::abs(moved.z) > kOffsetTolerance) {
        report.Error(file, lastSwitch->Owner(), "MoveModifier.offsetValue",
                     "the switches back to the diver camera up to the end zone " + end + " leave its follow offset moved by " +
                         Text(moved) + ", which carries over to the next level; a switch before the end zone must take it back");
      }
      return;
    }
    if (zone->changeOcean) fadedBy = zone->showOcean ? nullptr : zone;
    if (zone->changeCamera && zone->moveCamToPlayer && zone->addOffset) {
      moved += zone->offsetValue;
      lastSwitch = zone;
    }
  }
}

void CheckWhatLevelsLeave(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    for (const Level* level : root->GetComponentsInChildren<Level>()) CheckLevel(file, level->Owner(), report);
  }
}
KELTRONA_REGISTER_CHECK(CheckWhatLevelsLeave);

}  // namespace
