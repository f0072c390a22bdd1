// The save as the real executable meets it: a second launch on the same data directory, a
// file-size limit of 0, and saved money at the ends of its range.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/virtual_display.h"
#include "game/save/save_record_writer.h"
#include "tests/app/app_run.h"
#include "tests/support/harness.h"

extern char** environ;

namespace {

using app_testing::AppRun;
using app_testing::Named;

// The game running in the background until it is killed.
class Background {
 public:
  // Its output goes nowhere, its error output to errorFile when one is named.
  explicit Background(std::vector<std::string> arguments, const std::string& errorFile = "/dev/null") {
    arguments.insert(arguments.begin(), KELTRONA_APP_PATH);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
  }
  ~Background() { Kill(); }
  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) != 0) pid_ = -1;  // ended, and reaped
    return pid_ > 0;
  }
  // Ends it as a crash would: no clean-up of its own runs.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits (a minute at most) until the trace holds `count` events of the name.
bool WaitForEvents(const AppRun& app, const std::string& trace, const std::string& name, size_t count) {
  for (int i = 0; i < 600; ++i) {
    std::ifstream in(app.TracePath(trace));
    size_t seen = 0;
    for (std::string line; std::getline(in, line);) {
      const auto event = nlohmann::json::parse(line, nullptr, false);
      if (!event.is_discarded() && event["event"] == name) ++seen;
    }
    if (seen >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(SecondInstance, IsToldTheGameIsRunningAndDoesNotStartAndAKilledFirstBlocksNothing) {
  AppRun app;
  // The first plays on and on, saving after every level.
  Background first({"--headless", "--autoplay", "--levels", "1000000", "--data-dir", app.DataDir(), "--assets",
                    testing_support::SourcePath("assets"), "--trace", app.TracePath("first.jsonl")});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitForEvents(app, "first.jsonl", "save", 2)) << "the first instance saved twice";

  const auto second = app.Play("--headless --autoplay --levels 12 --trace '" + app.TracePath("second.jsonl") + "'");
  ASSERT_TRUE(first.Running()) << "the first was still playing when the second was launched";
  EXPECT_EQ(second.status, 1) << second.out << second.err;
  EXPECT_EQ(second.err, "keltrona: the game is already running with the data directory " + app.DataDir() + " (it holds " +
                            app.DataDir() + "/Keltrona.lock); this one does not start\n");
  EXPECT_FALSE(std::filesystem::exists(app.TracePath("second.jsonl"))) << "it played nothing";
  const nlohmann::json during = app.Progress();
  ASSERT_TRUE(during.is_object());
  EXPECT_GE(during["levelCount"].get<int>(), 3) << "the save is the first's";

  // Killed, the first leaves its lock file behind but not its lock.
  first.Kill();
  ASSERT_TRUE(std::filesystem::exists(app.DataDir() + "/Keltrona.lock"));
  const nlohmann::json stored = app.Progress();
  ASSERT_TRUE(stored.is_object());
  const auto next = app.Play("--headless --autoplay --levels 1 --trace '" + app.TracePath("next.jsonl") + "'");
  EXPECT_EQ(next.status, 0) << next.out << next.err;
  const auto spawned = Named(app.Trace("next.jsonl"), "level_spawned");
  ASSERT_FALSE(spawned.empty());
  EXPECT_EQ(spawned.front()["level"], stored["levelCount"]) << "it goes on from the first's last save";
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Launched for a window, as from a desktop icon with no terminal to read, the second says it in a
// box on the display too, and waits on it until the player closes it; it plays nothing meanwhile.
TEST(SecondInstance, LaunchedForAWindowShowsTheMessageInABoxAsWell) {
  std::string why;
  if (!engine::EnsureDisplay(&why)) GTEST_SKIP() << "no display: " << why;
  AppRun app;
  Background first({"--headless", "--autoplay", "--levels", "1000000", "--data-dir", app.DataDir(), "--assets",
                    testing_support::SourcePath("assets"), "--trace", app.TracePath("first.jsonl")});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitForEvents(app, "first.jsonl", "save", 1)) << "the first instance saved";

  const std::string errors = app.TracePath("second.err");
  Background second({"--data-dir", app.DataDir(), "--assets", testing_support::SourcePath("assets"), "--trace",
                     app.TracePath("second.jsonl")},
                    errors);
  ASSERT_TRUE(second.Started());
  const std::string line = "keltrona: the game is already running with the data directory " + app.DataDir() + " (it holds " +
                           app.DataDir() + "/Keltrona.lock); this one does not start\n";
  for (int i = 0; i < 300 && FileText(errors) != line; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(FileText(errors), line) << "the terminal line as well";
  // Told without a box, it would have ended at once.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(second.Running()) << "it did not wait on a box";
  EXPECT_FALSE(std::filesystem::exists(app.TracePath("second.jsonl"))) << "it played nothing";
  // The box itself, by its title, where the display can be asked for its windows.
  if (FILE* windows = popen("xwininfo -root -tree 2>/dev/null", "r")) {
    std::string listing;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, windows)) > 0;) listing.append(buffer, n);
    if (pclose(windows) == 0) {
      EXPECT_NE(listing.find("\"Keltrona is already running\""), std::string::npos) << listing;
    }
  }
  ASSERT_TRUE(first.Running()) << "the first plays on";
}

