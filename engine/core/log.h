#pragma once
// The platform log: plain lines to stderr, also kept in a ring that tests can read.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

void Log(std::string_view line);

// The most recent lines, oldest first (at most LogRingCapacity of them).
std::vector<std::string> RecentLogLines();
bool LogContains(std::string_view fragment);
void ClearLog();
// Tests and benchmarks may silence stderr; the ring is kept either way.
void SetLogEcho(bool echo);

inline constexpr size_t LogRingCapacity = 256;

}  // namespace engine
