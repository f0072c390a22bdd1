// The camera rig on the real game scene through whole levels: from the start button to the end
// zone, on the quay, in the jump and through the swim, then through the level-complete or
// level-fail screen until the press that leaves it, the diver stays well inside the portrait picture
// of whichever camera is live. From the end zone on the camera stays on the diver's side of the sea
// surface with nothing solid in between, and once the end screen's card is up the diver stands
// clear of it, three twentieths of the picture tall at least, lit on the side the camera sees and nearer than
// the haze. On every frame nothing drawn comes near the lens or hides the picture in front of
// the diver, and the diver swims through nothing solid. One test per template
// of the game scene's list, won and lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/instantiate.h"
#include "engine/platform/ad_sdk.h"
#include "engine/platform/scripted_ads.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/diver/bone_handler.h"
#include "game/diver/player_movement.h"
#include "game/flow/level_handler.h"
#include "game/flow/particle_manager.h"
#include "game/diver/move_modifier.h"
#include "game/sea/bird.h"
#include "game/ui/level_need_tracker.h"
#include "tests/game/flow/view_line.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/game/ui/game_scene_fixture.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec2;
using engine::Vec3;

enum class Ending { kWin, kFail };

struct Framing {
  int frames = 0;        // frames with a live camera until the end screen was left
  int endFrames = 0;     // of those, frames after the end zone
  int cardFrames = 0;    // of those, frames with the end screen's card up
  int outside = 0;       // frames whose diver was not well inside the picture
  int acrossSurface = 0;  // end frames whose camera looked at the diver through the sea surface
  int underCard = 0;     // card frames whose diver was partly behind the card
  int blocked = 0;       // end frames with something solid between the camera and the diver
  int menuAcross = 0;    // frames of the next menu's first seconds with the camera across the surface
  int tooNear = 0;       // frames with something drawn nearer than the near plane and its margin
  int covering = 0;      // frames with one object in front of the diver over a quarter of the picture
  int inSolid = 0;       // frames whose diver's hips were inside a solid prop
  int unlit = 0;         // card frames whose sunlight fell on the diver's far side from the camera
  int hazy = 0;          // card frames whose diver stood inside the haze (past the fog's start)
  int labelled = 0;      // end frames with a label of the level's own over the diver
  int aimFrames = 0;     // frames the diver could shoot (a hunt, in its slow motion)
  int bubbled = 0;       // of those, frames with a bubble of the rig's dive burst between the lens and the diver
  float smallest = 1e9f;  // the diver's least height on the canvas with the card up, canvas units
  std::string firstOut, firstAcross, firstUnder, firstBlocked, firstMenuAcross;  // what the first of each looked like
  std::string firstNear, firstCovering, firstSolid, firstUnlit, firstHazy, firstLabelled, firstBubbled;
  std::string cameras;   // the live cameras in the order they came
  bool ended = false, left = false;
};

// Where the diver's hips are on the main camera's viewport: x and y in 0..1, z the distance.
Vec3 DiverOnScreen(const PlayerMovement& diver) {
  const engine::Transform& root = diver.GetTransform();
  const engine::Transform* hips = root.Find("Hips");
  return engine::Camera::Main()->WorldToViewportPoint(hips ? hips->Position() : root.Position());
}

