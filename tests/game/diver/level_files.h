/*
 * Gives a test its own empty folder under the system's temporary directory, fills it with copies
 * from the source tree or with literal text, and deletes it when the object goes away. Names are
 * relative to that folder, and missing parent folders are made on the way. The folder name joins
 * the process id and a running count, so parallel test processes, and several objects in one
 * process, stay apart.
 */
#pragma once
// A temporary asset folder for tests that write level files (bake, check).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "tests/support/harness.h"

namespace level_testing {

class LevelFiles {
 public:
  LevelFiles() {
    root_ = std::filesystem::temp_directory_path() /
            ("keltrona-levels-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Process ids come round again, so a killed run may have left files under this very name.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~LevelFiles() {
    // With an error_code a failed delete is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  LevelFiles(const LevelFiles&) = delete;
  LevelFiles& operator=(const LevelFiles&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Copies a file or folder of the source tree to a name below the root.
  void Copy(const std::string& source, const std::string& as) const {
    const std::filesystem::path to = root_ / as;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy(testing_support::SourcePath(source), to, std::filesystem::copy_options::recursive);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << text;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
};

}  // namespace level_testing
