#include "engine/platform/data_dir_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::DataDirLock;
using Outcome = DataDirLock::Outcome;

class DataDirLockTest : public ::testing::Test {
 protected:
  DataDirLockTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keltrona-lock-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
  }
  ~DataDirLockTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string dir_;
};

TEST_F(DataDirLockTest, OneHolderAtATimeAndTheNextOnceItIsGone) {
  {
    DataDirLock first = DataDirLock::Acquire(dir_);
    ASSERT_EQ(first.Result(), Outcome::Held) << first.Problem();
    EXPECT_EQ(first.LockFile(), dir_ + "/Keltrona.lock");
    // A second taker (an open file of its own, as another process has) is refused, without waiting.
    EXPECT_EQ(DataDirLock::Acquire(dir_).Result(), Outcome::HeldElsewhere);
    DataDirLock moved = std::move(first);
    EXPECT_EQ(DataDirLock::Acquire(dir_).Result(), Outcome::HeldElsewhere) << "a moved lock is still held";
  }
  EXPECT_EQ(DataDirLock::Acquire(dir_).Result(), Outcome::Held);
}

TEST_F(DataDirLockTest, AHolderThatIsKilledLeavesNothingThatBlocks) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    DataDirLock lock = DataDirLock::Acquire(dir_);
    const char held = lock.Result() == Outcome::Held ? 'y' : 'n';
    (void)::write(ready[1], &held, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(DataDirLock::Acquire(dir_).Result(), Outcome::HeldElsewhere) << "another process holds it";

  ::kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Keltrona.lock")) << "the file stays; its lock does not";
  EXPECT_EQ(DataDirLock::Acquire(dir_).Result(), Outcome::Held);
}

TEST_F(DataDirLockTest, AMissingFolderIsMadeAndOneThatCannotBeIsSaidSo) {
  EXPECT_EQ(DataDirLock::Acquire(dir_ + "/new/deeper").Result(), Outcome::Held);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/new/deeper"));

  std::ofstream(dir_ + "/plain-file") << "x";
  const DataDirLock blocked = DataDirLock::Acquire(dir_ + "/plain-file/below");
  EXPECT_EQ(blocked.Result(), Outcome::Unavailable);
  EXPECT_NE(blocked.Problem().find(dir_ + "/plain-file/below"), std::string::npos) << blocked.Problem();
}

}  // namespace
