#include "game/save/progress_counters.h"

#include <algorithm>
#include <limits>

namespace Keltrona::SaveLoad {

int32_t AddToCounter(int32_t value, int32_t amount) {
  const int64_t sum = int64_t{value} + int64_t{amount};
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string BringIntoRange(SaveData& record) {
  std::string changed;
  auto hold = [&changed](const char* name, int32_t& field, int32_t low, int32_t high) {
    const int32_t held = std::clamp(field, low, high);
    if (held == field) return;
    changed += (changed.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(field) + " made " + std::to_string(held);
    field = held;
  };
  hold("money", record.money, 0, std::numeric_limits<int32_t>::max());
  hold("unlockProgress", record.unlockProgress, 0, kUnlockMeterFull);
  return changed;
}

}  // namespace Keltrona::SaveLoad
