#include "game/save/save_load_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "engine/core/log.h"
#include "game/save/save_record_writer.h"
#include "tests/game/save/save_records.h"
#include "tests/game/save/temp_data_dir.h"

using namespace Keltrona::SaveLoad;
using save_testing::AsSaveData;
using save_testing::FileNames;
using save_testing::ReadBytes;
using save_testing::Record;
using save_testing::TempDataDir;
using save_testing::WriteBytes;

namespace {

class SaveLoadHandlerTest : public ::testing::Test {
 protected:
  SaveLoadHandlerTest() {
    engine::SetLogEcho(false);
    engine::ClearLog();
  }
  ~SaveLoadHandlerTest() override { engine::SetLogEcho(true); }

  TempDataDir dir;
};

TEST_F(SaveLoadHandlerTest, TheFileIsKeltronaSaveInTheDataDirectory) {
  EXPECT_EQ(SaveLoadHandler::SaveFilePath(), dir.Path() + "/Keltrona.save");
  EXPECT_EQ(SaveLoadHandler::BackupFilePath(), dir.Path() + "/Keltrona.save.bak");
}

TEST_F(SaveLoadHandlerTest, NoFileIsNoRecordAndNothingToSay) {
  EXPECT_EQ(SaveLoadHandler::LoadGameData(), nullptr);
  // A missing save is the normal first start, so it must neither log a line nor create a file.
  EXPECT_TRUE(engine::RecentLogLines().empty());
  EXPECT_TRUE(FileNames(dir.Path()).empty());
}

TEST_F(SaveLoadHandlerTest, SavesAndLoadsBack) {
  SaveLoadHandler::SaveGameData(Record(300, 4));
  EXPECT_EQ(ReadBytes(dir.SavePath()), WriteSaveRecord(Record(300, 4)));
  EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(300, 4));
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Keltrona.save"}) << "no temporary stays behind";
}

TEST_F(SaveLoadHandlerTest, SavingTwiceWithoutChangeGivesTheSameBytesAndKeepsTheFirstAsBackup) {
  SaveLoadHandler::SaveGameData(Record(10, 2));
  const std::vector<uint8_t> first = ReadBytes(dir.SavePath());
  SaveLoadHandler::SaveGameData(Record(10, 2));
  EXPECT_EQ(ReadBytes(dir.SavePath()), first);
  // The second save moves the first one to the backup even though the content did not change.
  EXPECT_EQ(ReadBytes(dir.BackupPath()), first);

  SaveLoadHandler::SaveGameData(Record(20, 3));
  // The backup now holds the second save, whose bytes equal the first, so comparing with the first
  // still works.
  EXPECT_EQ(ReadBytes(dir.BackupPath()), first) << "the backup is the save before the last";
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"Keltrona.save", "Keltrona.save.bak"}));
}

TEST_F(SaveLoadHandlerTest, OnlySaveDataCanBeWritten) {
  // The type is refused before any file is touched, as the empty folder shows.
  struct Other : GameData {};
  EXPECT_THROW(SaveLoadHandler::SaveGameData(Other{}), std::invalid_argument);
  EXPECT_TRUE(FileNames(dir.Path()).empty());
}

