/*
 * Gives the data tests throwaway folders on disk and two ways of checking results. A test writes
 * or copies its input below a TempDir and loads it from there; the destructor removes the folder
 * and its contents. Loads that must fail go through ProblemLines, which turns a thrown DataError
 * into text lines, and expected documents go through JsonNear, which walks two JSON trees in step.
 */
#include "tests/engine/data/data_fixture.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/harness.h"

namespace data_test {

TempDir::TempDir() {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  do {
    path_ = base / ("keltrona-data-" + std::to_string(seed()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code to fill, a failed removal is dropped instead of thrown; an exception
  // leaving a destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& text) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps line breaks as given. The temporary stream closes the file at the end of
  // this statement, so a load straight after it sees the whole text.
  std::ofstream(file, std::ios::binary) << text;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void TempDir::CopyFromSource(const std::string& relative, const std::string& as) const {
  std::filesystem::create_directories((path_ / as).parent_path());
  std::filesystem::copy(testing_support::SourcePath(relative), path_ / as, std::filesystem::copy_options::recursive);
}

std::filesystem::path FixtureRoot() { return testing_support::SourcePath("tests/data"); }

std::vector<std::string> ProblemLines(const std::function<void()>& load) {
  try {
    load();
  } catch (const engine::DataError& e) {
    std::vector<std::string> lines;
    for (const engine::DataProblem& p : e.Problems()) lines.push_back(p.Line());
    return lines;
  }
  ADD_FAILURE() << "the load succeeded";
  return {};
}

::testing::AssertionResult JsonNear(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  // Numbers are compared before the types, so a whole 90 matches 90.0 although JSON stores the two
  // as different types.
  if (a.is_number() && b.is_number()) {
    if (std::fabs(a.get<double>() - b.get<double>()) <= 1e-4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.dump() << " != " << b.dump();
  }
  if (a.type() != b.type() || a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " != " << b.dump();
  if (a.is_object()) {
    // The sizes are already equal, so finding each key of a in b proves the key sets equal,
    // whatever their order.
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return ::testing::AssertionFailure() << "missing \"" << it.key() << "\" in " << b.dump();
      auto inner = JsonNear(it.value(), b[it.key()]);
      if (!inner) return inner << " (at \"" << it.key() << "\")";
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i) {
      auto inner = JsonNear(a[i], b[i]);
      if (!inner) return inner << " (at [" << i << "])";
    }
    return ::testing::AssertionSuccess();
  }
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.dump() << " != " << b.dump();
}

}  // namespace data_test
