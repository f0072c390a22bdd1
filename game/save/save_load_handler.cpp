#include "game/save/save_load_handler.h"

#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "game/save/durable_file.h"
#include "game/save/save_record_reader.h"
#include "game/save/save_record_writer.h"

namespace Keltrona::SaveLoad {
namespace {

// What was found at one path.
struct Found {
  std::optional<SaveData> record;
  std::string problem;  // not empty when a file is there but does not read
  bool Missing() const { return !record && problem.empty(); }
};

Found Examine(const std::string& path) {
  try {
    return {SaveLoadHandler::ReadSaveFile(path), {}};
  } catch (const SaveFileError& e) {
    return {std::nullopt, e.what()};
  }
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
  const std::vector<uint8_t> bytes = WriteSaveRecord(*record);
  ReplaceFileDurably(SaveFilePath(), bytes, BackupFilePath());
  engine::PersistDataDir();
}

std::optional<SaveData> SaveLoadHandler::ReadSaveFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadSmallFile(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  try {
    return ReadSaveRecord(*bytes);
  } catch (const SaveRecordError& e) {
    throw SaveFileError(path + " is not a readable save: " + e.what());
  }
}

std::unique_ptr<GameData> SaveLoadHandler::LoadGameData() {
  std::string path;
  try {
    path = SaveFilePath();
  } catch (const SaveFileError& e) {
    engine::Log(std::string(e.what()) + "; starting from a new record");
    return nullptr;
  }
  const std::string backupPath = BackupFilePath();
  const Found main = Examine(path);
  if (main.record) return std::make_unique<SaveData>(*main.record);
  const Found backup = Examine(backupPath);
  if (main.Missing() && backup.Missing()) return nullptr;  // a first start

  // One line for the whole story: what was wrong, where the damaged file went, what was loaded.
  std::string line = main.Missing() ? "no save file at " + path
                                    : "damaged save file: " + main.problem + "; " + KeepAside(path);
  if (backup.record) {
    engine::Log(line + "; loaded the backup " + backupPath);
    return std::make_unique<SaveData>(*backup.record);
  }
  if (backup.Missing()) {
    line += "; there is no backup";
  } else {
    line += "; the backup is damaged too: " + backup.problem + "; " + KeepAside(backupPath);
  }
  engine::Log(line + "; starting from a new record");
  return nullptr;
}

}  // namespace Keltrona::SaveLoad
