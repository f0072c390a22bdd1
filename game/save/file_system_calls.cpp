#include "game/save/file_system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace Keltrona::SaveLoad {
namespace {

FileSystemCalls*& Current() {
  static FileSystemCalls real;
  static FileSystemCalls* current = &real;
  return current;
}

}  // namespace

int FileSystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystemCalls::Read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t FileSystemCalls::Write(int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); }
int FileSystemCalls::Fsync(int fd) { return ::fsync(fd); }
int FileSystemCalls::Close(int fd) { return ::close(fd); }
int FileSystemCalls::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystemCalls::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int FileSystemCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystemCalls::Unlink(const char* path) { return ::unlink(path); }

FileSystemCalls& CurrentFileSystemCalls() { return *Current(); }

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls& calls) : previous_(Current()) { Current() = &calls; }
ScopedFileSystemCalls::~ScopedFileSystemCalls() { Current() = previous_; }

}  // namespace Keltrona::SaveLoad
