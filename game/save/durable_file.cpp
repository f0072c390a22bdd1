#include "game/save/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/save/file_system_calls.h"
#include "game/save/save_file_error.h"

namespace Keltrona::SaveLoad {
namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw SaveFileError(what + " " + path + ": " + Reason(error));
}

FileSystemCalls& Calls() { return CurrentFileSystemCalls(); }

bool Exists(const std::string& path) {
  struct stat info {};
  return Calls().Lstat(path.c_str(), &info) == 0;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

// An open that a signal interrupted is tried again: it says nothing about the file.
int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = Calls().Open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The temporary is always a new file of this process's own: whatever a save cut short left under
// its name (a file, or a link that would have the save written through it, outside the folder even)
// is removed, never opened. Only the instance holding the data directory's lock saves there.
int CreateTemporary(const std::string& temporary) {
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    const int fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt == kTries) Fail("cannot create", temporary, errno);
    if (Calls().Unlink(temporary.c_str()) != 0 && errno != ENOENT) Fail("cannot remove the stale", temporary, errno);
  }
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Calls().Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    if (n == 0) Fail("cannot write", path, EIO);
    done += static_cast<size_t>(n);
  }
}

// Makes the renames themselves durable. Only the durability across a power cut is at stake here (the
// new file is complete and in place), and some file systems cannot sync a folder, so it is best effort.
void SyncDirectory(const std::string& directory) {
  const int fd = OpenRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  Calls().Fsync(fd);
  Calls().Close(fd);
}

}  // namespace

void ReplaceFileDurably(const std::string& path, std::span<const uint8_t> bytes, const std::string& backupPath) {
  const std::string temporary = path + ".tmp";
  // A data folder given on the command line may not exist yet: made here, or progress would never be
  // kept. A plain file in its place still fails below, naming the path.
  if (!Exists(DirectoryOf(path))) {
    std::error_code error;
    std::filesystem::create_directories(DirectoryOf(path), error);
    if (error) throw SaveFileError("cannot make the folder " + DirectoryOf(path) + ": " + error.message());
  }
  FileSystemCalls& calls = Calls();
  const int fd = CreateTemporary(temporary);
  try {
    WriteAll(fd, bytes, temporary);
    int flushed;
    do {
      flushed = calls.Fsync(fd);
    } while (flushed != 0 && errno == EINTR);
    if (flushed != 0) Fail("cannot flush", temporary, errno);
  } catch (...) {
    calls.Close(fd);
    calls.Unlink(temporary.c_str());
    throw;
  }
  if (calls.Close(fd) != 0) {
    const int error = errno;
    calls.Unlink(temporary.c_str());
    Fail("cannot close", temporary, error);
  }

  const bool hadPrevious = Exists(path);
  if (hadPrevious && calls.Rename(path.c_str(), backupPath.c_str()) != 0) {
    const int error = errno;
    calls.Unlink(temporary.c_str());
    throw SaveFileError("cannot keep " + path + " as " + backupPath + ": " + Reason(error));
  }
  if (calls.Rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    // Put the previous file back, so the next load finds it where it was.
    if (hadPrevious) calls.Rename(backupPath.c_str(), path.c_str());
    calls.Unlink(temporary.c_str());
    throw SaveFileError("cannot move " + temporary + " to " + path + ": " + Reason(error));
  }
  SyncDirectory(DirectoryOf(path));
}

std::optional<std::vector<uint8_t>> ReadSmallFile(const std::string& path, size_t maxBytes) {
  FileSystemCalls& calls = Calls();
  // Not blocking, so that a FIFO in the file's place cannot hold the open for ever; it is refused
  // below like anything else that is not a regular file.
  const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    // Nothing there, or a folder on the way that is not a folder: either way there is no file.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("cannot open", path, errno);
  }
  std::vector<uint8_t> bytes;
  try {
    struct stat info {};
    if (calls.Fstat(fd, &info) != 0) Fail("cannot inspect", path, errno);
    if (!S_ISREG(info.st_mode)) throw SaveFileDamaged(path + " is " + KindOf(info.st_mode) + ", not a regular file");
    // Read one byte past the limit, so a file that grew since fstat is caught as well.
    bytes.resize(maxBytes + 1);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = calls.Read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot read", path, errno);
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    if (done > maxBytes) {
      throw SaveFileDamaged(path + " is larger than " + std::to_string(maxBytes) + " bytes, too large for this kind of file");
    }
    bytes.resize(done);
  } catch (...) {
    calls.Close(fd);
    throw;
  }
  calls.Close(fd);
  return bytes;
}

std::string MoveAside(const std::string& path) {
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; ++n) {
    const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (Exists(aside)) continue;
    if (Calls().Rename(path.c_str(), aside.c_str()) != 0) Fail("cannot rename", path, errno);
    return aside;
  }
  throw SaveFileError("cannot move " + path + " aside: " + std::to_string(kMaxTries) + " damaged copies are there already");
}

}  // namespace Keltrona::SaveLoad
