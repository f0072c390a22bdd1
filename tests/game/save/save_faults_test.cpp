// The save under faults: I/O errors and interrupted calls at start, things that are not save files
// in its place, a stale temporary, values no game produces, and a kill at every call of a save.

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/save/file_system_calls.h"
#include "game/save/save_load_handler.h"
#include "game/save/save_record_writer.h"
#include "tests/game/save/child_process.h"
#include "tests/game/save/save_records.h"
#include "tests/game/save/temp_data_dir.h"

using namespace Keltrona::SaveLoad;
using save_testing::AsSaveData;
using save_testing::ChildEnd;
using save_testing::FileNames;
using save_testing::ReadBytes;
using save_testing::Record;
using save_testing::RunInChild;
using save_testing::TempDataDir;
using save_testing::WriteBytes;

namespace {

std::string LogText() {
  std::string text;
  for (const std::string& line : engine::RecentLogLines()) text += line + "\n";
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Fails the chosen call on the chosen file with an error, `times` times.
class FailingCalls : public FileSystemCalls {
 public:
  enum class Call { Open, Read, Fsync };
  FailingCalls(Call call, std::string fileTail, int error, int times) : call_(call), tail_(std::move(fileTail)), error_(error), left_(times) {}

  int Open(const char* path, int flags, mode_t mode) override {
    if (call_ == Call::Open && left_ > 0 && EndsWith(path, tail_)) {
      --left_;
      errno = error_;
      return -1;
    }
    const int fd = FileSystemCalls::Open(path, flags, mode);
    if (fd >= 0 && EndsWith(path, tail_)) watched_ = fd;
    return fd;
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    if (call_ == Call::Read && left_ > 0 && fd == watched_) {
      --left_;
      errno = error_;
      return -1;
    }
    return FileSystemCalls::Read(fd, buffer, size);
  }
  int Fsync(int fd) override {
    if (call_ == Call::Fsync && left_ > 0 && fd == watched_) {
      --left_;
      errno = error_;
      return -1;
    }
    return FileSystemCalls::Fsync(fd);
  }
  int Close(int fd) override {
    if (fd == watched_) watched_ = -1;
    return FileSystemCalls::Close(fd);
  }

 private:
  Call call_;
  std::string tail_;
  int error_;
  int left_;
  int watched_ = -1;
};

class SaveFaultsTest : public ::testing::Test {
 protected:
  SaveFaultsTest() {
    engine::SetLogEcho(false);
    engine::ClearLog();
  }
  ~SaveFaultsTest() override { engine::SetLogEcho(true); }

  // A fresh folder with the given files (empty bytes: none).
  void Reset(const std::vector<uint8_t>& save, const std::vector<uint8_t>& backup) {
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directory(dir.Path());
    engine::ClearLog();
    if (!save.empty()) WriteBytes(dir.SavePath(), save);
    if (!backup.empty()) WriteBytes(dir.BackupPath(), backup);
  }

  TempDataDir dir;
};

// A call that fails for a moment says nothing about the file: it is neither moved nor replaced.
TEST_F(SaveFaultsTest, AReadOrOpenThatFailsLeavesTheSaveWhereItIsAndNoSaveReplacesIt) {
  const std::vector<uint8_t> save = WriteSaveRecord(Record(900, 12));
  const std::vector<uint8_t> backup = WriteSaveRecord(Record(800, 11));
  struct Case {
    const char* name;
    FailingCalls::Call call;
    const char* file;
    int error;
  };
  const std::vector<Case> cases{
      {"read of the save: EIO", FailingCalls::Call::Read, "Keltrona.save", EIO},
      {"open of the save: EMFILE", FailingCalls::Call::Open, "Keltrona.save", EMFILE},
      {"open of the save: EACCES", FailingCalls::Call::Open, "Keltrona.save", EACCES},
  };
  for (const Case& c : cases) {
    for (bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ", no backup"));
      Reset(save, withBackup ? backup : std::vector<uint8_t>{});
      FailingCalls failing(c.call, c.file, c.error, 1000);
      std::unique_ptr<GameData> loaded;
      {
        ScopedFileSystemCalls seam(failing);
        loaded = SaveLoadHandler::LoadGameData();
      }
      if (withBackup) {
        EXPECT_EQ(AsSaveData(loaded), Record(800, 11)) << "the backup is played";
      } else {
        EXPECT_EQ(loaded, nullptr);
      }
      ASSERT_EQ(engine::RecentLogLines().size(), 1u) << LogText();
      const std::string line = engine::RecentLogLines()[0];
      EXPECT_NE(line.find("cannot read the save file: "), std::string::npos) << line;
      EXPECT_NE(line.find(std::strerror(c.error)), std::string::npos) << line;
      EXPECT_NE(line.find("left as it is"), std::string::npos) << line;
      EXPECT_EQ(line.find("damaged"), std::string::npos) << line;

      // The save stays, and no save of this run replaces it (nor turns it into the backup).
      EXPECT_THROW(SaveLoadHandler::SaveGameData(Record(1, 1)), SaveRefused) << "refused for the run, not a write that may work next time";
      EXPECT_EQ(ReadBytes(dir.SavePath()), save);
      if (withBackup) {
        EXPECT_EQ(ReadBytes(dir.BackupPath()), backup);
      }
      EXPECT_EQ(FileNames(dir.Path()).size(), withBackup ? 2u : 1u) << "nothing moved aside, no temporary";

      // The next start, without the fault, has the player's progress.
      engine::ClearLog();
      EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(900, 12));
      EXPECT_TRUE(engine::RecentLogLines().empty()) << LogText();
      EXPECT_NO_THROW(SaveLoadHandler::SaveGameData(Record(901, 13))) << "saves work again after a clean load";
    }
  }
}

