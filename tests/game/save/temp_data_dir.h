/*
 * Gives a test a folder of its own and small helpers to write, read and list files in it. Building
 * a TempDataDir makes the folder and points the current data directory at it; destroying it clears
 * that setting and deletes the folder with its content. The setting is shared by the process, so a
 * second live instance would take it over.
 */
#pragma once
// A fresh temporary folder as the current data directory for one test, removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/data_dir.h"

namespace save_testing {

class TempDataDir {
 public:
  TempDataDir() {
    // mkdtemp replaces the six X in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "keltrona-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    engine::SetCurrentDataDir(path_);
  }
  ~TempDataDir() {
    engine::ClearCurrentDataDir();
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string SavePath() const { return File("Keltrona.save"); }
  std::string BackupPath() const { return File("Keltrona.save.bak"); }

 private:
  std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot open " << path;
  // These iterators take every byte as it is, whitespace included. A file that did not open gives
  // an empty vector after the recorded failure.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

// The files in the folder, by name, sorted.
inline std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so only a sorted list can be compared.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace save_testing
