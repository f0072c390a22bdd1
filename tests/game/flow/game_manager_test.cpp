#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/platform/data_dir.h"
#include "game/flow/execution_order.h"
#include "game/save/file_system_calls.h"
#include "game/save/save_load_handler.h"
#include "game/save/save_record_writer.h"
#include "game/services/trace.h"
#include "tests/game/save/temp_data_dir.h"
#include "tests/support/game_rig.h"
#include "tests/support/harness.h"

using Keltrona::SaveLoad::SaveLoadHandler;
using Keltrona::SaveLoad::WriteSaveRecord;
using save_testing::ReadBytes;
using save_testing::TempDataDir;
using save_testing::WriteBytes;

namespace {

class GameManagerTest : public ::testing::Test {
 protected:
  GameManager& Create(const std::string& name = "GameManager") { return testing_support::MakeGameManager(name); }
  // Puts a record on disk in the real save format. It has to run before the manager is created,
  // since loading happens then.
  void Store(const SaveData& record) { WriteBytes(dir.SavePath(), WriteSaveRecord(record)); }
  // Reads the file afresh at each call and is empty when there is none, so a test sees what was
  // written and not what the manager holds in memory.
  std::optional<SaveData> Stored() { return SaveLoadHandler::ReadSaveFile(dir.SavePath()); }

  TempDataDir dir;
  testing_support::Harness h;
};

TEST_F(GameManagerTest, FirstStartWithNoSaveFile) {
  GameManager& gm = Create();
  EXPECT_EQ(GameManager::instance.Get(), &gm);
  EXPECT_EQ(gm.LevelCounter(), 1);
  SaveData expected;
  expected.haptic = true;  // the one field a first start sets
  EXPECT_EQ(*gm.saveData, expected);
  EXPECT_FALSE(gm.pathPositions) << "no level has been spawned yet";
  EXPECT_EQ(gm.camOffsetValue, engine::Vec3(0.0f));
  EXPECT_FALSE(std::filesystem::exists(dir.SavePath())) << "loading writes nothing";
}

TEST_F(GameManagerTest, LoadsTheStoredRecordAndClampsTheLevelCount) {
  struct Case {
    int32_t stored;
    int32_t counter;
  };
  // The counter is kept within 1 and 99999. Zero and -7 come up to 1, 100000 comes down to 99999,
  // and both limits pass unchanged.
  for (const Case& c : {Case{0, 1}, Case{-7, 1}, Case{1, 1}, Case{42, 42}, Case{99999, 99999}, Case{100000, 99999}}) {
    SCOPED_TRACE(c.stored);
    SaveData record;
    record.money = 1250;
    record.levelCount = c.stored;
    record.lastLevelIndex = 3;
    record.mute = true;
    Store(record);
    // Each case needs its own scene, because a second manager in the same one would count as a
    // duplicate and be removed.
    testing_support::Harness fresh;
    GameManager& gm = fresh.Make("GameManager").AddComponent<GameManager>();
    EXPECT_EQ(gm.LevelCounter(), c.counter);
    EXPECT_EQ(*gm.saveData, record) << "the record is kept as stored; only the counter is clamped";
  }
}

// Both ways of changing the counter are clamped: a direct write of 0 becomes 1, and completing a
// level at 99999 stays there.
TEST_F(GameManagerTest, TheCounterWriteClamps) {
  GameManager& gm = Create();
  gm.SetLevelCounter(0);
  EXPECT_EQ(gm.LevelCounter(), 1);
  gm.SetLevelCounter(99999);
  gm.OnLevelComplete.Raise();
  EXPECT_EQ(gm.LevelCounter(), 99999) << "completing the last level does not wrap";
}

// The sizes are exact, so a handler added to or dropped from the manager's own has to be reflected
// here. The order shows in what the appended handlers see: completing from 1 reports 2, as the
// counter was raised before them, and the handler between levels already finds the saved file.
TEST_F(GameManagerTest, ItsOwnHandlersComeFirstOnTheFourLists) {
  GameManager& gm = Create();
  EXPECT_TRUE(gm.OnLevelStart.Empty());
  EXPECT_EQ(gm.OnLevelFail.Size(), 1u);
  EXPECT_TRUE(gm.OnLevelFail.Contains(&gm, &GameManager::SetLevelCompleteCamera));
  EXPECT_EQ(gm.OnLevelComplete.Size(), 2u);
  EXPECT_TRUE(gm.OnLevelComplete.Contains(&gm, &GameManager::SetLevelCompleteCamera));
  EXPECT_EQ(gm.OnBetweenLevels.Size(), 2u);
  EXPECT_TRUE(gm.OnBetweenLevels.Contains(&gm, &GameManager::ResetCameras));
  EXPECT_TRUE(gm.OnBetweenLevels.Contains(&gm, &GameManager::Save));

  // Handlers the other components add in their first-frame hooks.
  std::vector<std::string> seen;
  gm.OnLevelStart.Append([&] { seen.push_back("start"); });
  gm.OnLevelFail.Append([&] { seen.push_back("fail at " + std::to_string(gm.LevelCounter())); });
  gm.OnLevelComplete.Append([&] { seen.push_back("complete at " + std::to_string(gm.LevelCounter())); });
  gm.OnBetweenLevels.Append([&] {
    // Reading the file inside the handler proves that Save ran earlier in the same raise.
    const std::optional<SaveData> stored = Stored();
    seen.push_back(stored ? "between, saved level " + std::to_string(stored->levelCount) : "between, nothing saved");
  });

  gm.OnLevelStart.Raise();
  gm.OnLevelFail.Raise();
  gm.OnBetweenLevels.Raise();
  gm.OnLevelComplete.Raise();
  gm.OnBetweenLevels.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "fail at 1", "between, saved level 1", "complete at 2",
                                            "between, saved level 2"}));
}

