// Sprites: images from files through the asset library, their errors, and the sprite renderer's
// quad with its colour and alpha.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/asset_library.h"
#include "engine/data/data_error.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/harness.h"

namespace {

using engine::Vec3;

// Follows sprites from an image file to a drawn quad. The asset library decodes a file under its
// root into a Sprite of RGBA bytes, or throws a DataError that names the file, while a Sprite
// built directly checks its own pixel count. The last test uses no image: it gives a sprite
// renderer a size and a colour and reads the quad out of the render system's frame.
TEST(Sprite, LoadsFromTheAssetFolder) {
  engine::AssetLibrary library(testing_support::SourcePath("assets"), "assets");
  const engine::Asset<engine::Sprite> water = library.Load<engine::Sprite>("sprites/water_surface.png");
  ASSERT_TRUE(water);
  EXPECT_EQ(water->Width(), 64);
  EXPECT_EQ(water->Height(), 64);
  EXPECT_EQ(water->Pixels().size(), 64u * 64u * 4u);
}

TEST(Sprite, BrokenImagesAndBadPixelCountsAreNamed) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sprite_test_assets";
  std::filesystem::create_directories(dir / "sprites");
  // The name fits an image but the content does not, so the file is found and then fails to
  // decode.
  std::ofstream(dir / "sprites" / "broken.png") << "not a png";
  engine::AssetLibrary library(dir, "assets");
  try {
    library.Load<engine::Sprite>("sprites/broken.png");
    ADD_FAILURE() << "a broken image loaded";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("sprites/broken.png"), std::string::npos) << e.what();
  }
  // Two by two pixels of four bytes need 16 bytes, not 3.
  EXPECT_THROW(engine::Sprite(2, 2, std::vector<uint8_t>(3)), std::invalid_argument);
  std::filesystem::remove_all(dir);
}

TEST(SpriteRenderer, DrawsItsQuadInItsColourAcrossTheObjectsPlane) {
  testing_support::Harness h;
  engine::SceneObject& cam = h.Make("Camera", nullptr, Vec3(0, 5, 0));
  cam.SetTag("MainCamera");
  cam.GetTransform().SetEulerAngles(Vec3(90, 0, 0));  // looking down
  cam.AddComponent<engine::Camera>();
  engine::SceneObject& water = h.Make("Water");
  water.GetTransform().SetEulerAngles(Vec3(90, 0, 0));  // the xy quad laid flat
  auto& sprite = water.AddComponent<engine::SpriteRenderer>();
  sprite.size = engine::Vec2(4, 2);
  sprite.color = engine::Color(0.2f, 0.6f, 1.0f, 0.4f);
  engine::RenderSystem::Get().BuildFrame();
  const auto& f = engine::RenderSystem::Get().LastBatches();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].material, engine::Material::Sprite);
  // No sprite was set, so the batch has no texture and the quad shows its plain colour.
  EXPECT_EQ(f.batches[0].texture, nullptr);
  ASSERT_EQ(f.unlit.size(), 6u);
  // The turn about x lays the quad's height along world z: size 4 by 2 gives corners at 2 in x and
  // 1 in z. Alpha 0.4 x 255 = 102 sits in the top byte.
  for (const auto& v : f.unlit) {
    EXPECT_NEAR(v.position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(v.position.x), 2.0f, 1e-5f);
    EXPECT_NEAR(std::abs(v.position.z), 1.0f, 1e-5f);
    EXPECT_EQ(v.color, engine::PackColor(sprite.color));
    EXPECT_EQ(v.color >> 24, 102u);
  }
}

}  // namespace
