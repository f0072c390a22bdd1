#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/data_dir_lock.h"

namespace engine {

DataDirLock DataDirLock::Acquire(const std::string& directory) {
  const std::string file = (directory == "/" ? std::string() : directory) + "/" + kFileName;
  std::error_code made;
  std::filesystem::create_directories(directory, made);
  if (made) return {Outcome::Unavailable, file, "cannot make the folder " + directory + ": " + made.message(), -1};
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {Outcome::Unavailable, file, "cannot open " + file + ": " + std::strerror(errno), -1};
  // flock, not fcntl: its lock belongs to this open file, so no other open of the file in this
  // process lets it go, and the kernel drops it with the process.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return {Outcome::HeldElsewhere, file, {}, -1};
    return {Outcome::Unavailable, file, "cannot lock " + file + ": " + std::strerror(error), -1};
  }
  return {Outcome::Held, file, {}, fd};
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
