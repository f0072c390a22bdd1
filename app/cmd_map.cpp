// "keltrona map FILE... [--out PNG | --out-dir DIR] [--assets DIR]": a picture of each level file
// for designers (app/level_map.h), drawn on the CPU, so it runs without a display.
//
// One FILE may name its picture with --out; otherwise each picture is DIR/<file stem>.png, DIR the
// current folder by default, so `keltrona map assets/levels/*.json --out-dir maps` draws them all.
// Prefabs a level uses are named below the asset folder: each FILE is loaded from the nearest folder
// above it called "assets" (or --assets DIR), as `keltrona bake` does.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/command.h"
#include "app/level_map.h"
#include "engine/data/asset_library.h"
#include "engine/render/font.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 1;
constexpr int kUsage = 64;
constexpr const char* kUsageLine = "usage: keltrona map FILE... [--out PNG | --out-dir DIR] [--assets DIR] [--width PIXELS]\n";

fs::path AssetRootAbove(const fs::path& file) {
  for (fs::path dir = file.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (dir.filename() == "assets") return dir;
    if (dir == dir.root_path()) break;
  }
  return file.parent_path();
}

// A folder as messages show it: relative to the current folder when below it.
std::string Shown(const fs::path& dir) {
  std::error_code ec;
  const fs::path relative = dir.lexically_relative(fs::current_path(ec));
  if (!ec && !relative.empty() && *relative.begin() != "..") return relative.generic_string();
  return dir.generic_string();
}

int Map(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string out, outDir, assets;
  int width = 1600;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) {
      out = args[++i];
    } else if (a == "--out-dir" && hasValue) {
      outDir = args[++i];
    } else if (a == "--assets" && hasValue) {
      assets = args[++i];
    } else if (a == "--width" && hasValue) {
      try {
        size_t used = 0;
        width = std::stoi(args[++i], &used);
        if (used != args[i].size()) throw std::invalid_argument(args[i]);
      } catch (const std::exception&) {
        std::fprintf(stderr, "keltrona map: --width needs a whole number of pixels, not '%s'\n", args[i].c_str());
        return kUsage;
      }
      if (width < 1200 || width > 8000) {  // the legend needs 1200
        std::fprintf(stderr, "keltrona map: --width must be 1200 to 8000 pixels (it is %d)\n", width);
        return kUsage;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "keltrona map: unknown option or missing value: %s\n%s", a.c_str(), kUsageLine);
      return kUsage;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty() || (!out.empty() && !outDir.empty())) {
    std::fputs(kUsageLine, stderr);
    return kUsage;
  }
  if (!out.empty() && files.size() > 1) {
    std::fprintf(stderr, "keltrona map: --out names one picture, but %zu files were given (use --out-dir)\n", files.size());
    return kUsage;
  }
  std::error_code ec;
  if (!outDir.empty() && !fs::is_directory(outDir, ec) && !fs::create_directories(outDir, ec)) {
    std::fprintf(stderr, "keltrona map: cannot make the folder %s: %s\n", outDir.c_str(), ec.message().c_str());
    return kFailed;
  }

  int failures = 0;
  for (const std::string& file : files) {
    const fs::path absolute = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || !fs::is_regular_file(absolute, ec)) {
      std::fprintf(stderr, "keltrona map: %s is not a file\n", file.c_str());
      ++failures;
      continue;
    }
    const fs::path root = assets.empty() ? AssetRootAbove(absolute) : fs::weakly_canonical(fs::absolute(assets), ec);
    const fs::path name = absolute.lexically_relative(root);
    if (name.empty() || *name.begin() == "..") {
      std::fprintf(stderr, "keltrona map: %s is not below the asset folder %s\n", file.c_str(), root.c_str());
      ++failures;
      continue;
    }
    const std::string picture =
        !out.empty() ? out : ((outDir.empty() ? fs::path(".") : fs::path(outDir)) / (absolute.stem().string() + ".png")).string();
    try {
      engine::Font::SetBakedFolder((root / "fonts").string());
      engine::AssetLibrary library(root, Shown(root));
      app::LevelMap map = app::ReadLevelMap(library, name.generic_string());
      map.title = file + "   " + map.title;
      const engine::Canvas canvas = app::DrawLevelMap(map, engine::Font::Default(), width);
      canvas.WritePng(picture);
      std::printf("%s: %s (%d x %d)\n", file.c_str(), picture.c_str(), canvas.Width(), canvas.Height());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "keltrona map: %s\n", e.what());
      ++failures;
    }
  }
  return failures ? kFailed : 0;
}

const app::Command kMap("map", "map FILE... [--out PNG | --out-dir DIR] [--assets DIR] [--width PIXELS]  draw each level from above and from the side as a PNG", &Map);

}  // namespace
