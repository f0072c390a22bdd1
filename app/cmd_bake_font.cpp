// keltrona bake-font [FILE]: builds the default font's atlas (KELTRONA_FONT or DejaVu Sans) and writes
// it as a baked atlas, by default into assets/fonts where the game reads it at start instead of
// rasterising every glyph. Run it when the font or the atlas builder changes and commit the file.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command.h"
#include "engine/render/font.h"

namespace {

int BakeFont(const std::vector<std::string>& args) {
  if (args.size() > 1 || (!args.empty() && !args[0].empty() && args[0][0] == '-')) {
    std::fprintf(stderr, "usage: keltrona bake-font [FILE]\n");
    return 2;
  }
  try {
    const char* overridePath = std::getenv("KELTRONA_FONT");
    const std::string fontPath = overridePath && *overridePath ? overridePath : engine::kDefaultFontPath;
    const char* root = std::getenv("KELTRONA_SOURCE_DIR");
    const std::string folder = std::string(root && *root ? root : KELTRONA_SOURCE_DIR) + "/assets/fonts";
    const std::string out = args.empty() ? engine::Font::BakedPathFor(folder, fontPath) : args[0];
    const std::vector<uint8_t> bytes = engine::Font::Load(fontPath)->Bake();
    const std::filesystem::path parent = std::filesystem::path(out).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot write " + out);
    std::printf("wrote %s (%zu bytes) from %s\n", out.c_str(), bytes.size(), fontPath.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keltrona bake-font: %s\n", e.what());
    return 1;
  }
  return 0;
}

const app::Command command("bake-font", "bake-font [FILE]  bake the default font's atlas (into assets/fonts by default)",
                           &BakeFont);

}  // namespace
