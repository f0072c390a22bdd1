#pragma once
// SaveData: the player's progress, read once at start and written whole at every save. The field
// order is the order in the save file.

#include <cstdint>

#include "game/save/game_data.h"

class SaveData : public Keltrona::SaveLoad::GameData {
 public:
  int32_t money = 0;
  int32_t levelCount = 0;      // the number of the level to play
  int32_t lastLevelIndex = 0;  // index in the level handler's template list of the level last spawned
  int32_t unlockProgress = 0;  // the hat-unlock meter
  int32_t inUseHatIndex = 0;
  int32_t unlockHatInfos = 0;  // the hat-unlock flags, packed by BinaryFormatterExtensions::ToInt
  bool mute = false;
  bool haptic = false;

  bool operator==(const SaveData&) const = default;
};
