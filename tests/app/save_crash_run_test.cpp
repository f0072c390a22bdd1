// The real game killed at each system call that touches its save files, as a phone's system or a
// player may kill it at any moment. strace finds the calls and stops the game at each one in turn
// (SIGKILL at the call); each time the progress must still read, be the last save or the new one,
// and the next start must go on from it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/app_run.h"
#include "tests/support/harness.h"

namespace {

using app_testing::AppRun;

struct Call {
  std::string name;
  int occurrence;  // 1 for the first call of that name in the run
};

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class SaveCrashRun : public ::testing::Test {
 protected:
  // strace, following every thread, seeing only the calls on the save files and their folder.
  std::string Strace(const std::string& options) const {
    const std::string dir = app.DataDir();
    // A leak checker cannot stop a traced process to look at it (a sanitizer build would fail every
    // traced run at exit), so the traced runs leave it off; every other run of the suite keeps it.
    std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq " + options;
    for (const char* name : {"/Keltrona.save", "/Keltrona.save.tmp", "/Keltrona.save.bak", ""}) command += " -P " + Quoted(dir + name);
    return command;
  }
  std::string Game(const std::string& arguments) const {
    return Quoted(KELTRONA_APP_PATH) + " " + arguments + " --data-dir " + Quoted(app.DataDir()) + " --assets " +
           Quoted(testing_support::SourcePath("assets")) + " >/dev/null 2>&1";
  }
  // The stored level counter, or -1 when keltrona progress does not print the progress.
  int StoredLevel(std::string* err = nullptr) const {
    const std::string errFile = app.TracePath("progress-err.txt");
    FILE* pipe = popen((Quoted(KELTRONA_APP_PATH) + " progress --data-dir " + Quoted(app.DataDir()) + " 2>" + Quoted(errFile)).c_str(), "r");
    if (!pipe) return -1;
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    if (err) {
      std::ifstream in(errFile);
      err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto stored = nlohmann::json::parse(out, nullptr, false);
    return stored.is_object() ? stored["levelCount"].get<int>() : -1;
  }
  void Restore(const std::string& from) const {
    std::filesystem::remove_all(app.DataDir());
    std::filesystem::copy(from, app.DataDir());
  }

  AppRun app;
};

TEST_F(SaveCrashRun, TheGameKilledAtEachCallOnItsSaveFilesLosesNothing) {
  if (Shell("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot trace here";
  // The start: one level saved, so every save of the run keeps a backup.
  ASSERT_EQ(Shell(Game("--headless --autoplay --levels 1")), 0);
  ASSERT_EQ(StoredLevel(), 2);
  const std::string start = app.TracePath("start");
  std::filesystem::copy(app.DataDir(), start);

  // The calls of a run of two levels on its save files: the load, then each save.
  const std::string log = app.TracePath("calls.txt");
  ASSERT_EQ(Shell(Strace("-o " + Quoted(log)) + " " + Game("--headless --autoplay --levels 2")), 0);
  ASSERT_EQ(StoredLevel(), 4);
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  std::ifstream in(log);
  const std::regex line(R"(^\d+\s+(\w+)\()");
  for (std::string text; std::getline(in, text);) {
    std::smatch match;
    if (std::regex_search(text, match, line)) calls.push_back({match[1], ++seen[match[1]]});
  }
  ASSERT_GE(seen["rename"], 4) << "two saves, each keeping a backup";

  int recoveries = 0;
  for (const Call& call : calls) {
    SCOPED_TRACE("killed at " + call.name + " #" + std::to_string(call.occurrence));
    Restore(start);
    const int status = Shell(Strace("-o /dev/null -e inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.occurrence)) +
                             " " + Game("--headless --autoplay --levels 2"));
    ASSERT_NE(status, 0) << "the run was killed";
    std::string err;
    const int level = StoredLevel(&err);
    EXPECT_TRUE(level >= 2 && level <= 4) << "the last save or a newer one: " << level << " " << err;
    if (err.find("showing the backup") != std::string::npos) ++recoveries;
    for (const auto& entry : std::filesystem::directory_iterator(app.DataDir())) {
      EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    }
    // The next start goes on from what is stored and saves over it.
    ASSERT_EQ(Shell(Game("--headless --autoplay --levels 1")), 0);
    EXPECT_EQ(StoredLevel(), level + 1);
  }
  EXPECT_GT(recoveries, 0) << "a kill between keeping the backup and the rename leaves the backup to load";
  std::printf("%zu calls on the save files, each killed once; %d recoveries from the backup\n", calls.size(), recoveries);
}

}  // namespace
