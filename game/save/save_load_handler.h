#pragma once
// SaveLoadHandler: the progress record's file, "Keltrona.save" in the current data directory.
//
// A save never damages the previous one: it is written beside it, flushed to disk and renamed into
// place, and the previous save stays as "Keltrona.save.bak". A save file that cannot be read is
// moved aside (never deleted) and the backup is loaded in its stead when it reads. A save file that
// could not be read for an I/O reason is not damaged: it is left where it is, and for the rest of
// the run nothing is saved over it, since whatever the run plays from is not built on it. After each
// change the data directory is asked to persist it (in the browser: copied to IndexedDB).

#include <memory>
#include <optional>
#include <string>

#include "game/save/game_data.h"
#include "game/save/save_data.h"
#include "game/save/save_file_error.h"

namespace Keltrona::SaveLoad {

class SaveLoadHandler {
 public:
  static constexpr const char* kFileName = "Keltrona.save";
  static constexpr const char* kBackupSuffix = ".bak";
  // Far above any real save; a bigger file is not one.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // The save file in the current data directory; SaveFileError when there is no data directory.
  static std::string SaveFilePath();
  static std::string BackupFilePath();

  // Writes the record over the save file. Only SaveData records can be written (else
  // std::invalid_argument). A file that cannot be written throws SaveFileError; the previous save is
  // then untouched. So does every save after a load that could not read a file (see LoadGameData).
  static void SaveGameData(const GameData& data);

  // The stored record, or none when there is no save file. A damaged save file is moved aside and
  // the backup is returned if it reads, else none; one log line says what happened. A file that
  // could not be read (an I/O error) stays as it is, the backup or none is returned, and the saves
  // of this run are refused, with one log line. A record with values out of range is brought into
  // range, with one log line. With no data directory at all, none and a log line.
  static std::unique_ptr<GameData> LoadGameData();

  // One file as it is, with no recovery: none when nothing is there, SaveFileDamaged naming the file
  // and the problem when it is not a SaveData record, SaveFileError when it cannot be read at all.
  static std::optional<SaveData> ReadSaveFile(const std::string& path);
};

}  // namespace Keltrona::SaveLoad
