// "keltrona progress [--data-dir DIR]": prints the stored progress record as one JSON object. It only
// reads: a damaged save is reported, never moved or repaired.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command.h"
#include "engine/platform/data_dir.h"
#include "game/save/save_load_handler.h"

namespace {

using Keltrona::SaveLoad::SaveFileDamaged;
using Keltrona::SaveLoad::SaveFileError;
using Keltrona::SaveLoad::SaveLoadHandler;

constexpr int kNoProgress = 1;
constexpr int kDamaged = 2;
constexpr int kUnreadable = 3;
constexpr int kUsage = 64;

// The ordered JSON type keeps insertion order, so the printed keys follow the order of these
// assignments.
nlohmann::ordered_json ToJson(const SaveData& data) {
  nlohmann::ordered_json out;
  out["money"] = data.money;
  out["levelCount"] = data.levelCount;
  out["lastLevelIndex"] = data.lastLevelIndex;
  out["unlockProgress"] = data.unlockProgress;
  out["inUseHatIndex"] = data.inUseHatIndex;
  out["unlockHatInfos"] = data.unlockHatInfos;
  out["mute"] = data.mute;
  out["haptic"] = data.haptic;
  return out;
}

// A line about the backup, which the game falls back on when the save file is damaged.
std::string BackupNote(const std::string& backupPath) {
  try {
    if (SaveLoadHandler::ReadSaveFile(backupPath)) return "the backup " + backupPath + " reads; the game will load it";
    return "there is no backup; the game will start from a new record";
  } catch (const SaveFileDamaged& e) {
    return std::string("the backup is damaged too: ") + e.what();
  } catch (const SaveFileError& e) {
    return std::string("the backup cannot be read either: ") + e.what();
  }
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "keltrona progress: %s\nusage: keltrona progress [--data-dir DIR]\n", problem.c_str());
  return kUsage;
}

int RunProgress(const std::vector<std::string>& args) {
  std::string dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage("--data-dir needs a directory");
      dataDir = args[++i];
    } else if (args[i].rfind("--data-dir=", 0) == 0) {
      dataDir = args[i].substr(11);
      if (dataDir.empty()) return Usage("--data-dir needs a directory");
    } else if (args[i] == "--help" || args[i] == "-h") {
      std::puts(
          "usage: keltrona progress [--data-dir DIR]\n"
          "Prints the saved progress as one JSON object. Exit status: 0 printed, 1 no saved progress,\n"
          "2 the save file is damaged, 3 it cannot be read (an I/O error, no permission).");
      return 0;
    } else {
      return Usage("unknown option '" + args[i] + "'");
    }
  }
  try {
    engine::SetCurrentDataDir(engine::ResolveDataDir(dataDir));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keltrona progress: %s\n", e.what());
    return kNoProgress;
  }
  const std::string path = SaveLoadHandler::SaveFilePath();
  const std::string backupPath = SaveLoadHandler::BackupFilePath();
  std::optional<SaveData> record;
  try {
    record = SaveLoadHandler::ReadSaveFile(path);
  } catch (const SaveFileDamaged& e) {
    std::fprintf(stderr, "keltrona progress: the save file is damaged: %s; %s\n", e.what(), BackupNote(backupPath).c_str());
    return kDamaged;
  } catch (const SaveFileError& e) {
    std::fprintf(stderr, "keltrona progress: the save file cannot be read: %s\n", e.what());
    return kUnreadable;
  }
  if (record) {
    std::printf("%s\n", ToJson(*record).dump().c_str());
    return 0;
  }
  // What the game itself would load when the save file is missing: the backup, if it reads.
  std::optional<SaveData> backup;
  try {
    backup = SaveLoadHandler::ReadSaveFile(backupPath);
  } catch (const SaveFileDamaged& e) {
    std::fprintf(stderr, "keltrona progress: there is no save file at %s and the backup is damaged: %s\n", path.c_str(), e.what());
    return kDamaged;
  } catch (const SaveFileError& e) {
    std::fprintf(stderr, "keltrona progress: there is no save file at %s and the backup cannot be read: %s\n", path.c_str(), e.what());
    return kUnreadable;
  }
  if (backup) {
    std::fprintf(stderr, "keltrona progress: there is no save file at %s; showing the backup the game would load\n", path.c_str());
    std::printf("%s\n", ToJson(*backup).dump().c_str());
    return 0;
  }
  std::fprintf(stderr, "keltrona progress: no saved progress: there is no save file at %s\n", path.c_str());
  return kNoProgress;
}

const app::Command kProgress("progress", "progress [--data-dir DIR]  print the saved progress as JSON", &RunProgress);

}  // namespace
