#pragma once
// Small helpers of the data tests: a temporary asset folder, file writing and the fixture library.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/asset_library.h"
#include "engine/data/data_error.h"

namespace data_test {

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const;
  std::string Read(const std::string& name) const;
  // Copies a folder of the source tree (e.g. "tests/data/prefabs") to the same name below this one.
  void CopyFromSource(const std::string& relative, const std::string& as) const;

 private:
  std::filesystem::path path_;
};

// The fixture folder tests/data.
std::filesystem::path FixtureRoot();

// The problem lines of a load that must fail; a test failure when it does not.
std::vector<std::string> ProblemLines(const std::function<void()>& load);

// True when two JSON documents agree, numbers within 1e-4.
::testing::AssertionResult JsonNear(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

}  // namespace data_test
