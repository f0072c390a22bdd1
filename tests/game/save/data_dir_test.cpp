// Where the save file lives: the data directory chosen from the command line, the environment or the
// platform's per-user folder.

#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "game/save/save_load_handler.h"
#include "tests/game/save/temp_data_dir.h"

using save_testing::TempDataDir;
using save_testing::WriteBytes;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string at once, because the pointer from getenv may stop
    // being valid when setenv or unsetenv changes the variable.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      // A null value removes the variable, while "" sets it to an empty string; the tests below
      // rely on the difference.
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object. The uses here pass string
  // literals.
  const char* name_;
  // Empty when the variable did not exist, so the destructor removes it again instead of leaving
  // an empty value.
  std::optional<std::string> old_;
};

class DataDirTest : public ::testing::Test {
 protected:
  // Must stay the first member: xdg reads its path while being built, and members are destroyed in
  // reverse, so the environment is put back before the folder goes.
  TempDataDir scratch;
  // The platform's per-user folder goes below the scratch folder, never the real home.
  ScopedEnv xdg{"XDG_DATA_HOME", scratch.Path().c_str()};
  // Hides a value set in the developer's shell, which would otherwise win over the platform
  // folder.
  ScopedEnv env{"KELTRONA_DATA_DIR", nullptr};
};

TEST_F(DataDirTest, CommandLineThenEnvironmentThenThePlatformFolder) {
  const std::string platform = engine::ResolveDataDir();
  EXPECT_EQ(platform, scratch.Path() + "/Keltrona");
  EXPECT_TRUE(std::filesystem::is_directory(platform)) << "the platform makes its folder";

  ScopedEnv set("KELTRONA_DATA_DIR", "/from/environment/");
  EXPECT_EQ(engine::ResolveDataDir(), "/from/environment");
  // The variable is still set here, so this also shows that the argument goes first. Both trailing
  // slashes are dropped.
  EXPECT_EQ(engine::ResolveDataDir("/from/command/line//"), "/from/command/line");
  {
    ScopedEnv empty("KELTRONA_DATA_DIR", "");
    EXPECT_EQ(engine::ResolveDataDir(), platform) << "an empty variable counts as unset";
  }
}

TEST_F(DataDirTest, TheCurrentDirectoryIsSetOrResolvedOnFirstUse) {
  engine::SetCurrentDataDir("/some/where/");
  EXPECT_EQ(engine::CurrentDataDir(), "/some/where");
  EXPECT_EQ(engine::DataFilePath("Keltrona.save"), "/some/where/Keltrona.save");
  // The root is the edge case for dropping slashes: it must not become an empty path, nor give
  // "//Keltrona.save" when joined.
  engine::SetCurrentDataDir("/");
  EXPECT_EQ(engine::DataFilePath("Keltrona.save"), "/Keltrona.save");
  EXPECT_THROW(engine::SetCurrentDataDir(""), std::invalid_argument);

  // The fixture's TempDataDir has already set a directory, so it must be cleared before a first
  // use can resolve one.
  engine::ClearCurrentDataDir();
  EXPECT_FALSE(engine::HasCurrentDataDir());
  ScopedEnv set("KELTRONA_DATA_DIR", scratch.Path().c_str());
  EXPECT_EQ(Keltrona::SaveLoad::SaveLoadHandler::SaveFilePath(), scratch.Path() + "/Keltrona.save");
  EXPECT_TRUE(engine::HasCurrentDataDir());
}

TEST_F(DataDirTest, NowhereToKeepTheSaveIsASaveFailureAndAFreshStart) {
  // A regular file stands where the per-user folder should be, so no folder can be made below it.
  WriteBytes(scratch.File("plain-file"), {1});
  ScopedEnv broken("XDG_DATA_HOME", scratch.File("plain-file").c_str());
  engine::ClearCurrentDataDir();
  EXPECT_THROW(engine::ResolveDataDir(), std::runtime_error);

  engine::SetLogEcho(false);
  engine::ClearLog();
  using Keltrona::SaveLoad::SaveLoadHandler;
  // With no folder, saving throws so that the caller learns the progress was not kept, while
  // loading returns null and the game can still start.
  EXPECT_THROW(SaveLoadHandler::SaveGameData(SaveData{}), Keltrona::SaveLoad::SaveFileError);
  EXPECT_EQ(SaveLoadHandler::LoadGameData(), nullptr);
  EXPECT_TRUE(engine::LogContains("there is nowhere to keep the save file"));
  engine::SetLogEcho(true);
}

}  // namespace
