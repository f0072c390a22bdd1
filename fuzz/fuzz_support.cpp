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
    return std::filesystem::path(env && *env ? env : KELTRONA_SOURCE_DIR);
  }();
  return root;
}

const std::filesystem::path& ScratchAssets() {
  static const std::filesystem::path root = [] {
    std::filesystem::path dir = OwnedTempDir("keltrona-fuzz-assets");
    for (const char* folder : {"assets", "fuzz/assets"}) {
      for (const auto& entry : std::filesystem::directory_iterator(SourceTree() / folder)) {
        std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
      }
    }
    return dir;
  }();
  return root;
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(ScratchAssets() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
  if (!failure.reason.empty()) return;
  CheckProblems(failure.problems);
}

}  // namespace fuzz
