#pragma once
// Parses the bytes of a save file back into a progress record. It reads the MS-NRBF records
// themselves (serialization header, libraries, one class with members and types, message end),
// accepts any library name, finds the eight members by name in any order, and rejects anything
// else with an error naming the byte where the problem is. It never reads outside the given bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "game/save/save_data.h"

namespace Keltrona::SaveLoad {

class SaveRecordError : public std::runtime_error {
 public:
  SaveRecordError(size_t offset, const std::string& problem);
  // Where in the data the problem was found.
  size_t Offset() const { return offset_; }

 private:
  size_t offset_;
};

SaveData ReadSaveRecord(std::span<const uint8_t> bytes);

}  // namespace Keltrona::SaveLoad
