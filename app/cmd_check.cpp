// "keltrona check [DIR]": loads every file under DIR, checks the designer rules and prints one line
// per problem; the exit status is 0 only when there is none.
//
// Without DIR it checks the assets/ folder beside the executable when there is one (an installed
// game), else the source tree's assets/. Files are named relative to the current folder when they
// lie below it, so the lines read "assets/levels/level1.json: /Level/Zone3 ...".

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/command.h"
#include "engine/data/asset_library.h"
#include "engine/data/checks.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProblems = 1;
constexpr int kUsage = 64;

fs::path DefaultAssetDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside, ec)) return beside;
  }
  return fs::path(KELTRONA_SOURCE_DIR) / "assets";
}

// The folder as messages show it: relative to the current folder when below it.
std::string DisplayRoot(const fs::path& dir) {
  std::error_code ec;
  const fs::path absolute = fs::weakly_canonical(dir, ec);
  const fs::path here = fs::current_path(ec);
  if (!ec) {
    const fs::path relative = absolute.lexically_relative(here);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return absolute.generic_string();
}

int Check(const std::vector<std::string>& args) {
  if (args.size() > 1 || (!args.empty() && (args[0].empty() || args[0][0] == '-'))) {
    std::fprintf(stderr, "usage: keltrona check [DIR]\n");
    return kUsage;
  }
  fs::path dir;
  std::string display;
  if (args.empty()) {
    dir = DefaultAssetDir();
    display = DisplayRoot(dir);
  } else {
    dir = args[0];
    display = args[0];
    while (display.size() > 1 && display.back() == '/') display.pop_back();
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "keltrona check: %s is not a folder\n", display.c_str());
    return kUsage;
  }

  engine::AssetLibrary library(dir, display);
  const std::vector<engine::DataProblem> problems = engine::CheckAssets(library);
  for (const engine::DataProblem& p : problems) std::printf("%s\n", p.Line().c_str());
  std::fflush(stdout);
  if (problems.empty()) {
    std::fprintf(stderr, "keltrona check: %s is fine\n", display.c_str());
    return 0;
  }
  std::fprintf(stderr, "keltrona check: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
               display.c_str());
  return kProblems;
}

const app::Command kCheck("check", "check [DIR]  load and check every asset under DIR (default: assets/)",
                          &Check);

}  // namespace
