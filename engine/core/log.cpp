/*
 * Each logged line goes to stderr and into a fixed circular buffer, from which recent lines can be
 * copied out or searched. One mutex guards the slots, both counters and the echo switch.
 */
#include "engine/core/log.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct Ring {
  std::array<std::string, LogRingCapacity> lines;
  size_t next = 0;
  size_t count = 0;
  bool echo = true;
  // The sound device's opener and the scene loader log from threads of their own.
  std::mutex mutex;
};

Ring& TheRing() {
  static Ring ring;
  return ring;
}

}  // namespace

void Log(std::string_view line) {
  Ring& ring = TheRing();
  std::lock_guard lock(ring.mutex);
  if (ring.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  ring.lines[ring.next].assign(line);
  ring.next = (ring.next + 1) % LogRingCapacity;
  if (ring.count < LogRingCapacity) ++ring.count;
}

std::vector<std::string> RecentLogLines() {
  Ring& ring = TheRing();
  std::lock_guard lock(ring.mutex);
  std::vector<std::string> out;
  out.reserve(ring.count);
  // Finds the oldest kept line. With capacity 256, next 10 and count 10 give slot 0; next 10 and
  // count 256 give slot 10, the one due to be overwritten.
  size_t start = (ring.next + LogRingCapacity - ring.count) % LogRingCapacity;
  for (size_t i = 0; i < ring.count; ++i) out.push_back(ring.lines[(start + i) % LogRingCapacity]);
  return out;
}

bool LogContains(std::string_view fragment) {
  // This works on a copy. Don't hold the mutex here: RecentLogLines takes it, and it isn't
  // recursive.
  for (const std::string& line : RecentLogLines()) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void ClearLog() {
  Ring& ring = TheRing();
  std::lock_guard lock(ring.mutex);
  ring.count = 0;
  ring.next = 0;
}

void SetLogEcho(bool echo) {
  Ring& ring = TheRing();
  std::lock_guard lock(ring.mutex);
  ring.echo = echo;
}

}  // namespace engine
