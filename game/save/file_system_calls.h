#pragma once
// The system calls the save's file layer makes, behind one small seam, so that a test can fail any
// one of them (an I/O error, no file handles, an interrupted call) or stop the process at it.

#include <sys/stat.h>
#include <sys/types.h>

namespace Keltrona::SaveLoad {

// The real calls; a test derives from it and overrides what it means to break.
class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual ssize_t Write(int fd, const void* buffer, size_t size);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Fstat(int fd, struct stat* info);
  virtual int Lstat(const char* path, struct stat* info);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

// The calls in use: the real ones unless a test has put others in place.
FileSystemCalls& CurrentFileSystemCalls();

// For tests: `calls` serve the file layer while this lives.
class ScopedFileSystemCalls {
 public:
  explicit ScopedFileSystemCalls(FileSystemCalls& calls);
  ~ScopedFileSystemCalls();
  ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
  ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

 private:
  FileSystemCalls* previous_;
};

}  // namespace Keltrona::SaveLoad
