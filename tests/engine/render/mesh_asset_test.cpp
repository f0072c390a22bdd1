// Composite mesh files (shapes placed, turned, scaled and coloured into one mesh) and pictures of a
// mesh drawn on the CPU.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/asset_library.h"
#include "engine/render/mesh_asset.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_picture.h"
#include "tests/support/harness.h"

namespace {

// Checks composite meshes built in memory from parts, loaded from JSON files through the asset
// library, and drawn to a picture. Part sets a shape kind, position and colour and leaves the rest
// of the part at its defaults, for the tests that skip files. The file test first writes its JSON
// into a temporary folder, then loads it with a library rooted there and hands the result to a
// mesh filter.
engine::MeshPart Part(engine::ShapeKind kind, engine::Vec3 position, engine::Color color) {
  engine::MeshPart p;
  p.shape.kind = kind;
  p.position = position;
  p.color = color;
  return p;
}

TEST(CompositeMesh, PartsArePlacedAndKeepTheirColours) {
  const engine::Color red(1, 0, 0), blue(0, 0, 1);
  const engine::Mesh mesh = engine::BuildCompositeMesh(
      {Part(engine::ShapeKind::Box, engine::Vec3(0.0f), red), Part(engine::ShapeKind::Box, engine::Vec3(0, 2, 0), blue)});
  // Two boxes of 12 triangles each. A default box is one unit wide, so the pair spans from -0.5 to
  // 2 + 0.5 in y.
  ASSERT_EQ(mesh.TriangleCount(), 24u);
  EXPECT_FLOAT_EQ(mesh.boundsMin.y, -0.5f);
  EXPECT_FLOAT_EQ(mesh.boundsMax.y, 2.5f);
  // The lower box ends at y = 0.5 and the upper one starts at 1.5, so a height of 1 tells their
  // vertices apart.
  for (const engine::MeshVertex& v : mesh.vertices) EXPECT_EQ(v.color, v.position.y > 1.0f ? blue : red);
  // Faces still point outwards after a turn and a mirroring scale.
  engine::MeshPart turned = Part(engine::ShapeKind::Box, engine::Vec3(0.0f), red);
  turned.rotation = engine::Vec3(0, 45, 30);
  // The negative x mirrors the box, which reverses the corner order of its triangles, and the
  // uneven y means that normals cannot be scaled as positions are.
  turned.scale = engine::Vec3(-1, 2, 1);
  const engine::Mesh t = engine::BuildCompositeMesh({turned});
  for (size_t i = 0; i < t.vertices.size(); i += 3) {
    // The box is centred on the origin, so the middle of a face also gives its outward direction.
    const engine::Vec3 c = (t.vertices[i].position + t.vertices[i + 1].position + t.vertices[i + 2].position) / 3.0f;
    EXPECT_GT(glm::dot(t.vertices[i].normal, c), 0.0f) << "triangle " << i / 3;
  }
  engine::MeshPart flat = turned;
  // A scale of zero squashes the box flat and cannot be inverted, so the builder must refuse it.
  flat.scale = engine::Vec3(1, 0, 1);
  EXPECT_THROW(engine::BuildCompositeMesh({flat}), std::invalid_argument);
}

class MeshFiles : public testing::Test {
 protected:
  // The process id keeps test runs going on at the same time out of each other's folder.
  MeshFiles() : root_(std::filesystem::temp_directory_path() / ("keltrona-mesh-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_);
  }
  ~MeshFiles() override { std::filesystem::remove_all(root_); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // library reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  std::filesystem::path root_;
};

TEST_F(MeshFiles, LoadAndShowThroughAFilterOrNameTheFault) {
  testing_support::Harness h;
  Write("hat.mesh.json",
        R"({"parts": [{"shape": {"shape": "cylinder", "radius": 0.3, "height": 0.02}, "color": [0.9, 0.8, 0.4]},
                      {"shape": {"shape": "cylinder", "radius": 0.15, "height": 0.2}, "position": [0, 0.1, 0]}]})");
  // The three faulty files hold one mistake each: an unknown key, a negative radius and an empty
  // list of parts.
  Write("typo.mesh.json", R"({"parts": [{"shape": {"shape": "cylinder", "radius": 0.3}, "colour": [1, 0, 0]}]})");
  Write("bad.mesh.json", R"({"parts": [{"shape": {"shape": "cone", "radius": -1, "height": 1}}]})");
  Write("empty.mesh.json", R"({"parts": []})");
  engine::AssetLibrary library(root_, "assets");
  const engine::Asset<engine::Mesh> hat = library.Load<engine::Mesh>("hat.mesh.json");
  ASSERT_TRUE(hat);
  EXPECT_GT(hat->TriangleCount(), 10u);
  engine::MeshFilter& filter = h.Make("Hat").AddComponent<engine::MeshFilter>();
  filter.asset = hat;
  ASSERT_EQ(filter.asset.Get(), hat.Get());
  // Pointers are compared: the filter hands out the library's own mesh, not a copy.
  EXPECT_EQ(&filter.GetMesh(), hat.Get());
  EXPECT_EQ(filter.TryGetMesh(), hat.Get());
  for (const char* name : {"typo.mesh.json", "bad.mesh.json", "empty.mesh.json"}) {
    try {
      library.Load<engine::Mesh>(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const engine::DataError& e) {
      // The message must give the path under the library's label, such as assets/typo.mesh.json.
      EXPECT_NE(std::string(e.what()).find(std::string("assets/") + name), std::string::npos) << e.what();
    }
  }
}

TEST(MeshPicture, DrawsTheMeshInItsColoursOnAClearSquareTheSameEveryTime) {
  const engine::Mesh mesh = engine::BuildCompositeMesh({Part(engine::ShapeKind::Sphere, engine::Vec3(0.0f), engine::Color(0.9f, 0.2f, 0.2f))});
  engine::MeshPictureOptions options;
  options.size = 64;
  const auto picture = engine::RenderMeshPicture(mesh, options, "ball");
  ASSERT_EQ(picture->Width(), 64);
  const auto& px = picture->Pixels();
  EXPECT_EQ(px[3], 0) << "a clear corner";
  // Row 32, column 32, four bytes a pixel: byte 8320 is its red and 8323 its alpha.
  const size_t centre = (32 * 64 + 32) * 4;
  EXPECT_EQ(px[centre + 3], 255);
  EXPECT_GT(px[centre], px[centre + 1]) << "red, shaded";
  EXPECT_GT(px[centre], 60);
  EXPECT_EQ(px, engine::RenderMeshPicture(mesh, options, "ball")->Pixels());
  EXPECT_THROW(engine::RenderMeshPicture(engine::Mesh{}, options, "none"), std::invalid_argument);
  options.size = 4;
  EXPECT_THROW(engine::RenderMeshPicture(mesh, options, "tiny"), std::invalid_argument);
}

}  // namespace
