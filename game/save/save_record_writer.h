#pragma once
// Serialises a progress record into the bytes of the save file.

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/save/save_data.h"
#include "game/save/save_record_layout.h"

namespace Keltrona::SaveLoad {

// The whole file: header, library, the SaveData class record with its eight values, message end.
// 175 + N bytes, N being the library name's length prefix plus its UTF-8 bytes.
std::vector<uint8_t> WriteSaveRecord(const SaveData& data,
                                     std::string_view libraryName = SaveRecordLayout::kLibraryName);

}  // namespace Keltrona::SaveLoad