TEST_F(SaveFaultsTest, ABackupThatCannotBeReadIsNotSavedOverEither) {
  const std::vector<uint8_t> backup = WriteSaveRecord(Record(800, 11));
  Reset({}, backup);
  FailingCalls failing(FailingCalls::Call::Read, "Keltrona.save.bak", EIO, 1000);
  std::unique_ptr<GameData> loaded;
  {
    ScopedFileSystemCalls seam(failing);
    loaded = SaveLoadHandler::LoadGameData();
  }
  EXPECT_EQ(loaded, nullptr);
  ASSERT_EQ(engine::RecentLogLines().size(), 1u) << LogText();
  EXPECT_NE(engine::RecentLogLines()[0].find("cannot read the backup"), std::string::npos) << LogText();
  // Two saves would make the first the backup: neither may happen.
  EXPECT_THROW(SaveLoadHandler::SaveGameData(Record(1, 1)), SaveFileError);
  EXPECT_THROW(SaveLoadHandler::SaveGameData(Record(2, 2)), SaveFileError);
  EXPECT_EQ(ReadBytes(dir.BackupPath()), backup);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Keltrona.save.bak"});
}

TEST_F(SaveFaultsTest, AnInterruptedCallIsTriedAgain) {
  struct Case {
    const char* name;
    FailingCalls::Call call;
    const char* file;
  };
  const std::vector<Case> cases{
      {"open of the save", FailingCalls::Call::Open, "Keltrona.save"},
      {"read of the save", FailingCalls::Call::Read, "Keltrona.save"},
      {"open of the temporary", FailingCalls::Call::Open, "Keltrona.save.tmp"},
      {"flush of the temporary", FailingCalls::Call::Fsync, "Keltrona.save.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(WriteSaveRecord(Record(900, 12)), {});
    FailingCalls interrupted(c.call, c.file, EINTR, 3);
    ScopedFileSystemCalls seam(interrupted);
    EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(900, 12));
    EXPECT_TRUE(engine::RecentLogLines().empty()) << LogText();
    EXPECT_NO_THROW(SaveLoadHandler::SaveGameData(Record(901, 13)));
    EXPECT_EQ(ReadBytes(dir.SavePath()), WriteSaveRecord(Record(901, 13)));
  }
}

// The real fault: no file handle left for the process (a game that leaks them, or a low limit).
TEST_F(SaveFaultsTest, NoFileHandlesLeftAtStartIsNoDamage) {
  const std::vector<uint8_t> save = WriteSaveRecord(Record(900, 12));
  Reset(save, {});
  const ChildEnd end = RunInChild([] {
    // A sanitizer build checks the type behind a virtual call the first time it meets that type,
    // and probes the memory with a pipe: with no file handles left the probe fails and the check
    // reports a bad object. A load and the errors' messages before the limit have those checks done.
    SaveLoadHandler::LoadGameData();
    const SaveFileError failed("failed");
    const SaveFileDamaged damaged("damaged");
    const SaveRefused refused("refused");
    for (const std::runtime_error* error : {static_cast<const std::runtime_error*>(&failed), static_cast<const std::runtime_error*>(&damaged),
                                            static_cast<const std::runtime_error*>(&refused)}) {
      (void)error->what();
    }
    engine::ClearLog();
    rlimit none{0, 0};
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    none.rlim_max = saved.rlim_max;
    setrlimit(RLIMIT_NOFILE, &none);
    const bool loadedNothing = SaveLoadHandler::LoadGameData() == nullptr;
    bool saveRefused = false;
    setrlimit(RLIMIT_NOFILE, &saved);
    try {
      SaveLoadHandler::SaveGameData(Record(1, 1));
    } catch (const SaveFileError&) {
      saveRefused = true;
    }
    return std::string(loadedNothing ? "nothing loaded" : "loaded") + "; " + (saveRefused ? "save refused" : "saved") + "; " + LogText();
  });
  ASSERT_TRUE(end.finished) << end.signal;
  EXPECT_NE(end.report.find("nothing loaded; save refused; "), std::string::npos) << end.report;
  EXPECT_NE(end.report.find(std::strerror(EMFILE)), std::string::npos) << end.report;
  EXPECT_EQ(ReadBytes(dir.SavePath()), save);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Keltrona.save"});
}

