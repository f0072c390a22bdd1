/*
 * Gives each test engine a data directory and a quiet, empty log, and undoes this at the end.
 */
#include "tests/support/harness.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace testing_support {

namespace {
// A test that chose a data directory keeps it; otherwise the harness makes one of its own.
std::string MakeDataDir() {
  // The empty result marks the directory as the test's own, so the destructor leaves it in place.
  if (engine::HasCurrentDataDir()) return {};
  std::string pattern = (std::filesystem::temp_directory_path() / "keltrona-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so afterwards the pattern holds the path of the new
  // directory.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
  engine::SetCurrentDataDir(pattern);
  return pattern;
}
}  // namespace

Harness::Harness() : dataDir_(MakeDataDir()), ownsDataDir_(!dataDir_.empty()) {
  if (!ownsDataDir_) dataDir_ = engine::CurrentDataDir();
  engine::SetLogEcho(false);
  engine::ClearLog();
}

Harness::~Harness() {
  engine::SetLogEcho(true);
  if (ownsDataDir_) {
    // With an error code, remove_all reports a failed deletion without throwing filesystem_error
    // out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
    engine::ClearCurrentDataDir();
  }
}

engine::SceneObject& Harness::Make(const std::string& name, engine::SceneObject* parent, engine::Vec3 localPosition) {
  engine::SceneObject& o = Scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  o.GetTransform().SetLocalPosition(localPosition);
  return o;
}

std::string SourcePath(const std::string& relative) {
  // The environment variable wins over the path compiled in, so the same binary can read another
  // source tree.
  const char* root = std::getenv("KELTRONA_SOURCE_DIR");
  return std::string(root ? root : KELTRONA_SOURCE_DIR) + "/" + relative;
}

}  // namespace testing_support
