// "keltrona progress", run as the real executable.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game/save/save_record_writer.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/support/harness.h"

using save_testing::ReadBytes;
using save_testing::TempDataDir;
using save_testing::WriteBytes;

namespace {

// The status stays -1 when the pipe cannot be opened or the shell does not exit normally, so it
// never looks like an expected exit status.
struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command; its error output goes to errFile.
CommandRun RunProgress(const std::string& errFile, const std::string& arguments, const std::string& environment = "") {
  // Assignments in front of the command let the shell apply them to this one run. The single
  // quotes keep paths with spaces whole, so a path must not contain a single quote itself.
  const std::string command = environment + " '" + KELTRONA_APP_PATH + "' progress " + arguments + " 2>'" + errFile + "'";
  CommandRun run;
  // popen hands back standard output only, which is why the error output takes the detour through
  // a file.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return run;
  }
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  // pclose waits for the command to end, so the error file is complete when it is read below.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<uint8_t> err = ReadBytes(errFile);
  run.err.assign(err.begin(), err.end());
  // The error file lies in the folder that the tests use as data directory, so it is removed to
  // leave only the save files there.
  std::filesystem::remove(errFile);
  return run;
}

class ProgressCommandTest : public ::testing::Test {
 protected:
  CommandRun Progress(const std::string& arguments, const std::string& environment = "") {
    return RunProgress(dir.File("stderr.txt"), arguments, environment);
  }
  TempDataDir dir;
};

TEST_F(ProgressCommandTest, PrintsAHandMadeFileOfAnyLibraryAsOneJsonObject) {
  struct Case {
    const char* fixture;
    // ordered_json keeps the order of insertion, so comparing the dumped text checks the order of
    // the fields as well as their values.
    nlohmann::ordered_json expected;
  };
  const std::vector<Case> cases{
      {"other_library.save",
       {{"money", 2750}, {"levelCount", 18}, {"lastLevelIndex", 5}, {"unlockProgress", 40}, {"inUseHatIndex", 2},
        {"unlockHatInfos", 22}, {"mute", true}, {"haptic", false}}},
      {"long_library_name.save",
       {{"money", -5}, {"levelCount", 99999}, {"lastLevelIndex", 0}, {"unlockProgress", 100}, {"inUseHatIndex", 31},
        {"unlockHatInfos", -1}, {"mute", false}, {"haptic", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Both cases share one folder and one save name, so the second copy has to overwrite the
    // first.
    std::filesystem::copy_file(testing_support::SourcePath(std::string("tests/data/save/") + c.fixture), dir.SavePath(),
                               std::filesystem::copy_options::overwrite_existing);
    // The command is a separate process and does not see the current data directory set by
    // TempDataDir, so the folder must be passed to it.
    const CommandRun run = Progress("--data-dir '" + dir.Path() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.expected.dump() + "\n") << "one object, the eight fields by name in declared order";
  }
}

TEST_F(ProgressCommandTest, TakesTheDataDirectoryFromTheEnvironment) {
  WriteBytes(dir.SavePath(), Keltrona::SaveLoad::WriteSaveRecord(SaveData{}));
  const CommandRun run = Progress("", "KELTRONA_DATA_DIR='" + dir.Path() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["levelCount"], 0);
}

TEST_F(ProgressCommandTest, SaysWhenThereIsNoSaveOrItIsDamaged) {
  // Here the option and its value are joined by "="; other calls pass them as two words, and both
  // forms must work.
  CommandRun none = Progress("--data-dir='" + dir.Path() + "'");
  // The exit status tells the outcomes apart: 0 for a printed record, 1 for no save, 2 for a
  // damaged one and 64 for a bad command line.
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.out.empty());
  EXPECT_NE(none.err.find("no saved progress: there is no save file at " + dir.SavePath()), std::string::npos) << none.err;

  // Byte 0 is the record type and bytes 1 to 4 hold the integer 1. The next integer starts at byte
  // 5 but has only one byte, so the error names 5, where the value starts.
  const std::vector<uint8_t> cut{0, 1, 0, 0, 0, 0xFF};
  WriteBytes(dir.SavePath(), cut);
  CommandRun damaged = Progress("--data-dir '" + dir.Path() + "'");
  EXPECT_EQ(damaged.status, 2);
  EXPECT_TRUE(damaged.out.empty());
  EXPECT_NE(damaged.err.find("the save file is damaged: " + dir.SavePath() + " is not a readable save: byte 5: the data ends"),
            std::string::npos)
      << damaged.err;
  EXPECT_NE(damaged.err.find("there is no backup"), std::string::npos) << damaged.err;
  EXPECT_EQ(ReadBytes(dir.SavePath()), cut) << "the command only reads";
  EXPECT_FALSE(std::filesystem::exists(dir.SavePath() + ".damaged"));

  // A readable backup changes the message but not the status, since the command does not load the
  // backup itself.
  WriteBytes(dir.BackupPath(), Keltrona::SaveLoad::WriteSaveRecord(SaveData{}));
  damaged = Progress("--data-dir '" + dir.Path() + "'");
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find("the backup " + dir.BackupPath() + " reads; the game will load it"), std::string::npos) << damaged.err;
}

TEST_F(ProgressCommandTest, NoSaveAndADamagedBackupIsDamagedNotNothing) {
  WriteBytes(dir.BackupPath(), {0, 1, 0});
  const CommandRun run = Progress("--data-dir '" + dir.Path() + "'");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("there is no save file at " + dir.SavePath() + " and the backup is damaged: " + dir.BackupPath()),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(dir.BackupPath()), (std::vector<uint8_t>{0, 1, 0})) << "the command only reads";
}

// A FIFO would hold the command in its open for ever; it is refused at once, in one line.
TEST_F(ProgressCommandTest, AFifoInPlaceOfTheSaveOrTheBackupIsRefusedAtOnce) {
  for (bool asSave : {true, false}) {
    SCOPED_TRACE(asSave ? "the save" : "the backup, with no save");
    const std::string fifo = asSave ? dir.SavePath() : dir.BackupPath();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const CommandRun run = Progress("--data-dir '" + dir.Path() + "'", "timeout -s KILL 20");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(fifo + " is a FIFO, not a regular file"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    std::filesystem::remove(fifo);
  }
}

TEST_F(ProgressCommandTest, RejectsWhatItDoesNotKnow) {
  // The option comes last with no value after it, which counts as a wrong command line.
  EXPECT_EQ(Progress("--data-dir").status, 64);
  const CommandRun unknown = Progress("--frobnicate");
  EXPECT_EQ(unknown.status, 64);
  EXPECT_NE(unknown.err.find("unknown option '--frobnicate'"), std::string::npos);
}

}  // namespace
