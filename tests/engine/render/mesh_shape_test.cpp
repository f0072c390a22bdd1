// Procedural meshes: every shape closes up, faces outward and keeps to its bounds; the inline JSON
// form reads, writes back and explains its mistakes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "engine/render/mesh_shape.h"

namespace {

using engine::MeshShape;
using engine::ShapeKind;
using engine::Vec3;

struct ShapeCase {
  const char* json;
  Vec3 boundsMin;
  Vec3 boundsMax;
  bool closed;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.json; }

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

// The centre a face's outward normal should lead away from.
Vec3 InnerPoint(const MeshShape& s, const Vec3& faceCenter) {
  // Uses the nearest point on the circle in the middle of the tube, because faces round the hole
  // look towards the axis and would fail against the origin. With radius 1, a face at x = 0.8 is
  // measured from (1, 0, 0), so its outward direction is -x.
  if (s.kind == ShapeKind::Torus) {
    const Vec3 flat(faceCenter.x, 0.0f, faceCenter.z);
    // A point on the axis has no direction to normalise, so it falls back to the origin.
    return glm::length(flat) > 1e-6f ? glm::normalize(flat) * s.radius : Vec3(0.0f);
  }
  if (s.kind == ShapeKind::Capsule) {
    // Half the length between the centres of the two caps: height 3 and radius 0.5 give 1. Faces
    // of the straight part are measured from the axis at their own height, those of a cap from its
    // centre.
    const float c = s.height * 0.5f - s.radius;
    return Vec3(0.0f, glm::clamp(faceCenter.y, -c, c), 0.0f);
  }
  // A plane has no inside; a point one unit below each face makes up count as outwards.
  if (s.kind == ShapeKind::Plane) return faceCenter - Vec3(0, 1, 0);
  return Vec3(0.0f);
}

TEST_P(MeshShapes, AreClosedFlatShadedFacingOutAndInBounds) {
  const ShapeCase& c = GetParam();
  const MeshShape shape = engine::MeshShapeFromJson(nlohmann::json::parse(c.json));
  const engine::Mesh mesh = engine::BuildMesh(shape);
  // Without this an empty mesh would pass, since the loop below would check nothing.
  ASSERT_GT(mesh.TriangleCount(), 0u);
  ASSERT_EQ(mesh.vertices.size() % 3, 0u);
  Vec3 areaSum(0.0f);
  for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
    const auto& a = mesh.vertices[i];
    const auto& b = mesh.vertices[i + 1];
    const auto& d = mesh.vertices[i + 2];
    // Points the way the corner order turns, and is twice as long as the triangle's area.
    const Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
    // Flat shading: the three corners share the face's normal, which the corner order agrees with.
    EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.normal, d.normal);
    EXPECT_GT(glm::dot(cross, a.normal), 0.0f);
    const Vec3 center = (a.position + b.position + d.position) / 3.0f;
    EXPECT_GT(glm::dot(a.normal, center - InnerPoint(shape, center)), 0.0f) << "face at " << center.x << "," << center.y << "," << center.z;
    EXPECT_NEAR(glm::length(a.outlineNormal), 1.0f, 1e-4f);
    // The doubled areas do no harm, as a closed sum is zero either way. The open 4 by 2 plane
    // would add up to 16 along y, hence its false flag.
    areaSum += cross;
  }
  // A closed surface's area vectors cancel out.
  if (c.closed) {
    EXPECT_LT(glm::length(areaSum), 1e-3f);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.boundsMin[axis], c.boundsMin[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(mesh.boundsMax[axis], c.boundsMax[axis], 1e-4f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes, MeshShapes,
    ::testing::Values(
        ShapeCase{R"({"shape": "box", "size": [2, 4, 6]})", Vec3(-1, -2, -3), Vec3(1, 2, 3), true},
        ShapeCase{R"({"shape": "sphere", "radius": 1, "segments": 8, "rings": 4})", Vec3(-1, -1, -1), Vec3(1, 1, 1), true},
        ShapeCase{R"({"shape": "capsule", "radius": 0.5, "height": 3, "segments": 8, "rings": 2})", Vec3(-0.5, -1.5, -0.5),
                  Vec3(0.5, 1.5, 0.5), true},
        ShapeCase{R"({"shape": "cylinder", "radius": 1, "height": 2, "segments": 4})", Vec3(-1, -1, -1), Vec3(1, 1, 1), true},
        ShapeCase{R"({"shape": "cone", "radius": 1, "height": 2, "segments": 4})", Vec3(-1, -1, -1), Vec3(1, 1, 1), true},
        ShapeCase{R"({"shape": "torus", "radius": 1, "tube": 0.25, "segments": 8, "rings": 4})", Vec3(-1.25, -0.25, -1.25),
                  Vec3(1.25, 0.25, 1.25), true},
        ShapeCase{R"({"shape": "plane", "size": [4, 0, 2], "segments": 3})", Vec3(-2, 0, -1), Vec3(2, 0, 1), false},
        ShapeCase{R"({"shape": "taper", "radius": 1, "topRadius": 0.5, "height": 2, "segments": 4})", Vec3(-1, -1, -1), Vec3(1, 1, 1),
                  true}),
    [](const testing::TestParamInfo<ShapeCase>& info) {
      return "mesh_" + nlohmann::json::parse(info.param.json)["shape"].get<std::string>();
    });

// A taper is as wide as its radius at the bottom and as its top radius at the top.
TEST(MeshShape, ATaperNarrowsFromItsRadiusToItsTopRadius) {
  const engine::Mesh limb = engine::BuildMesh(
      engine::MeshShapeFromJson(nlohmann::json::parse(R"({"shape": "taper", "radius": 0.4, "topRadius": 0.1, "height": 2, "segments": 16})")));
  float bottom = 0.0f, top = 0.0f;
  for (const auto& v : limb.vertices) {
    const float r = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
    (v.position.y < 0.0f ? bottom : top) = std::max(v.position.y < 0.0f ? bottom : top, r);
  }
  EXPECT_NEAR(bottom, 0.4f, 1e-4f);
  EXPECT_NEAR(top, 0.1f, 1e-4f);
}

TEST(MeshShape, OutlineNormalsAreSmoothedAcrossTheFacesOfACorner) {
  const engine::Mesh box = engine::BuildMesh(engine::MeshShapeFromJson(nlohmann::json::parse(R"({"shape": "box"})")));
  // Holds because a box given no size is a cube about the origin; on a longer box the corner's
  // direction would differ from the average of its three face normals.
  for (const auto& v : box.vertices) {
    // Every box corner meets three faces: the smoothed normal points along the diagonal.
    EXPECT_NEAR(glm::dot(v.outlineNormal, glm::normalize(v.position)), 1.0f, 1e-4f);
  }
}

TEST(MeshShape, SharedMeshesAreBuiltOncePerShape) {
  MeshShape a;
  a.kind = ShapeKind::Sphere;
  MeshShape b = a;
  // Two separate but equal shapes must give the same mesh object. Changing the segments of one
  // must then lead to another mesh.
  EXPECT_EQ(engine::SharedMesh(a).get(), engine::SharedMesh(b).get());
  b.segments = 12;
  EXPECT_NE(engine::SharedMesh(a).get(), engine::SharedMesh(b).get());
}

TEST(MeshShape, JsonRoundTripsEveryShape) {
  for (const char* text : {R"({"shape": "box", "size": [1, 2, 3]})", R"({"shape": "torus", "radius": 2, "tube": 0.5, "segments": 9, "rings": 5})",
                           R"({"shape": "capsule", "radius": 0.2, "height": 1, "segments": 5, "rings": 3})",
                           R"({"shape": "taper", "radius": 0.2, "topRadius": 0.1, "height": 1, "segments": 7})"}) {
    const MeshShape shape = engine::MeshShapeFromJson(nlohmann::json::parse(text));
    EXPECT_EQ(engine::MeshShapeFromJson(engine::MeshShapeToJson(shape)), shape) << text;
  }
}

TEST(MeshShape, BadJsonNamesTheMistake) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"radius": 1})", "needs a 'shape'"},
      {R"({"shape": "pyramid"})", "unknown mesh shape 'pyramid'"},
      {R"({"shape": "box", "radius": 1})", "has no parameter 'radius'"},
      {R"({"shape": "sphere", "radius": "big"})", "'radius' must be a number"},
      {R"({"shape": "sphere", "segments": 2.5})", "'segments' must be a whole number"},
      {R"({"shape": "box", "size": [1, 2]})", "'size' must be an array of three numbers"},
      {R"({"shape": "sphere", "radius": -1})", "radius must be above 0"},
      {R"({"shape": "capsule", "radius": 1, "height": 1})", "at least twice the radius"},
      {R"({"shape": "cylinder", "segments": 2})", "segments must lie in 3..128"},
      {R"({"shape": "plane", "size": [0, 0, 3]})", "size must be above 0"},
      {R"({"shape": "taper", "topRadius": 0})", "topRadius must be above 0"},
      {R"({"shape": "cone", "topRadius": 1})", "has no parameter 'topRadius'"},
      {R"("box")", "must be an object"},
  };
  for (const auto& [text, message] : cases) {
    try {
      engine::MeshShapeFromJson(nlohmann::json::parse(text));
      ADD_FAILURE() << text << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
    }
  }
}

}  // namespace
