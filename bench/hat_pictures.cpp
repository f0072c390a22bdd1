// The hats' load: each hat file builds its composite mesh and draws its picture on the CPU, so the
// cost lands on the game's start. Measured per hat and for the shop's nine.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/data/asset_library.h"
#include "engine/render/mesh_asset.h"
#include "engine/render/mesh_picture.h"
#include "game/ui/shop_item.h"

namespace {

const char* const kHats[] = {"beanie", "straw_hat", "cap", "crown", "top_hat", "party_hat", "viking_helmet", "chef_hat", "cowboy_hat"};

void BM_LoadAllHats(benchmark::State& state) {
  for (auto _ : state) {
    engine::AssetLibrary library(std::string(KELTRONA_SOURCE_DIR) + "/assets", "assets");
    for (const char* hat : kHats) benchmark::DoNotOptimize(library.Load<ShopItem>(std::string("hats/") + hat + ".shopitem.json"));
  }
  state.counters["hats"] = static_cast<double>(std::size(kHats));
}
BENCHMARK(BM_LoadAllHats)->Unit(benchmark::kMillisecond);

void BM_PictureOfTheCrown(benchmark::State& state) {
  engine::AssetLibrary library(std::string(KELTRONA_SOURCE_DIR) + "/assets", "assets");
  const engine::Asset<engine::Mesh> crown = library.Load<engine::Mesh>("hats/crown.mesh.json");
  engine::MeshPictureOptions options;
  options.size = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(engine::RenderMeshPicture(*crown, options, "crown"));
  state.counters["triangles"] = static_cast<double>(crown->TriangleCount());
}
BENCHMARK(BM_PictureOfTheCrown)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

}  // namespace