struct CanvasBox {
  Vec2 lo{1e9f}, hi{-1e9f};
  bool Overlaps(const CanvasBox& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

// The diver as drawn, on the canvas: the box around the corners of every mesh he shows (the hat,
// the fins and the basket included), in canvas units.
CanvasBox DiverOnCanvas(const PlayerMovement& diver, const engine::Canvas& canvas) {
  const engine::Camera& camera = *engine::Camera::Main();
  CanvasBox box;
  for (engine::MeshRenderer* renderer : diver.Owner().GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled()) continue;
    engine::MeshFilter* filter = renderer->Filter();
    const engine::Mesh* mesh = filter ? filter->TryGetMesh() : nullptr;
    if (!mesh) continue;
    const engine::Transform& t = renderer->GetTransform();
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                       (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
      const Vec2 p(engine::WorldToCanvasPoint(camera, canvas, t.TransformPoint(local)));
      box.lo = glm::min(box.lo, p);
      box.hi = glm::max(box.hi, p);
    }
  }
  return box;
}

CanvasBox OnCanvas(const engine::RectTransform& rect) {
  CanvasBox box;
  box.lo = rect.CanvasMin();
  box.hi = rect.CanvasMin() + rect.CanvasSize();
  return box;
}

// The card of an end screen (its first child) when the screen is up, else null.
const engine::RectTransform* ShownCard(const engine::Ref<engine::SceneObject>& panel) {
  const engine::SceneObject* p = panel.Get();
  if (!p || !p->ActiveInHierarchy() || p->GetTransform().ChildCount() == 0) return nullptr;
  const engine::SceneObject& card = p->GetTransform().GetChild(0).Owner();
  return card.ActiveInHierarchy() ? card.GetComponent<engine::RectTransform>() : nullptr;
}

bool Ours(const engine::Transform& t, const engine::SceneObject& owner) {
  for (const engine::Transform* p = &t; p; p = p->Parent()) {
    if (&p->Owner() == &owner) return true;
  }
  return false;
}

// The eight corners of a mesh's bounds in the world.
std::array<Vec3, 8> WorldCorners(const engine::Mesh& mesh, const engine::Transform& t) {
  std::array<Vec3, 8> out;
  for (int c = 0; c < 8; ++c) {
    out[static_cast<size_t>(c)] = t.TransformPoint(Vec3((c & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                                                        (c & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                                        (c & 4) ? mesh.boundsMax.z : mesh.boundsMin.z));
  }
  return out;
}

// The share of the picture a box of corners covers: its edges cut at the near plane, the rest
// projected and the rectangle around them kept to the picture.
float PictureShare(const engine::Camera& camera, const std::array<Vec3, 8>& corners) {
  const Vec3 eye = camera.GetTransform().Position();
  const Vec3 forward = camera.GetTransform().Forward();
  const float near = camera.nearClipPlane;
  Vec2 lo(1e9f), hi(-1e9f);
  bool any = false;
  auto add = [&](const Vec3& p) {
    const Vec3 v = camera.WorldToViewportPoint(p);
    lo = glm::min(lo, Vec2(v.x, v.y));
    hi = glm::max(hi, Vec2(v.x, v.y));
    any = true;
  };
  for (int a = 0; a < 8; ++a) {
    const float da = glm::dot(corners[static_cast<size_t>(a)] - eye, forward);
    if (da >= near) add(corners[static_cast<size_t>(a)]);
    for (int bit = 1; bit < 8; bit <<= 1) {
      const int b = a | bit;
      if (b == a) continue;
      const float db = glm::dot(corners[static_cast<size_t>(b)] - eye, forward);
      if ((da < near) != (db < near)) {
        const float k = (near - da) / (db - da);
        add(corners[static_cast<size_t>(a)] + (corners[static_cast<size_t>(b)] - corners[static_cast<size_t>(a)]) * k);
      }
    }
  }
  if (!any) return 0.0f;
  lo = glm::clamp(lo, Vec2(0.0f), Vec2(1.0f));
  hi = glm::clamp(hi, Vec2(0.0f), Vec2(1.0f));
  return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

// The point of a mesh's bounds nearest to a point, in the world.
Vec3 NearestOnBounds(const engine::Mesh& mesh, const engine::Transform& t, const Vec3& p) {
  return t.TransformPoint(glm::clamp(t.InverseTransformPoint(p), mesh.boundsMin, mesh.boundsMax));
}

struct Clip {
  std::string tooNear, covering, inside;  // the first object at fault this frame, by kind
};

// Everything the camera draws but the diver: nothing nearer than the near plane and a margin where
// the picture shows it, no object in front of the diver (nearer the camera than his hips and
// reaching up to them: the ground he walks, hops or swims over is not in his way) over a quarter of
// the picture, and his hips inside no solid prop (the mesh of a scenery piece, or a solid collider).
Clip ClipFaults(const engine::Camera& camera, const PlayerMovement& diver, const engine::SceneObject* level) {
  constexpr float kMargin = 0.5f;
  constexpr float kShare = 0.25f;
  Clip out;
  const Vec3 eye = camera.GetTransform().Position();
  const engine::Transform* hipsT = diver.GetTransform().Find("Hips");
  const Vec3 hips = (hipsT ? *hipsT : diver.GetTransform()).Position();
  const float diverDistance = glm::length(hips - eye);
  const engine::SceneObject* scenery = nullptr;
  if (level) {
    if (const engine::Transform* s = level->GetTransform().Find("Scenery")) scenery = &s->Owner();
  }
  char text[200];
  for (engine::MeshRenderer* renderer : camera.GetScene().FindObjectsOfType<engine::MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled() || Ours(renderer->GetTransform(), diver.Owner())) continue;
    engine::MeshFilter* filter = renderer->Filter();
    const engine::Mesh* mesh = filter ? filter->TryGetMesh() : nullptr;
    if (!mesh) continue;
    const engine::Transform& t = renderer->GetTransform();
    const Vec3 nearest = NearestOnBounds(*mesh, t, eye);
    const float distance = glm::length(nearest - eye);
    const Vec3 v = camera.WorldToViewportPoint(nearest);
    const bool shown = distance < 1e-4f || (v.z > 0.0f && v.x > -0.05f && v.x < 1.05f && v.y > -0.05f && v.y < 1.05f);
    if (out.tooNear.empty() && shown && distance < camera.nearClipPlane + kMargin) {
      std::snprintf(text, sizeof text, "%s %.2f from the eye at (%.1f, %.1f, %.1f)", renderer->Owner().Path().c_str(), distance, eye.x,
                    eye.y, eye.z);
      out.tooNear = text;
    }
    const std::array<Vec3, 8> corners = WorldCorners(*mesh, t);
    float top = -1e9f;
    for (const Vec3& c : corners) top = std::max(top, c.y);
    if (out.covering.empty() && distance < diverDistance && top > hips.y - 0.5f) {
      if (const float share = PictureShare(camera, corners); share > kShare) {
        std::snprintf(text, sizeof text, "%s over %.0f%% of the picture, %.1f from the eye at (%.1f, %.1f, %.1f)",
                      renderer->Owner().Path().c_str(), share * 100.0f, distance, eye.x, eye.y, eye.z);
        out.covering = text;
      }
    }
    if (out.inside.empty() && scenery && Ours(t, *scenery)) {
      const Vec3 local = t.InverseTransformPoint(hips);
      if (glm::all(glm::greaterThan(local, mesh->boundsMin)) && glm::all(glm::lessThan(local, mesh->boundsMax))) {
        out.inside = renderer->Owner().Path();
      }
    }
  }
  if (out.inside.empty()) out.inside = framing_test::SolidAround(hips, diver.Owner());
  return out;
}

std::string Where(int frame, const engine::VirtualCamera& live, const char* what, Vec3 p) {
  char text[200];
  std::snprintf(text, sizeof text, "frame %d, %s: %s (%.2f, %.2f) at %.1f", frame, live.Owner().Name().c_str(), what, p.x, p.y, p.z);
  return text;
}

// The first bubble of the camera's dive burst that sits on the line from the lens to the diver's
// head or hips (within its own radius and a small margin), nearer than he is: it would hang over
// him in the picture. Empty when there is none.
std::string BubbleBetween(const engine::ParticleSystem& bubbles, const engine::Camera& camera, const PlayerMovement& diver) {
  constexpr float kMargin = 0.1f;
  const Vec3 eye = camera.GetTransform().Position();
  const engine::Transform& root = diver.GetTransform();
  const BoneHandler* rig = diver.PlayerBoneHandler();
  std::array<const engine::Transform*, 2> marks{rig ? rig->head.Get() : nullptr, root.Find("Hips")};
  for (const engine::Particle& particle : bubbles.Particles()) {
    const Vec3 at = bubbles.WorldPosition(particle);
    const float reach = 0.5f * bubbles.SizeOf(particle) + kMargin;
    for (const engine::Transform* mark : marks) {
      const Vec3 to = (mark ? *mark : root).Position() - eye;
      const float along = glm::dot(at - eye, to) / std::max(glm::dot(to, to), 1e-6f);
      if (along <= 0.0f || along >= 1.0f) continue;
      if (glm::length(eye + to * along - at) < reach) {
        char text[160];
        std::snprintf(text, sizeof text, "a bubble at (%.2f, %.2f, %.2f), %.2f from the eye toward %s", at.x, at.y, at.z,
                      glm::length(at - eye), mark ? mark->Owner().Name().c_str() : "the diver");
        return text;
      }
    }
  }
  return {};
}

// Plays template `level` from the start button: won with goals of 0 (nobody shoots), or lost with a
// fish to catch that nobody shoots; on the end screen it presses no-thanks or try-again as soon as
// the button shows, as a player would, and stops at the press that leaves the screen.
Framing PlayLevel(int level, Ending ending) {
  save_testing::TempDataDir dir;
  game_scene_test::GameScene game;
  // No ad ever fills: the screens go their way without one.
  engine::AdSdk::Get().UseBackend(std::make_unique<engine::ScriptedAdBackend>());
  GameManager& gm = game.Game();
  UIManager& ui = game.Ui();
  LevelHandler& handler = *gm.levelHandler;
  handler.lastLevelIndex = level;
  engine::SceneObject& placed = engine::Instantiate(handler.Levels[static_cast<size_t>(level)], handler.levelTester.Get(),
                                                   Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  Framing f;
  gm.OnLevelComplete.Append(&gm, [&f] { f.ended = true; });
  gm.OnLevelFail.Append(&gm, [&f] { f.ended = true; });
  gm.OnBetweenLevels.Append(&gm, [&f] { f.left = true; });
  game.Seconds(0.5f);
  LevelNeedTracker& needs = *ui.levelNeeds;
  if (ending == Ending::kWin) {
    needs.SetLevelNeeds(0, 0);
  } else {
    needs.SetLevelNeeds(std::max(needs.TargetFishCount(), 1), needs.TargetGemCount());
  }
  EXPECT_TRUE(game.Press("StartButton"));
  const engine::Canvas& canvas = *ui.GetComponent<engine::Canvas>();
  const engine::RenderSettings* settings = game.h.Scene().FindObjectOfType<engine::RenderSettings>();
  const float water = settings ? settings->waterLevel : engine::Environment{}.waterLevel;
  const engine::VirtualCamera* last = nullptr;
  for (int frame = 0; frame < 60 * 120 && !f.left; ++frame) {
    const char* leave = ending == Ending::kWin ? "NoThanksButton" : "TryAgainButton";
    if (!(f.ended && game.Press(leave))) game.h.Step();
    if (f.left) break;  // the pressed frame: the rig is back on the menu's camera
    const engine::VirtualCamera* live = engine::CameraBrain::Get().LiveCamera();
    if (!live) continue;
    if (live != last) f.cameras += (f.cameras.empty() ? "" : " > ") + live->Owner().Name();
    last = live;
    ++f.frames;
    const PlayerMovement& diver = *gm.PlayerScript();
    const Vec3 p = DiverOnScreen(diver);
    // Well inside: a margin of a tenth of the picture on every side, in front of the camera and
    // not so far that the diver is a speck.
    const bool inside = p.x > 0.1f && p.x < 0.9f && p.y > 0.1f && p.y < 0.9f && p.z > 1.0f && p.z < 16.0f;
    if (!inside && f.outside++ == 0) f.firstOut = Where(frame, *live, "hips at viewport", p);
    const Clip clip = ClipFaults(*engine::Camera::Main(), diver, &placed);
    if (!clip.tooNear.empty() && f.tooNear++ == 0) f.firstNear = Where(frame, *live, clip.tooNear.c_str(), p);
    if (!clip.covering.empty() && f.covering++ == 0) f.firstCovering = Where(frame, *live, clip.covering.c_str(), p);
    if (!clip.inside.empty() && f.inSolid++ == 0) f.firstSolid = Where(frame, *live, ("hips inside " + clip.inside).c_str(), p);
    // While he aims the picture in front of him is the player's: the dive's bubbles are gone by then.
    if (diver.CanAttack()) {
      ++f.aimFrames;
      if (const engine::ParticleSystem* bubbles = ParticleManager::instance ? ParticleManager::instance->waterBoblesEffect.Get() : nullptr) {
        const std::string bubble = BubbleBetween(*bubbles, *engine::Camera::Main(), diver);
        if (!bubble.empty() && f.bubbled++ == 0) f.firstBubbled = Where(frame, *live, bubble.c_str(), p);
      }
    }
    if (!f.ended) continue;
    ++f.endFrames;
    // The surface hides what is across it: the camera above it sees a sheet of water, below it a
    // bright ceiling.
    const float cameraY = engine::Camera::Main()->GetTransform().Position().y;
    const engine::Transform* hips = diver.GetTransform().Find("Hips");
    const float diverY = (hips ? *hips : diver.GetTransform()).Position().y;
    if ((cameraY < water) != (diverY < water) && f.acrossSurface++ == 0) {
      f.firstAcross = Where(frame, *live, "camera and hips heights", Vec3(cameraY, diverY, 0.0f));
    }
    // Nothing solid (the sea bed, a rock, the pier) stands between the camera and the diver.
    const Vec3 eye = engine::Camera::Main()->GetTransform().Position();
    const Vec3 toHips = (hips ? *hips : diver.GetTransform()).Position() - eye;
    if (const std::string solid = framing_test::SolidBetween(eye, eye + toHips, diver.Owner()); !solid.empty() && f.blocked++ == 0) {
      f.firstBlocked = Where(frame, *live, ("camera to hips blocked by " + solid + "; hips").c_str(), eye + toHips);
    }
    // From the end zone on the shot is the diver's: no goal label or bar of the level over him.
    if (engine::SceneObject* labels = ui.gamePanel.Get(); labels && labels->ActiveInHierarchy()) {
      const CanvasBox figure = DiverOnCanvas(diver, canvas);
      std::string over;
      for (const engine::RectTransform* label : labels->GetComponentsInChildren<engine::RectTransform>()) {
        if (over.empty() && label->Owner().ActiveInHierarchy() && &label->Owner() != labels && figure.Overlaps(OnCanvas(*label))) {
          over = label->Owner().Path();
        }
      }
      if (!over.empty() && f.labelled++ == 0) f.firstLabelled = Where(frame, *live, (over + " over the diver; hips").c_str(), p);
    }
    const engine::RectTransform* card = ShownCard(ending == Ending::kWin ? ui.levelCompletePanel : ui.levelFailPanel);
    if (!card) continue;
    ++f.cardFrames;
    const CanvasBox figure = DiverOnCanvas(diver, canvas);
    f.smallest = std::min(f.smallest, figure.hi.y - figure.lo.y);
    // Lit from the side the player sees, and nearer than the haze: not a dark shape in the fog.
    if (settings) {
      const Vec3 toEye = glm::normalize(-toHips);
      if (glm::dot(-glm::normalize(settings->sunDirection), toEye) < 0.3f && f.unlit++ == 0) {
        f.firstUnlit = Where(frame, *live, "sun along", settings->sunDirection);
      }
      const float fogStart = cameraY < water ? settings->underwaterFogStart : settings->fogStart;
      if (glm::length(toHips) > fogStart && f.hazy++ == 0) {
        f.firstHazy = Where(frame, *live, "fog start and distance", Vec3(fogStart, glm::length(toHips), 0.0f));
      }
    }
    const CanvasBox shown = OnCanvas(*card);
    if (figure.Overlaps(shown) && f.underCard++ == 0) {
      char text[240];
      std::snprintf(text, sizeof text, "frame %d: diver (%.0f, %.0f)-(%.0f, %.0f), card (%.0f, %.0f)-(%.0f, %.0f) on the canvas", frame,
                    figure.lo.x, figure.lo.y, figure.hi.x, figure.hi.y, shown.lo.x, shown.lo.y, shown.hi.x, shown.hi.y);
      f.firstUnder = text;
    }
  }
  // Back on the menu the camera returns to the quay; it must not pass under the surface on the way
  // (a blend from the level's end flew the view through the water for a second).
  for (int frame = 0; f.left && frame < 120; ++frame) {
    game.h.Step();
    const engine::VirtualCamera* live = engine::CameraBrain::Get().LiveCamera();
    const float cameraY = engine::Camera::Main()->GetTransform().Position().y;
    if (live && cameraY < water && f.menuAcross++ == 0) {
      f.firstMenuAcross = Where(frame, *live, "camera", engine::Camera::Main()->GetTransform().Position());
    }
  }
  return f;
}

// The templates of the game scene's list, counted from the scene file.
int GameLevelCount() {
  std::ifstream in(testing_support::SourcePath("assets/scenes/game.json"));
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::function<int(const nlohmann::json&)> count = [&](const nlohmann::json& node) -> int {
    if (node.is_array()) {
      for (const auto& child : node) {
        if (const int n = count(child)) return n;
      }
      return 0;
    }
    if (!node.is_object()) return 0;
    if (const auto components = node.find("components"); components != node.end()) {
      for (const auto& c : *components) {
        if (c.value("type", "") == "LevelHandler") return static_cast<int>(c["Levels"].size());
      }
    }
    const auto children = node.find("children");
    return children != node.end() ? count(*children) : 0;
  };
  return count(scene);
}

class CameraFraming : public testing::TestWithParam<std::tuple<int, Ending>> {};

TEST_P(CameraFraming, TheDiverStaysInThePictureFromTheStartThroughTheEndScreen) {
  const auto [level, ending] = GetParam();
  const Framing f = PlayLevel(level, ending);
  ASSERT_TRUE(f.ended) << "level " << level << " did not reach its end";
  ASSERT_TRUE(f.left) << "the end screen of level " << level << " was not left";
  EXPECT_NE(f.cameras.find("Underwater Cam"), std::string::npos) << f.cameras;
  EXPECT_NE(f.cameras.find("Level End Cam"), std::string::npos) << f.cameras;
  EXPECT_GT(f.frames, 600);
  EXPECT_GT(f.cardFrames, 60) << "the card was up for a second at least before the way out";
  EXPECT_EQ(f.outside, 0) << f.outside << " of " << f.frames << " frames; first at " << f.firstOut << "; cameras "
                          << f.cameras;
  EXPECT_EQ(f.acrossSurface, 0) << f.acrossSurface << " of " << f.endFrames << " frames after the end zone; first at "
                                << f.firstAcross;
  EXPECT_EQ(f.blocked, 0) << f.blocked << " of " << f.endFrames << " frames after the end zone; first at " << f.firstBlocked;
  EXPECT_EQ(f.menuAcross, 0) << f.menuAcross << " frames of the next menu under water; first at " << f.firstMenuAcross;
  EXPECT_EQ(f.tooNear, 0) << f.tooNear << " of " << f.frames << " frames; first at " << f.firstNear;
  EXPECT_EQ(f.covering, 0) << f.covering << " of " << f.frames << " frames; first at " << f.firstCovering;
  EXPECT_EQ(f.inSolid, 0) << f.inSolid << " of " << f.frames << " frames; first at " << f.firstSolid;
  EXPECT_EQ(f.bubbled, 0) << f.bubbled << " of " << f.aimFrames << " aiming frames; first at " << f.firstBubbled;
  EXPECT_EQ(f.underCard, 0) << f.underCard << " of " << f.cardFrames << " frames with the card up; first at " << f.firstUnder;
  // Big enough to read as the hero of the screen: three twentieths of the picture's height at least (the fail pose stoops).
  EXPECT_GT(f.smallest, 0.15f * engine::Canvas::kReference.y) << "the diver's least height on the canvas with the card up";
  EXPECT_EQ(f.unlit, 0) << f.unlit << " of " << f.cardFrames << " frames with the card up; first at " << f.firstUnlit;
  EXPECT_EQ(f.labelled, 0) << f.labelled << " of " << f.endFrames << " frames after the end zone; first at " << f.firstLabelled;
  EXPECT_EQ(f.hazy, 0) << f.hazy << " of " << f.cardFrames << " frames with the card up; first at " << f.firstHazy;
}

std::string CaseName(const testing::TestParamInfo<std::tuple<int, Ending>>& info) {
  return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) == Ending::kWin ? "_Won" : "_Lost");
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, CameraFraming,
                         testing::Combine(testing::Range(0, GameLevelCount()), testing::Values(Ending::kWin, Ending::kFail)),
                         CaseName);

// In the menu's picture a bird waiting for its zone sits still, so it must sit where a bird rests:
// on the water, or perched on the top of a prop right under it. One hanging in the sky there is the
// fault; one out of the picture (a hunt's gulls waiting far ahead) may wait anywhere.
class MenuSeaLife : public testing::TestWithParam<int> {};

TEST_P(MenuSeaLife, EveryWaitingBirdInTheMenusPictureRestsOnTheWaterOrAPerch) {
  save_testing::TempDataDir dir;
  game_scene_test::GameScene game;
  LevelHandler& handler = *game.Game().levelHandler;
  handler.lastLevelIndex = GetParam();
  engine::SceneObject& placed = engine::Instantiate(handler.Levels[static_cast<size_t>(GetParam())], handler.levelTester.Get(),
                                                   Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  game.Seconds(0.5f);
  const engine::RenderSettings* settings = game.h.Scene().FindObjectOfType<engine::RenderSettings>();
  const float water = settings ? settings->waterLevel : engine::Environment{}.waterLevel;
  const float fogEnd = settings ? settings->fogEnd : 1e9f;
  // The world box of every mesh of the level's scenery that stands out of the water.
  struct Box {
    Vec3 lo, hi;
  };
  std::vector<Box> tops;
  if (engine::Transform* scenery = placed.GetTransform().Find("Scenery")) {
    for (engine::MeshFilter* filter : scenery->Owner().GetComponentsInChildren<engine::MeshFilter>(true)) {
      const engine::Mesh* mesh = filter->TryGetMesh();
      if (!mesh || mesh->vertices.empty()) continue;
      Box box{Vec3(1e9f), Vec3(-1e9f)};
      for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p = filter->GetTransform().TransformPoint(Vec3((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                                                                  (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                                                                  (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z));
        box.lo = glm::min(box.lo, p);
        box.hi = glm::max(box.hi, p);
      }
      if (box.hi.y > water) tops.push_back(box);
    }
  }
  constexpr float kBodyHalf = 0.18f;  // a gull's body, from its centre to its underside
  constexpr float kRestGap = 0.2f;    // how far above the water or a top its underside may be
  const engine::Camera& camera = *engine::Camera::Main();
  int seen = 0;
  for (const Bird* bird : placed.GetComponentsInChildren<Bird>(true)) {
    if (!bird->trigerModifier) continue;
    const Vec3 at = bird->GetTransform().Position();
    const Vec3 v = camera.WorldToViewportPoint(at);
    if (v.z <= 0.0f || v.z > fogEnd || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) continue;
    ++seen;
    const float feet = at.y - kBodyHalf;
    bool rests = feet - water <= kRestGap;
    for (const Box& box : tops) {
      const bool under = at.x >= box.lo.x && at.x <= box.hi.x && at.z >= box.lo.z && at.z <= box.hi.z;
      rests |= under && feet >= box.hi.y - kRestGap && feet - box.hi.y <= kRestGap;
    }
    EXPECT_TRUE(rests) << "level " << GetParam() << ": " << bird->Owner().Path() << " waits at (" << at.x << ", " << at.y << ", " << at.z
                       << "), in the menu's picture at (" << v.x << ", " << v.y << "), on neither the water nor a perch";
  }
  RecordProperty("waitingBirdsInPicture", seen);
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, MenuSeaLife, testing::Range(0, GameLevelCount()));

}  // namespace
