#include "engine/platform/data_dir_lock.h"

namespace engine {

// In the browser the data directory is this page's own copy in memory (the page fills it from
// IndexedDB before main runs) and no other process can open that copy, so there is nothing to take.
// (Two tabs of the game each play from their own copy and IndexedDB keeps the later one's saves; a
// lock across tabs would need the browser's asynchronous lock API answered before the start.)
DataDirLock DataDirLock::Acquire(const std::string& directory) {
  return {Outcome::Held, (directory == "/" ? std::string() : directory) + "/" + kFileName, {}, -1};
}

DataDirLock::~DataDirLock() = default;

}  // namespace engine
