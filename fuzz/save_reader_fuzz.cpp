// Feeds arbitrary bytes to the save file reader. Besides the sanitizers' checks: an error must point
// inside the data, and whatever reads must come back unchanged through the writer and the reader.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/save/save_record_reader.h"
#include "game/save/save_record_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Keltrona::SaveLoad;
  try {
    const SaveData record = ReadSaveRecord(std::span<const uint8_t>(data, size));
    if (!(ReadSaveRecord(WriteSaveRecord(record)) == record)) __builtin_trap();
  } catch (const SaveRecordError& e) {
    if (e.Offset() > size) __builtin_trap();
  }
  return 0;
}