// Damaged save files: each ends in the backup when it reads, else a clean start, and stays on disk.
TEST_F(SaveLoadHandlerTest, ADamagedSaveFileIsKeptAsideAndTheBackupOrNothingIsLoaded) {
  const std::vector<uint8_t> good = WriteSaveRecord(Record(500, 9));
  // N is the size of the library name with its length prefix; the rest of a record takes 175
  // bytes. Offsets behind the name are therefore written as a constant plus N.
  const size_t N = good.size() - 175;
  const auto cut = [&](size_t length) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)); };
  std::vector<uint8_t> wrongType = good;
  // Type 12 is a library record, but a save must begin with the header, type 0.
  wrongType[0] = 12;
  std::vector<uint8_t> wrongClass = good;
  // The class name starts at 28 + N, so it now reads "XaveData".
  wrongClass[28 + N] = 'X';
  std::vector<uint8_t> longPrefix = good;
  // Byte 22 is the length prefix of the library name. The high bit of 0xFF says that the length
  // goes on in the next byte, so the prefix also takes in the start of the name.
  longPrefix[22] = 0xFF;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> damaged{
      {"empty", {}},
      {"cut after the header", cut(17)},
      {"cut after the library", cut(22 + N)},
      {"cut before the message end", cut(174 + N)},
      {"wrong record type", wrongType},
      {"wrong class name", wrongClass},
      {"a length prefix running past the end", longPrefix},
      {"garbage", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
  };
  const SaveData backupRecord = Record(400, 8);
  for (const Case& c : damaged) {
    for (bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ", no backup"));
      // Each run needs an empty folder: a file kept by the run before would push this one to the
      // name ".damaged-2". The path stays the same, so the current data directory remains right.
      std::filesystem::remove_all(dir.Path());
      std::filesystem::create_directory(dir.Path());
      engine::ClearLog();
      WriteBytes(dir.SavePath(), c.bytes);
      if (withBackup) WriteBytes(dir.BackupPath(), WriteSaveRecord(backupRecord));

      std::unique_ptr<GameData> loaded;
      ASSERT_NO_THROW(loaded = SaveLoadHandler::LoadGameData());
      if (withBackup) {
        EXPECT_EQ(AsSaveData(loaded), backupRecord);
      } else {
        EXPECT_EQ(loaded, nullptr) << "a clean start";
      }
      // The file is moved, not copied, so the next load does not meet the same damage again.
      EXPECT_FALSE(std::filesystem::exists(dir.SavePath()));
      EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged"), c.bytes) << "the damaged file is kept as it was";
      // This must be an ASSERT, because the next statement takes the first line by index.
      ASSERT_EQ(engine::RecentLogLines().size(), 1u) << "one log line";
      const std::string line = engine::RecentLogLines()[0];
      EXPECT_NE(line.find("damaged save file: " + dir.SavePath()), std::string::npos) << line;
      EXPECT_NE(line.find("kept it as " + dir.SavePath() + ".damaged"), std::string::npos) << line;
      EXPECT_NE(line.find(withBackup ? "loaded the backup" : "there is no backup; starting from a new record"),
                std::string::npos)
          << line;

      // The next save works and leaves the kept file alone.
      SaveLoadHandler::SaveGameData(Record(1, 1));
      EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(1, 1));
      EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged"), c.bytes);
    }
  }
}

TEST_F(SaveLoadHandlerTest, ADamagedBackupIsKeptAsideToo) {
  // The two files differ in length, so the checks below can tell which one ended up under which
  // name.
  WriteBytes(dir.SavePath(), {0});
  WriteBytes(dir.BackupPath(), {0, 1});
  EXPECT_EQ(SaveLoadHandler::LoadGameData(), nullptr);
  EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged"), std::vector<uint8_t>{0});
  EXPECT_EQ(ReadBytes(dir.BackupPath() + ".damaged"), (std::vector<uint8_t>{0, 1}));
  // Both failures go into a single line, not one line per file.
  ASSERT_EQ(engine::RecentLogLines().size(), 1u);
  EXPECT_NE(engine::RecentLogLines()[0].find("the backup is damaged too"), std::string::npos);
}

TEST_F(SaveLoadHandlerTest, EveryDamagedCopyIsKept) {
  // The content differs in each round, so a later copy that replaced an earlier one would show:
  // {1} goes to ".damaged", {2} to ".damaged-2" and {3} to ".damaged-3".
  for (uint8_t i = 1; i <= 3; ++i) {
    WriteBytes(dir.SavePath(), {i});
    EXPECT_EQ(SaveLoadHandler::LoadGameData(), nullptr);
  }
  EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged-2"), std::vector<uint8_t>{2});
  EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged-3"), std::vector<uint8_t>{3});
}

