#pragma once
// Runs the keltrona executable in a fresh data folder of its own and reads what it leaves: its
// output, its trace and the saved progress.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace app_testing {

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};

class AppRun {
 public:
  AppRun() {
    dir_ = std::filesystem::temp_directory_path() / ("keltrona-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AppRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  std::string DataDir() const { return (dir_ / "data").string(); }
  std::string TracePath(const std::string& name) const { return (dir_ / name).string(); }

  // keltrona ARGUMENTS with this run's data folder and the source tree's assets.
  Run Play(const std::string& arguments) const {
    return Command(arguments + " --data-dir '" + DataDir() + "' --assets '" + testing_support::SourcePath("assets") + "'");
  }
  // keltrona progress for this run's data folder, parsed; null when it printed nothing usable.
  nlohmann::json Progress() const {
    const Run run = Command("progress --data-dir '" + DataDir() + "'");
    if (run.status != 0) {
      ADD_FAILURE() << "keltrona progress exited " << run.status << ": " << run.err;
      return nullptr;
    }
    return nlohmann::json::parse(run.out, nullptr, false);
  }
  // The events of a trace file, in order.
  std::vector<nlohmann::json> Trace(const std::string& name) const {
    std::vector<nlohmann::json> events;
    std::ifstream in(TracePath(name));
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
  }

 private:
  Run Command(const std::string& arguments) const {
    const std::string errFile = (dir_ / "stderr.txt").string();
    const std::string command = "'" + std::string(KELTRONA_APP_PATH) + "' " + arguments + " 2>'" + errFile + "'";
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "cannot run " << command;
      return run;
    }
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
  }

  static inline int counter_ = 0;
  std::filesystem::path dir_;
};

// The events of one name.
inline std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& events, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events) {
    if (e["event"] == name) out.push_back(e);
  }
  return out;
}

}  // namespace app_testing