// Past the file-size limit a write raises SIGXFSZ, which would kill the game at its first save; the
// save fails instead, like one on a full disk, and the game plays on.
TEST(FileSizeLimit, ASaveThatCannotBeWrittenFailsAndTheGamePlaysOn) {
  AppRun app;
  std::filesystem::create_directories(app.DataDir());
  // Its error output to the pipe: no file can be written under the limit.
  const std::string command = "ulimit -f 0; exec '" + std::string(KELTRONA_APP_PATH) + "' --headless --autoplay --levels 2 --data-dir '" +
                              app.DataDir() + "' --assets '" + testing_support::SourcePath("assets") + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ": " << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("2 level ends"), std::string::npos) << out;
  EXPECT_NE(out.find("could not save the progress (cannot write " + app.DataDir() + "/Keltrona.save.tmp: File too large)"),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::filesystem::exists(app.DataDir() + "/Keltrona.save.tmp")) << "no half-written file stays";
}

// Money at the top of its range stays there after a won level; stored money below 0, which no game
// produces, starts from 0.
TEST(SavedMoney, StopsAtItsLargestValueAndStartsFromZeroWhenNegative) {
  struct Case {
    const char* name;
    int32_t stored;
    bool atTop;  // else: the payout alone
  };
  for (const Case& c : std::vector<Case>{{"the largest money", INT32_MAX, true}, {"a little short of it", INT32_MAX - 5, true}, {"negative money", -5, false}}) {
    SCOPED_TRACE(c.name);
    AppRun app;
    std::filesystem::create_directories(app.DataDir());
    SaveData record;
    record.money = c.stored;
    record.levelCount = 1;
    record.haptic = true;
    const std::vector<uint8_t> bytes = Keltrona::SaveLoad::WriteSaveRecord(record);
    std::ofstream(app.DataDir() + "/Keltrona.save", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const auto run = app.Play("--headless --autoplay --levels 1 --trace '" + app.TracePath("run.jsonl") + "'");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto events = app.Trace("run.jsonl");
    ASSERT_EQ(Named(events, "level_complete").size(), 1u);
    const auto payouts = Named(events, "payout");
    ASSERT_EQ(payouts.size(), 1u);
    const int payout = payouts[0]["money"];
    ASSERT_GT(payout, 5) << "the bot caught something";
    const nlohmann::json stored = app.Progress();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["money"].get<int64_t>(), c.atTop ? int64_t{INT32_MAX} : int64_t{payout});
    if (!c.atTop) {
      EXPECT_NE(run.err.find("holds values no game produces; brought into range: money -5 made 0"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
