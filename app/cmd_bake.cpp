// "keltrona bake FILE...": bakes the paths of level files (arcs first, then the path masters) and
// writes the lists back into each file, leaving the rest of its text as it was.
//
// Prefabs that a level uses are named below the asset folder, so each FILE is loaded from the
// nearest folder above it called "assets" (or --assets DIR); a FILE outside that folder is refused.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/command.h"
#include "engine/data/asset_library.h"
#include "engine/data/data_error.h"
#include "game/diver/path_bake.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 1;
constexpr int kUsage = 64;

fs::path AssetRootAbove(const fs::path& file) {
  for (fs::path dir = file.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (dir.filename() == "assets") return dir;
    if (dir == dir.root_path()) break;
  }
  return file.parent_path();
}

int Bake(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string assets;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assets" && i + 1 < args.size()) {
      assets = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      std::fprintf(stderr, "usage: keltrona bake [--assets DIR] FILE...\n");
      return kUsage;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: keltrona bake [--assets DIR] FILE...\n");
    return kUsage;
  }
  int failures = 0;
  for (const std::string& file : files) {
    std::error_code ec;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || !fs::is_regular_file(absolute, ec)) {
      std::fprintf(stderr, "keltrona bake: %s is not a file\n", file.c_str());
      ++failures;
      continue;
    }
    const fs::path root = assets.empty() ? AssetRootAbove(absolute) : fs::weakly_canonical(fs::absolute(assets), ec);
    const fs::path name = absolute.lexically_relative(root);
    if (name.empty() || *name.begin() == "..") {
      std::fprintf(stderr, "keltrona bake: %s is not below the asset folder %s\n", file.c_str(), root.c_str());
      ++failures;
      continue;
    }
    try {
      engine::AssetLibrary library(root, root.generic_string());
      const PathBakeResult r = BakeLevelPaths(library, name.generic_string());
      std::printf("%s: %d arc%s, %d path%s, %d path points\n", file.c_str(), r.arcs, r.arcs == 1 ? "" : "s", r.masters,
                  r.masters == 1 ? "" : "s", r.points);
    } catch (const engine::DataError& e) {
      std::fprintf(stderr, "keltrona bake: %s\n", e.what());
      ++failures;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "keltrona bake: %s\n", e.what());
      ++failures;
    }
  }
  return failures ? kFailed : 0;
}

const app::Command kBake("bake", "bake [--assets DIR] FILE...  bake the level paths in FILE and write them back", &Bake);

}  // namespace
