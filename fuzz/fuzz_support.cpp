/*
 * Makes scratch folders for a fuzz process and turns broken expectations into a crash with a
 * message. The scratch folders go through one shared list, and an exit handler removes what it
 * names. The asset folder is built on first use, as links into the source tree, and later calls
 * reuse it. A check on a failed load that does not hold ends in Fail.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace fuzz {
namespace {

std::filesystem::path MakeTempDir(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer.
  if (!mkdtemp(pattern.data())) {
    std::perror("fuzz: cannot make a scratch folder");
    std::abort();
  }
  return pattern;
}

std::vector<std::filesystem::path>& TempDirs() {
  static std::vector<std::filesystem::path> dirs;
  return dirs;
}

void RemoveTempDirs() {
  for (const auto& dir : TempDirs()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

std::filesystem::path OwnedTempDir(const char* stem) {
  // Calling TempDirs() first builds the list before the handler is registered; exit undoes these
  // in reverse, so the handler runs while the list still exists.
  if (TempDirs().empty()) std::atexit(RemoveTempDirs);
  TempDirs().push_back(MakeTempDir(stem));
  return TempDirs().back();
}

}  // namespace

void Setup() {
  engine::SetLogEcho(false);
  engine::SetCurrentDataDir(OwnedTempDir("keltrona-fuzz-data").string());
}

const std::filesystem::path& SourceTree() {
  static const std::filesystem::path root = [] {
    const char* env = std::getenv("KELTRONA_SOURCE_DIR");
    // An empty variable counts as unset.
    return std::filesystem::path(env && *env ? env : KELTRONA_SOURCE_DIR);
  }();
  return root;
}

namespace {

// Links every entry of `from` into `to`. A folder both hold (prefabs/, say) becomes a real folder
// that links the entries of each; a file both hold is refused, as the fuzz prefabs must not hide
// the game's.
void LinkInto(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(from)) {
    // A relative link target would be resolved from the link's own folder, so the source is made
    // absolute.
    const fs::path source = fs::absolute(entry.path());
    const fs::path link = to / entry.path().filename();
    if (!fs::exists(fs::symlink_status(link))) {
      fs::create_symlink(source, link);
      continue;
    }
    if (!fs::is_directory(source) || !fs::is_directory(link)) {
      throw std::runtime_error(source.string() + " clashes with " + fs::canonical(link).string());
    }
    // Linking straight into a folder that is itself a link would write into the source tree. With
    // prefabs/ in both, the link to the first becomes a real folder, is refilled from its old
    // target, and then takes the second's entries.
    if (fs::is_symlink(link)) {
      const fs::path earlier = fs::read_symlink(link);
      fs::remove(link);
      fs::create_directory(link);
      LinkInto(earlier, link);
    }
    LinkInto(source, link);
  }
}

}  // namespace

const std::filesystem::path& ScratchAssets() {
  static const std::filesystem::path root = [] {
    std::filesystem::path dir = OwnedTempDir("keltrona-fuzz-assets");
    try {
      for (const char* folder : {"assets", "fuzz/assets"}) LinkInto(SourceTree() / folder, dir);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fuzz: cannot set up the scratch asset folder %s: %s\n", dir.c_str(), e.what());
      std::abort();
    }
    return dir;
  }();
  return root;
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(ScratchAssets() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also sees a late write error.
  out.close();
  if (!out) Fail("cannot write the scratch file " + name);
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "\nfuzz: FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

std::string Describe(const std::vector<engine::DataProblem>& problems) {
  std::string text;
  for (const auto& p : problems) text += "\n  " + p.Line();
  return text;
}

void CheckProblems(const std::vector<engine::DataProblem>& problems) {
  Require(!problems.empty(), "a load failed without saying why");
  for (const auto& p : problems) {
    Require(!p.file.empty(), "an error names no file:" + Describe({p}));
    Require(!p.message.empty(), "an error says nothing:" + Describe({p}));
    Require(p.Line().find('\n') == std::string::npos, "an error of more than one line:" + Describe({p}));
  }
}

void CheckFailure(const engine::AssetLibrary::Failure& failure) {
  // A reason is enough alone; the problems are checked only without one.
  if (!failure.reason.empty()) return;
  CheckProblems(failure.problems);
}

}  // namespace fuzz
