// A collider and the procedural mesh of the same kind and size fit each other: what is drawn for a
// shape is what its collider catches. Both headers in one file, as a prefab with a mesh and a
// collider of one shape needs them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_shape.h"

namespace {

struct FitCase {
  std::string name;
  engine::MeshShape mesh;
  engine::ColliderShape collider;
};

engine::MeshShape MeshOf(engine::ShapeKind kind) {
  engine::MeshShape mesh;
  mesh.kind = kind;
  return mesh;
}

std::vector<FitCase> FitCases() {
  engine::BoxCollider box;
  box.size = engine::Vec3(2.0f, 1.0f, 3.0f);
  engine::MeshShape boxMesh = MeshOf(engine::ShapeKind::Box);
  boxMesh.size = box.size;

  engine::SphereCollider sphere;
  sphere.radius = 0.7f;
  engine::MeshShape sphereMesh = MeshOf(engine::ShapeKind::Sphere);
  sphereMesh.radius = sphere.radius;

  // Meshes stand along +y; so does a capsule collider of direction 1.
  engine::CapsuleCollider capsule;
  capsule.radius = 0.3f;
  capsule.height = 1.6f;
  capsule.direction = 1;
  engine::MeshShape capsuleMesh = MeshOf(engine::ShapeKind::Capsule);
  capsuleMesh.radius = capsule.radius;
  capsuleMesh.height = capsule.height;

  const engine::Vec3 unscaled(1.0f);
  return {{"box", boxMesh, box.ScaledShape(unscaled)},
          {"sphere", sphereMesh, sphere.ScaledShape(unscaled)},
          {"capsule", capsuleMesh, capsule.ScaledShape(unscaled)}};
}

TEST(ColliderAndMesh, TheMeshOfAColliderShapeLiesOnItsSurface) {
  for (const FitCase& c : FitCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.collider.kind, c.mesh.kind);
    const engine::Mesh mesh = engine::BuildMesh(c.mesh);
    ASSERT_FALSE(mesh.vertices.empty());
    for (const engine::MeshVertex& v : mesh.vertices) {
      // Every corner is on the surface: just inside it counts as inside, a little out as outside.
      ASSERT_TRUE(c.collider.Contains(v.position * 0.99f)) << v.position.x << " " << v.position.y << " " << v.position.z;
      ASSERT_FALSE(c.collider.Contains(v.position * 1.02f)) << v.position.x << " " << v.position.y << " " << v.position.z;
    }
  }
}

TEST(ColliderAndMesh, MeshOnlyKindsMakeNoColliderShapeThatHoldsAnything) {
  for (engine::ShapeKind kind : {engine::ShapeKind::Cylinder, engine::ShapeKind::Cone, engine::ShapeKind::Torus,
                                 engine::ShapeKind::Plane, engine::ShapeKind::Taper}) {
    SCOPED_TRACE(engine::ShapeName(kind));
    engine::ColliderShape shape;
    shape.kind = kind;
    shape.halfExtents = engine::Vec3(1.0f);
    shape.radius = 1.0f;
    float distance = -1.0f;
    engine::Vec3 normal(0.0f);
    EXPECT_FALSE(shape.Contains(engine::Vec3(0.0f)));
    EXPECT_FALSE(shape.Raycast(engine::Vec3(0.0f, 0.0f, -5.0f), engine::Vec3(0.0f, 0.0f, 1.0f), 10.0f, distance, normal));
  }
}

}  // namespace
