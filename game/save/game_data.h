#pragma once
// GameData: the base of the records the save-file layer writes and reads.

namespace Keltrona::SaveLoad {

class GameData {
 public:
  virtual ~GameData() = default;
  bool operator==(const GameData&) const = default;

 protected:
  GameData() = default;
  GameData(const GameData&) = default;
  GameData& operator=(const GameData&) = default;
};

}  // namespace Keltrona::SaveLoad