// A FIFO would hold an open for ever: it is refused at once, like any other thing that is not a
// regular file, and kept aside.
TEST_F(SaveFaultsTest, AFifoInPlaceOfTheSaveOrTheBackupIsRefusedAtOnce) {
  const std::vector<uint8_t> good = WriteSaveRecord(Record(300, 4));
  struct Case {
    const char* name;
    bool fifoSave;
    std::vector<uint8_t> save;  // when the save is not the FIFO: empty for none
    std::vector<uint8_t> backup;  // when the backup is not the FIFO
    bool loadsBackup;
  };
  const std::vector<Case> cases{
      {"the save a FIFO, a good backup", true, {}, good, true},
      {"the save a FIFO, no backup", true, {}, {}, false},
      {"no save, the backup a FIFO", false, {}, {}, false},
      {"a damaged save, the backup a FIFO", false, {0, 1, 2}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(c.fifoSave ? std::vector<uint8_t>{} : c.save, c.fifoSave ? c.backup : std::vector<uint8_t>{});
    const std::string fifo = c.fifoSave ? dir.SavePath() : dir.BackupPath();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const ChildEnd end = RunInChild(
        [] {
          const auto loaded = SaveLoadHandler::LoadGameData();
          return std::string(loaded ? "loaded\n" : "nothing\n") + LogText();
        },
        10);
    ASSERT_TRUE(end.finished) << "the load did not return (signal " << end.signal << ")";
    EXPECT_EQ(end.report.rfind(c.loadsBackup ? "loaded\n" : "nothing\n", 0), 0u) << end.report;
    EXPECT_NE(end.report.find(fifo + " is a FIFO, not a regular file"), std::string::npos) << end.report;
    EXPECT_EQ(std::count(end.report.begin(), end.report.end(), '\n'), 2) << "one log line: " << end.report;
    struct stat info {};
    EXPECT_EQ(::lstat((fifo + ".damaged").c_str(), &info), 0) << "kept aside";
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
}

// A temporary left behind is never written through: a link there would have the save overwrite
// whatever it points to and leave the save itself a link.
TEST_F(SaveFaultsTest, AStaleTemporaryIsReplacedNeverWrittenThrough) {
  const std::string outside = dir.File("outside/precious.txt");
  const std::vector<uint8_t> precious{'k', 'e', 'e', 'p'};
  struct Case {
    const char* name;
    bool link;
    bool dangling;
  };
  for (const Case& c : std::vector<Case>{{"a link to a file outside", true, false},
                                         {"a dangling link", true, true},
                                         {"a stale file", false, false}}) {
    SCOPED_TRACE(c.name);
    Reset(WriteSaveRecord(Record(5, 2)), {});
    std::filesystem::create_directory(dir.File("outside"));
    if (!c.dangling) WriteBytes(outside, precious);
    const std::string temporary = dir.SavePath() + ".tmp";
    if (c.link) {
      ASSERT_EQ(::symlink(c.dangling ? dir.File("outside/nothing").c_str() : outside.c_str(), temporary.c_str()), 0);
    } else {
      WriteBytes(temporary, {9, 9, 9});
    }

    SaveLoadHandler::SaveGameData(Record(6, 3));
    if (!c.dangling) {
      EXPECT_EQ(ReadBytes(outside), precious) << "the file the link points to is untouched";
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("outside/nothing")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.SavePath())));
    EXPECT_EQ(ReadBytes(dir.SavePath()), WriteSaveRecord(Record(6, 3)));
    EXPECT_EQ(ReadBytes(dir.BackupPath()), WriteSaveRecord(Record(5, 2)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
  }
}

TEST_F(SaveFaultsTest, ValuesNoGameProducesAreBroughtIntoRangeWithOneLogLine) {
  struct Case {
    const char* name;
    int32_t money, meter;
    int32_t heldMoney, heldMeter;
    std::vector<std::string> said;  // fragments of the log line; none when nothing is changed
  };
  const std::vector<Case> cases{
      {"in range", 2147483647, 100, 2147483647, 100, {}},
      {"negative money", -5, 40, 0, 40, {"money -5 made 0"}},
      {"the meter above full", 10, 140, 10, 100, {"unlockProgress 140 made 100"}},
      {"both out", -2147483647 - 1, -3, 0, 0, {"money -2147483648 made 0", "unlockProgress -3 made 0"}},
  };
  for (const Case& c : cases) {
    for (bool fromBackup : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromBackup ? ", in the backup" : ""));
      SaveData stored = Record(c.money, 7);
      stored.unlockProgress = c.meter;
      Reset(fromBackup ? std::vector<uint8_t>{} : WriteSaveRecord(stored), fromBackup ? WriteSaveRecord(stored) : std::vector<uint8_t>{});
      SaveData expected = stored;
      expected.money = c.heldMoney;
      expected.unlockProgress = c.heldMeter;
      EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), expected);
      const std::vector<std::string> lines = engine::RecentLogLines();
      const size_t recoveryLines = fromBackup ? 1 : 0;
      ASSERT_EQ(lines.size(), recoveryLines + (c.said.empty() ? 0 : 1)) << LogText();
      if (c.said.empty()) continue;
      const std::string& line = lines.back();
      EXPECT_NE(line.find((fromBackup ? dir.BackupPath() : dir.SavePath()) + " holds values no game produces"), std::string::npos) << line;
      for (const std::string& fragment : c.said) EXPECT_NE(line.find(fragment), std::string::npos) << line;
    }
  }
}

