#include "engine/platform/data_dir_lock.h"

#include <utility>

namespace engine {

DataDirLock::DataDirLock(Outcome outcome, std::string lockFile, std::string problem, int fd)
    : outcome_(outcome), lockFile_(std::move(lockFile)), problem_(std::move(problem)), fd_(fd) {}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : outcome_(other.outcome_), lockFile_(std::move(other.lockFile_)), problem_(std::move(other.problem_)), fd_(std::exchange(other.fd_, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    DataDirLock gone(std::move(*this));
    outcome_ = other.outcome_;
    lockFile_ = std::move(other.lockFile_);
    problem_ = std::move(other.problem_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

}  // namespace engine
