// The diver's figure as the prefab builds it, in his rest pose: what he carries on his back keeps
// below the basket's rim (a tank standing out of the basket read as a stick behind him), and each
// leg is shaped, wide at the hip and narrow at the ankle, not one long bar from hip to fin.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "game/flow/time_manager.h"
#include "tests/support/game_rig.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;

struct Bounds {
  Vec3 lo{1e9f}, hi{-1e9f};
};

// The world box around a mesh's corners.
Bounds WorldBounds(engine::MeshRenderer& renderer) {
  Bounds b;
  engine::MeshFilter* filter = renderer.Filter();
  const engine::Mesh* mesh = filter ? filter->TryGetMesh() : nullptr;
  if (!mesh) return b;
  for (int c = 0; c < 8; ++c) {
    const Vec3 local((c & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (c & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                     (c & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
    const Vec3 p = renderer.GetTransform().TransformPoint(local);
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

bool Under(const engine::Transform& t, const engine::Transform& ancestor) {
  for (const engine::Transform* p = &t; p; p = p->Parent()) {
    if (p == &ancestor) return true;
  }
  return false;
}

// The real diver prefab with the managers it registers with, one frame in (his reset pose).
class DiverFigure : public ::testing::Test {
 protected:
  DiverFigure() {
    testing_support::MakeGameManager("Game").Owner().AddComponent<TimeManager>();
    diver = &engine::Instantiate(library.Load<engine::Prefab>("prefabs/diver.json"), nullptr);
    h.Step();
  }
  engine::Transform& Bone(const char* path) {
    engine::Transform* t = diver->GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
  testing_support::Harness h;
  engine::AssetLibrary library{testing_support::SourcePath("assets"), "assets"};
  engine::SceneObject* diver = nullptr;
};

TEST_F(DiverFigure, NothingOnHisBackRisesAboveTheBasketsRim) {
  engine::Transform& spine = Bone("Hips/Spine");
  engine::Transform& head = Bone("Hips/Spine/Head");
  engine::Transform& basket = Bone("Hips/Spine/Basket");
  engine::Transform& rimBone = Bone("Hips/Spine/Basket/Body/Rim");
  engine::Transform& torsoBone = Bone("Hips/Spine/Torso");
  const Bounds rim = WorldBounds(*rimBone.Owner().GetComponent<engine::MeshRenderer>());
  const Bounds torso = WorldBounds(*torsoBone.Owner().GetComponent<engine::MeshRenderer>());
  for (engine::MeshRenderer* r : spine.Owner().GetComponentsInChildren<engine::MeshRenderer>()) {
    const engine::Transform& t = r->GetTransform();
    if (Under(t, head) || Under(t, basket)) continue;  // his head stands above all; the basket's catch shows over its rim
    const Bounds b = WorldBounds(*r);
    const bool behind = b.hi.z < torso.lo.z + 0.5f * (torso.hi.z - torso.lo.z) && b.lo.z < torso.lo.z;
    if (!behind) continue;
    EXPECT_LE(b.hi.y, rim.hi.y + 0.02f) << r->Owner().Path() << " stands " << (b.hi.y - rim.hi.y) << " above the basket's rim";
  }
}

// How wide a mesh is where a level plane cuts it: the extent across (x) and front to back (z) of
// the points where its triangles cross that height, the lesser of the two; 0 where it does not reach.
float WidthAt(engine::MeshRenderer& renderer, float y) {
  engine::MeshFilter* filter = renderer.Filter();
  const engine::Mesh* mesh = filter ? filter->TryGetMesh() : nullptr;
  if (!mesh) return 0.0f;
  Vec3 lo(1e9f), hi(-1e9f);
  const engine::Transform& t = renderer.GetTransform();
  for (size_t i = 0; i + 2 < mesh->vertices.size(); i += 3) {
    const Vec3 p[3] = {t.TransformPoint(mesh->vertices[i].position), t.TransformPoint(mesh->vertices[i + 1].position),
                       t.TransformPoint(mesh->vertices[i + 2].position)};
    for (int e = 0; e < 3; ++e) {
      const Vec3 a = p[e], b = p[(e + 1) % 3];
      if ((a.y - y) * (b.y - y) > 0.0f || a.y == b.y) continue;
      const Vec3 cut = a + (b - a) * ((y - a.y) / (b.y - a.y));
      lo = glm::min(lo, cut);
      hi = glm::max(hi, cut);
    }
  }
  return hi.x < lo.x ? 0.0f : std::min(hi.x - lo.x, hi.z - lo.z);
}

// A leg's width a fifth of its length below the hip against a fifth above the ankle, from the
// pieces of the leg's body (not its stripe): a shaped leg is half as wide again at the top.
TEST_F(DiverFigure, EachLegNarrowsFromHipToAnkle) {
  for (const char* side : {"Hips/RightLeg", "Hips/LeftLeg"}) {
    engine::Transform& leg = Bone(side);
    const std::string ankleName = std::string(side) + (std::string(side).find("Right") != std::string::npos ? "/RightAnkle" : "/LeftAnkle");
    engine::Transform& ankle = Bone(ankleName.c_str());
    const float hipY = leg.Position().y, ankleY = ankle.Position().y;
    const float length = hipY - ankleY;
    ASSERT_GT(length, 0.5f);
    const float nearHip = hipY - 0.2f * length, nearAnkle = ankleY + 0.2f * length;
    float top = 0.0f, bottom = 0.0f;
    for (engine::MeshRenderer* r : leg.Owner().GetComponentsInChildren<engine::MeshRenderer>()) {
      if (Under(r->GetTransform(), ankle)) continue;  // the foot and fin
      top = std::max(top, WidthAt(*r, nearHip));
      bottom = std::max(bottom, WidthAt(*r, nearAnkle));
    }
    ASSERT_GT(top, 0.0f) << side;
    ASSERT_GT(bottom, 0.0f) << side;
    EXPECT_GT(top, 1.5f * bottom) << side << ": " << top << " wide near the hip, " << bottom << " near the ankle";
  }
}

}  // namespace