// Stops the process at one call of the file layer: just before it is made or just after.
class StoppingCalls : public FileSystemCalls {
 public:
  StoppingCalls(int stopAt, bool afterTheCall) : stopAt_(stopAt), after_(afterTheCall) {}

  int Open(const char* path, int flags, mode_t mode) override { return Step([&] { return FileSystemCalls::Open(path, flags, mode); }); }
  ssize_t Write(int fd, const void* buffer, size_t size) override { return Step([&] { return FileSystemCalls::Write(fd, buffer, size); }); }
  int Fsync(int fd) override { return Step([&] { return FileSystemCalls::Fsync(fd); }); }
  int Close(int fd) override { return Step([&] { return FileSystemCalls::Close(fd); }); }
  int Lstat(const char* path, struct stat* info) override { return Step([&] { return FileSystemCalls::Lstat(path, info); }); }
  int Rename(const char* from, const char* to) override { return Step([&] { return FileSystemCalls::Rename(from, to); }); }
  int Unlink(const char* path) override { return Step([&] { return FileSystemCalls::Unlink(path); }); }

 private:
  template <class F>
  auto Step(F&& call) -> decltype(call()) {
    const bool stop = ++calls_ == stopAt_;
    if (stop && !after_) ::kill(::getpid(), SIGKILL);
    auto result = call();
    if (stop) ::kill(::getpid(), SIGKILL);
    return result;
  }

  int stopAt_;
  bool after_;
  int calls_ = 0;
};

// A save killed at any of its calls, before or after the call, leaves the last save or the new one
// to load, never an unreadable file or older progress, and the next save works.
TEST_F(SaveFaultsTest, ASaveKilledAtAnyOfItsCallsLosesNothing) {
  const SaveData older = Record(100, 2), last = Record(200, 3), next = Record(300, 4), after = Record(400, 5);
  int kills = 0, recoveries = 0;
  for (bool afterTheCall : {false, true}) {
    for (int stopAt = 1;; ++stopAt) {
      SCOPED_TRACE("killed " + std::string(afterTheCall ? "after" : "before") + " call " + std::to_string(stopAt));
      Reset(WriteSaveRecord(last), WriteSaveRecord(older));
      // A stale temporary from an earlier kill is there as well, every other round.
      if (stopAt % 2 == 0) WriteBytes(dir.SavePath() + ".tmp", {1, 2, 3});
      const ChildEnd end = RunInChild([&] {
        StoppingCalls stopping(stopAt, afterTheCall);
        ScopedFileSystemCalls seam(stopping);
        SaveLoadHandler::SaveGameData(next);
        return std::string("saved");
      });
      if (end.finished) {
        ASSERT_EQ(end.report, "saved");
        ASSERT_GT(stopAt, 4) << "the save makes more calls than that";
        break;
      }
      ASSERT_EQ(end.signal, SIGKILL);
      ++kills;
      const std::optional<SaveData> loaded = AsSaveData(SaveLoadHandler::LoadGameData());
      ASSERT_TRUE(loaded == last || loaded == next) << LogText();
      if (engine::LogContains("loaded the backup")) ++recoveries;
      EXPECT_FALSE(engine::LogContains("damaged")) << LogText();
      for (const std::string& name : FileNames(dir.Path())) EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;

      SaveLoadHandler::SaveGameData(after);
      EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), after);
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.SavePath() + ".tmp"))) << "no temporary stays";
    }
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(recoveries, 0) << "a kill between keeping the backup and the rename is among them";
}

}  // namespace
