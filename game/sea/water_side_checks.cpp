// Designer rule run by `keltrona check`: nothing that belongs under water lies above the surface at
// height 0, and nothing that belongs above it lies under it. Fish, gems and sharks are under-water
// kinds and birds above-water kinds by their components; scenery says its side with a WaterSide mark.
// A catch a bird carries flies with the bird, so it is let off. Only level files are held to it.

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/data/checks.h"
#include "engine/render/mesh_filter.h"
#include "game/flow/level.h"
#include "game/sea/bird.h"
#include "game/sea/diamond.h"
#include "game/sea/fish.h"
#include "game/sea/shark.h"
#include "game/sea/water_side.h"

namespace {

constexpr float kSurface = WaterSide::kSurfaceY;

std::string Height(float y) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(y));
  return text;
}

std::string Point(const engine::Vec3& p) {
  return "(" + Height(p.x) + ", " + Height(p.y) + ", " + Height(p.z) + ")";
}

bool CarriedByBird(const engine::SceneObject& o) {
  for (const engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
    if (t->Owner().GetComponent<Bird>()) return true;
  }
  return false;
}

// A catchable's own height and its swim path's points, all under the surface.
void CheckUnderwaterCatch(const engine::CheckedFile& file, const ShootableBase& item, const char* type,
                          const char* kind, engine::CheckReport& report) {
  const engine::SceneObject& o = item.Owner();
  if (CarriedByBird(o)) return;
  const float y = o.GetTransform().Position().y;
  if (!(y < kSurface)) {
    report.Error(file, o, type, std::string("lies at height ") + Height(y) + ", not under the sea surface at 0; " + kind + " live under water");
  }
  for (size_t i = 0; i < item.path.size(); ++i) {
    if (!(item.path[i].y < kSurface)) {
      report.Error(file, o, std::string(type) + ".path",
                   "point " + std::to_string(i) + " " + Point(item.path[i]) + " is not under the sea surface at 0; " + kind + " swim under water");
    }
  }
}

// The lowest and highest world heights of the meshes on an object and below it; false when it has none.
bool MeshHeights(engine::SceneObject& root, float& lo, float& hi) {
  lo = std::numeric_limits<float>::max();
  hi = -std::numeric_limits<float>::max();
  bool any = false;
  for (engine::MeshFilter* filter : root.GetComponentsInChildren<engine::MeshFilter>(true)) {
    const engine::Mesh* mesh = filter->TryGetMesh();
    if (!mesh || mesh->vertices.empty()) continue;
    const engine::Transform& t = filter->GetTransform();
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                               (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
      const float y = t.TransformPoint(local).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    any = true;
  }
  return any;
}

void CheckMarkedScenery(const engine::CheckedFile& file, WaterSide& mark, engine::CheckReport& report) {
  engine::SceneObject& o = mark.Owner();
  float lo = 0.0f, hi = 0.0f;
  if (!MeshHeights(o, lo, hi)) lo = hi = o.GetTransform().Position().y;
  if (mark.underwater && hi > kSurface) {
    report.Error(file, o, "WaterSide.underwater",
                 "marked under water, but it reaches height " + Height(hi) + ", above the sea surface at 0");
  } else if (!mark.underwater && lo < kSurface) {
    report.Error(file, o, "WaterSide.underwater",
                 "marked above water, but it reaches down to height " + Height(lo) + ", below the sea surface at 0");
  }
}

// Levels only: a prefab of sea life stands at its own origin, on the surface, until a level places it.
void CheckWaterSides(const engine::CheckedFile& file, engine::CheckReport& report) {
  for (engine::SceneObject* root : file.Roots()) {
    if (!root->GetComponent<Level>()) continue;
    for (const Fish* fish : root->GetComponentsInChildren<Fish>(true)) CheckUnderwaterCatch(file, *fish, "Fish", "fish", report);
    for (const Diamond* gem : root->GetComponentsInChildren<Diamond>(true)) CheckUnderwaterCatch(file, *gem, "Diamond", "gems", report);
    for (const Shark* shark : root->GetComponentsInChildren<Shark>(true)) {
      const float y = shark->GetTransform().Position().y;
      if (!(y < kSurface)) {
        report.Error(file, shark->Owner(), "Shark", "lies at height " + Height(y) + ", not under the sea surface at 0; sharks swim under water");
      }
    }
    for (const Bird* bird : root->GetComponentsInChildren<Bird>(true)) {
      const float y = bird->GetTransform().Position().y;
      if (!(y > kSurface)) {
        report.Error(file, bird->Owner(), "Bird", "sits at height " + Height(y) + ", not above the sea surface at 0; birds fly above water");
      }
    }
    for (WaterSide* mark : root->GetComponentsInChildren<WaterSide>(true)) CheckMarkedScenery(file, *mark, report);
  }
}
KELTRONA_REGISTER_CHECK(CheckWaterSides);

}  // namespace