TEST_F(SaveLoadHandlerTest, AFolderOrAnOversizedFileInPlaceOfTheSaveIsDamaged) {
  std::filesystem::create_directory(dir.SavePath());
  EXPECT_EQ(SaveLoadHandler::LoadGameData(), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir.SavePath() + ".damaged"));
  EXPECT_TRUE(engine::LogContains(dir.SavePath() + " is a folder, not a regular file"));

  WriteBytes(dir.SavePath(), std::vector<uint8_t>(SaveLoadHandler::kMaxFileBytes + 1, 0));
  EXPECT_EQ(SaveLoadHandler::LoadGameData(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir.SavePath() + ".damaged-2"));
  EXPECT_TRUE(engine::LogContains("too large"));
}

TEST_F(SaveLoadHandlerTest, AMissingSaveWithABackupLoadsTheBackup) {
  // As a crash between keeping the backup and renaming the new save into place would leave it.
  WriteBytes(dir.BackupPath(), WriteSaveRecord(Record(77, 5)));
  EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(77, 5));
  EXPECT_TRUE(engine::LogContains("no save file at " + dir.SavePath() + "; loaded the backup"));
}

TEST_F(SaveLoadHandlerTest, ASaveIntoAFolderThatCannotBeWrittenThrowsAndNamesIt) {
  WriteBytes(dir.File("plain-file"), {1});
  // The first path is itself a regular file and the second lies below one, so neither can become a
  // folder.
  for (const std::string& folder : {dir.File("plain-file"), dir.File("plain-file/below")}) {
    engine::SetCurrentDataDir(folder);
    try {
      SaveLoadHandler::SaveGameData(Record(1, 1));
      ADD_FAILURE() << "saved into " << folder;
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
    }
  }
}

TEST_F(SaveLoadHandlerTest, AMissingDataFolderIsMadeAndTheSaveKept) {
  // Two levels are missing, so the parent folder has to be made as well.
  const std::string folder = dir.File("new/deeper");
  engine::SetCurrentDataDir(folder);
  SaveLoadHandler::SaveGameData(Record(7, 3));
  EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(7, 3));
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"Keltrona.save"});
}

// A write that fails midway (a full disk, here a file-size limit) leaves the previous save as it was.
TEST_F(SaveLoadHandlerTest, AWriteThatFailsMidwayLeavesThePreviousSaveIntact) {
  SaveLoadHandler::SaveGameData(Record(111, 3));
  const std::vector<uint8_t> previous = ReadBytes(dir.SavePath());

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default would end the whole test process.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead
  rlimit small = saved;
  // 64 bytes is less than the 175 and more that a record takes, so the write fails partway. Only
  // the soft limit is lowered, because an ordinary process may raise that again.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Declared outside the try so that the checks can wait until the limit is lifted. It stays empty
  // when nothing is thrown, and the search for the message then fails.
  std::string error;
  try {
    SaveLoadHandler::SaveGameData(Record(222, 4));
  } catch (const SaveFileError& e) {
    error = e.what();
  }
  // The limit and the signal handler belong to the whole process, so both are put back before any
  // check runs and before later tests write files.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_NE(error.find("cannot write " + dir.SavePath() + ".tmp"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(dir.SavePath()), previous);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Keltrona.save"}) << "no half-written file is left";
  SaveLoadHandler::SaveGameData(Record(222, 4));
  EXPECT_EQ(AsSaveData(SaveLoadHandler::LoadGameData()), Record(222, 4));
}

TEST_F(SaveLoadHandlerTest, ReadSaveFileReportsWithoutRepairing) {
  // A missing file is an empty result here, not an error.
  EXPECT_EQ(SaveLoadHandler::ReadSaveFile(dir.SavePath()), std::nullopt);
  WriteBytes(dir.SavePath(), {0, 1, 0});
  try {
    SaveLoadHandler::ReadSaveFile(dir.SavePath());
    FAIL();
  } catch (const SaveFileError& e) {
    // The integer at byte 1 needs four bytes and has two, so the error names its first byte.
    EXPECT_NE(std::string(e.what()).find(dir.SavePath() + " is not a readable save: byte 1:"), std::string::npos) << e.what();
  }
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Keltrona.save"});
}

}  // namespace
