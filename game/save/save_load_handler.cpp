#include "game/save/save_load_handler.h"

#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "game/save/durable_file.h"
#include "game/save/progress_counters.h"
#include "game/save/save_record_reader.h"
#include "game/save/save_record_writer.h"

namespace Keltrona::SaveLoad {
namespace {

// What was found at one path.
struct Found {
  std::optional<SaveData> record;
  std::string problem;  // not empty when a file is there but does not read
  bool damaged = false;  // read and found wrong; else the problem is that it could not be read
  bool Missing() const { return !record && problem.empty(); }
  bool Unreadable() const { return !problem.empty() && !damaged; }
};

Found Examine(const std::string& path) {
  try {
    return {SaveLoadHandler::ReadSaveFile(path), {}, false};
  } catch (const SaveFileDamaged& e) {
    return {std::nullopt, e.what(), true};
  } catch (const SaveFileError& e) {
    return {std::nullopt, e.what(), false};
  }
}

// Saves refused for the rest of the run, when a file that may hold the progress could not be read
// at the load: a save would replace it with a record not built on it. Kept per save file, since it
// concerns that file alone.
struct HeldBack {
  std::string savePath;
  std::string reason;
};
std::optional<HeldBack>& SavesHeldBack() {
  static std::optional<HeldBack> held;
  return held;
}

std::unique_ptr<GameData> Loaded(SaveData record, const std::string& path) {
  const std::string changed = BringIntoRange(record);
  if (!changed.empty()) engine::Log(path + " holds values no game produces; brought into range: " + changed);
  return std::make_unique<SaveData>(record);
}

// Moves a damaged file out of the way and says where it went, for the log line.
std::string KeepAside(const std::string& path) {
  try {
    std::string aside = MoveAside(path);
    engine::PersistDataDir();
    return "kept it as " + aside;
  } catch (const SaveFileError& e) {
    return std::string("could not keep it aside (") + e.what() + ")";
  }
}

}  // namespace

std::string SaveLoadHandler::SaveFilePath() {
  try {
    return engine::DataFilePath(kFileName);
  } catch (const std::runtime_error& e) {
    // No data directory is a save that cannot be written like any other.
    throw SaveFileError(std::string("there is nowhere to keep the save file: ") + e.what());
  }
}
std::string SaveLoadHandler::BackupFilePath() { return SaveFilePath() + kBackupSuffix; }

void SaveLoadHandler::SaveGameData(const GameData& data) {
  const auto* record = dynamic_cast<const SaveData*>(&data);
  if (!record) throw std::invalid_argument("only SaveData records can be written to the save file");
  const std::string path = SaveFilePath();
  if (const auto& held = SavesHeldBack(); held && held->savePath == path) throw SaveRefused("not saved: " + held->reason);
  const std::vector<uint8_t> bytes = WriteSaveRecord(*record);
  ReplaceFileDurably(path, bytes, path + kBackupSuffix);
  engine::PersistDataDir();
}

std::optional<SaveData> SaveLoadHandler::ReadSaveFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadSmallFile(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  try {
    return ReadSaveRecord(*bytes);
  } catch (const SaveRecordError& e) {
    throw SaveFileDamaged(path + " is not a readable save: " + e.what());
  }
}

std::unique_ptr<GameData> SaveLoadHandler::LoadGameData() {
  SavesHeldBack().reset();
  std::string path;
  try {
    path = SaveFilePath();
  } catch (const SaveFileError& e) {
    engine::Log(std::string(e.what()) + "; starting from a new record");
    return nullptr;
  }
  const std::string backupPath = BackupFilePath();
  const Found main = Examine(path);
  if (main.record) return Loaded(*main.record, path);
  const Found backup = Examine(backupPath);
  if (main.Missing() && backup.Missing()) return nullptr;  // a first start

  // One line for the whole story: what was wrong, where the damaged file went, what was loaded.
  std::string line;
  if (main.Unreadable()) {
    // Nothing is known of what it holds: it stays, and so does the backup, whatever it is.
    line = "cannot read the save file: " + main.problem + "; it is left as it is and nothing is saved over it in this run";
    SavesHeldBack() = HeldBack{path, "the save file " + path + " could not be read at start (" + main.problem + ") and is kept as it is"};
  } else {
    line = main.Missing() ? "no save file at " + path : "damaged save file: " + main.problem + "; " + KeepAside(path);
    if (backup.Unreadable()) {
      line += "; cannot read the backup: " + backup.problem + "; it is left as it is and nothing is saved over it in this run";
      SavesHeldBack() = HeldBack{path, "the backup " + backupPath + " could not be read at start (" + backup.problem + ") and is kept as it is"};
    }
  }
  if (backup.record) {
    engine::Log(line + "; loaded the backup " + backupPath);
    return Loaded(*backup.record, backupPath);
  }
  if (backup.Missing()) {
    line += "; there is no backup";
  } else if (backup.damaged) {
    if (main.Unreadable()) {
      line += "; the backup is damaged: " + backup.problem;
    } else {
      line += (main.Missing() ? "; the backup is damaged: " : "; the backup is damaged too: ") + backup.problem + "; " + KeepAside(backupPath);
    }
  }
  engine::Log(line + "; starting from a new record");
  return nullptr;
}

}  // namespace Keltrona::SaveLoad