TEST_F(GameManagerTest, TheSaveBetweenLevelsHoldsTheNextLevelsCounter) {
  GameManager& gm = Create();
  gm.saveData->lastLevelIndex = 4;  // as the level handler will leave it
  gm.OnLevelComplete.Raise();
  gm.OnBetweenLevels.Raise();
  ASSERT_TRUE(Stored());
  EXPECT_EQ(Stored()->levelCount, 2);
  EXPECT_EQ(Stored()->lastLevelIndex, 4);
  EXPECT_TRUE(Stored()->haptic);

  // The pass-level reward raises the counter just before the raise.
  gm.SetLevelCounter(gm.LevelCounter() + 1);
  // Save takes the counter as it stands at the raise. Completing took it from 1 to 2 and the extra
  // write to 3, so 3 is stored.
  gm.OnBetweenLevels.Raise();
  EXPECT_EQ(Stored()->levelCount, 3);

  // A restart finds the progress where it was.
  testing_support::Harness restarted;
  // The data folder is the same as before, so this manager loads what the last raise stored.
  GameManager& again = testing_support::MakeGameManager();
  EXPECT_EQ(again.LevelCounter(), 3);
  EXPECT_EQ(again.saveData->lastLevelIndex, 4);
  EXPECT_TRUE(again.saveData->haptic);
}

TEST_F(GameManagerTest, ASaveThatCannotBeWrittenLeavesTheRaiseGoingAndTriesAgainNextTime) {
  // Run as root, permission bits stop nothing; these paths fail for everyone.
  const std::string regularFile = dir.File("not-a-folder");
  // A regular file where a parent folder is needed makes both paths below impossible to create,
  // whatever rights the user has.
  WriteBytes(regularFile, {1, 2, 3});
  for (const std::string& unwritable : {regularFile + "/data", regularFile + "/deeper/data"}) {
    SCOPED_TRACE(unwritable);
    // The folder is switched before the manager is made, so its loading meets the bad path too and
    // must fall back to level 1.
    engine::SetCurrentDataDir(unwritable);
    testing_support::Harness game;
    GameManager& gm = testing_support::MakeGameManager();
    EXPECT_EQ(gm.LevelCounter(), 1);
    int spawned = 0;
    gm.OnBetweenLevels.Append([&] { ++spawned; });  // the level handler's spawn comes later in the list

    gm.OnLevelComplete.Raise();
    EXPECT_NO_THROW(gm.OnBetweenLevels.Raise());
    EXPECT_EQ(spawned, 1) << "the next level is still spawned";
    EXPECT_TRUE(engine::LogContains("could not save the progress")) << "the failure is logged";
    EXPECT_TRUE(engine::LogContains(unwritable));
    EXPECT_EQ(gm.LevelCounter(), 2) << "the progress stays in memory";

    // Once the folder can be written, the next save goes through with what was kept.
    engine::SetCurrentDataDir(dir.Path());
    // Nothing is completed again, so the counter is still 2; this raise only retries the save with
    // the progress held in memory.
    gm.OnBetweenLevels.Raise();
    EXPECT_EQ(spawned, 2);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->levelCount, 2);
    // The save and its backup are removed so that the second path also starts without a record.
    std::filesystem::remove(dir.SavePath());
    std::filesystem::remove(dir.BackupPath());
    // The log is cleared, or the messages of the first path would satisfy the checks of the
    // second.
    engine::ClearLog();
  }
}

// Opens of the save file fail as an unreadable disk would.
class UnreadableSave : public Keltrona::SaveLoad::FileSystemCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    const std::string p(path);
    if (p.size() >= 13 && p.compare(p.size() - 13, 13, "Keltrona.save") == 0) {
      errno = EIO;
      return -1;
    }
    return FileSystemCalls::Open(path, flags, mode);
  }
};

