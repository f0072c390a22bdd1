#pragma once
// Progress records for the save tests: a record told apart by its money and level counter, with the
// other fields a game fills set away from their first-start values, so a field lost on the way shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "game/save/game_data.h"
#include "game/save/save_data.h"

namespace save_testing {

inline SaveData Record(int32_t money, int32_t level) {
  SaveData d;
  d.money = money;
  d.levelCount = level;
  d.lastLevelIndex = 2;
  d.unlockHatInfos = 0b1011;
  d.haptic = true;
  return d;
}

// The record a load gave, or nothing; a loaded object that is not a record fails the test.
inline std::optional<SaveData> AsSaveData(const std::unique_ptr<Keltrona::SaveLoad::GameData>& loaded) {
  if (!loaded) return std::nullopt;
  const auto* d = dynamic_cast<const SaveData*>(loaded.get());
  if (!d) ADD_FAILURE() << "the loaded object is not a SaveData";
  return d ? std::optional<SaveData>(*d) : std::nullopt;
}

}  // namespace save_testing
