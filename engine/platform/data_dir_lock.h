#pragma once
// One running game per data directory. Two instances on one directory would overwrite each
// other's saves, so the game holds this lock for as long as it runs: an advisory lock on the file
// "Keltrona.lock" in the directory, which the kernel drops when the process ends however it ends,
// so a killed instance leaves nothing that blocks the next start.
//
// process_signals.h sits beside it: the process-wide signal settings the game starts with.

#include <memory>
#include <string>

namespace engine {

class DataDirLock {
 public:
  enum class Outcome {
    Held,         // this process holds the directory
    HeldElsewhere,  // another running process holds it
    Unavailable,  // no lock could be taken (a folder that cannot be written); see Problem()
  };

  // Takes the lock of `directory` without waiting, making the directory when it is missing.
  static DataDirLock Acquire(const std::string& directory);

  DataDirLock(DataDirLock&&) noexcept;
  DataDirLock& operator=(DataDirLock&&) noexcept;
  ~DataDirLock();  // lets the lock go

  Outcome Result() const { return outcome_; }
  // Why no lock could be taken (Unavailable), for a log line.
  const std::string& Problem() const { return problem_; }
  const std::string& LockFile() const { return lockFile_; }

  static constexpr const char* kFileName = "Keltrona.lock";

 private:
  DataDirLock(Outcome outcome, std::string lockFile, std::string problem, int fd);
  Outcome outcome_;
  std::string lockFile_;
  std::string problem_;
  int fd_ = -1;
};

}  // namespace engine