// The trace's save event says whether the file took the record and the money it holds.
TEST_F(GameManagerTest, TheSaveEventNamesTheStoredMoneyAndWhetherTheFileWasWritten) {
  engine::SetLogEcho(false);
  struct Case {
    const char* name;
    bool unreadableAtStart;  // the save is refused for the run
    bool unwritable;         // the write fails
    bool ok;
  };
  const Case cases[] = {
      {"written", false, false, true},
      {"the folder cannot be written", false, true, false},
      {"refused: the save could not be read at start", true, false, false},
  };
  const std::string regularFile = dir.File("not-a-folder");
  WriteBytes(regularFile, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveData record;
    record.money = 1234;
    record.levelCount = 5;
    Store(record);
    game::ScopedTraceCapture trace;
    testing_support::Harness game;
    GameManager* gm = nullptr;
    {
      UnreadableSave unreadable;
      std::optional<Keltrona::SaveLoad::ScopedFileSystemCalls> seam;
      if (c.unreadableAtStart) seam.emplace(unreadable);
      gm = &testing_support::MakeGameManager();
    }
    if (c.unwritable) engine::SetCurrentDataDir(regularFile + "/data");
    gm->saveData->money = c.unreadableAtStart ? 77 : 4321;
    gm->Save();
    engine::SetCurrentDataDir(dir.Path());
    const auto saves = game::Trace::Events("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["ok"], c.ok);
    EXPECT_EQ(saves[0]["money"], gm->saveData->money);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->money, c.ok ? gm->saveData->money : record.money) << "the file holds the event's money only when ok";
    engine::ClearLog();
  }
  engine::SetLogEcho(true);
}

// Damage is treated like a first start, with level 1 and haptic on, but the bytes are kept beside
// the save under the suffix ".damaged".
TEST_F(GameManagerTest, ADamagedSaveFileStartsCleanAndIsKept) {
  const std::vector<uint8_t> garbage{0x00, 0x01, 0x02};
  WriteBytes(dir.SavePath(), garbage);
  GameManager& gm = Create();
  EXPECT_EQ(gm.LevelCounter(), 1);
  EXPECT_TRUE(gm.saveData->haptic);
  EXPECT_EQ(ReadBytes(dir.SavePath() + ".damaged"), garbage);
  EXPECT_TRUE(engine::LogContains("damaged save file"));
}

TEST_F(GameManagerTest, ASecondGameManagerGoesAndTheFirstStays) {
  GameManager& first = Create("First");
  first.SetLevelCounter(5);
  engine::SceneObject& other = h.Make("Second");
  other.AddComponent<GameManager>();
  // The duplicate component is removed at the end of a frame, so it is still present until this
  // step has run.
  h.Step();
  EXPECT_EQ(other.GetComponent<GameManager>(), nullptr);
  EXPECT_EQ(GameManager::instance.Get(), &first);
  EXPECT_EQ(GameManager::instance->LevelCounter(), 5);
}

TEST_F(GameManagerTest, FindsTheMainCameraByTag) {
  engine::SceneObject& camera = h.Make("Main Camera");
  // The tag is set before Create, so the camera can be found however early in its creation the
  // manager looks.
  camera.SetTag("MainCamera");
  GameManager& gm = Create();
  EXPECT_EQ(gm.MainCam().Get(), &camera);
}

}  // namespace

namespace {

// The registry is queried without a scene first, then a live component is checked to report the
// same order as its type.
TEST(FlowRegistrationTest, TheManagersAreRegisteredToRunFirst) {
  const engine::ComponentTypeInfo* gm = engine::ComponentRegistry::Find("GameManager");
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->ExecutionOrder(), ExecutionOrder::kManagers);
  // These names are the ones scene data uses to fill the fields, so renaming one breaks more than
  // this test.
  for (const char* field : {"playerFollowCam", "underwaterFollowcam", "shopCam", "levelEndCam"}) {
    EXPECT_NE(gm->FindField(field), nullptr) << field;
  }
  EXPECT_EQ(gm->FindField("camOffsetValue"), nullptr) << "set by the code, not the designer";
  EXPECT_NE(gm->FindOperation("Save"), nullptr);

  const engine::ComponentTypeInfo* time = engine::ComponentRegistry::Find("TimeManager");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->ExecutionOrder(), ExecutionOrder::kManagers);

  TempDataDir dir;
  testing_support::Harness h;
  EXPECT_EQ(h.Make("GameManager").AddComponent<GameManager>().ExecutionOrder(), ExecutionOrder::kManagers);
}

}  // namespace
