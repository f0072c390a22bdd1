#pragma once
// The progress counters' arithmetic and the values a record can hold. Counters stop at their
// largest value rather than wrap (a signed overflow is undefined, and wrapped money would read as a
// debt), and a loaded record holding values no game produces is brought into range.

#include <cstdint>
#include <string>

#include "game/save/save_data.h"

namespace Keltrona::SaveLoad {

inline constexpr int32_t kUnlockMeterFull = 100;

// value + amount, held to the range of a 32-bit counter.
int32_t AddToCounter(int32_t value, int32_t amount);

// Puts the fields that no game can produce back in range: negative money to 0, the unlock meter to 0
// to 100. Returns what was changed, as text for one log line, or nothing when all was in range.
// (The level counter, the hat in use and the hat flags are checked by their owners, which know the
// level range and the hats.)
std::string BringIntoRange(SaveData& record);

}  // namespace Keltrona::SaveLoad
