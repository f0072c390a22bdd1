/*
 * Resolves and holds the process-wide data directory. ResolveDataDir only works out a path, while
 * CurrentDataDir stores its first result, so a later change to the environment variable goes
 * unseen until ClearCurrentDataDir. Paths are stored without trailing slashes, which DataFilePath
 * relies on when it joins.
 */
#include "engine/platform/data_dir.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace engine {
namespace {

constexpr const char* kEnvironmentVariable = "KELTRONA_DATA_DIR";
constexpr const char* kAppName = "Keltrona";

// An empty optional means that no directory is chosen yet.
std::optional<std::string>& Current() {
  static std::optional<std::string> current;
  return current;
}

// Stops at one character, so "/" stays the root instead of becoming empty.
std::string WithoutTrailingSlashes(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

std::string ResolveDataDir(std::string_view commandLineValue) {
  if (!commandLineValue.empty()) return WithoutTrailingSlashes(std::string(commandLineValue));
  if (const char* fromEnvironment = std::getenv(kEnvironmentVariable); fromEnvironment && *fromEnvironment) {
    return WithoutTrailingSlashes(fromEnvironment);
  }
  // No organisation level: the folder is named after the game alone.
  char* preferences = SDL_GetPrefPath("", kAppName);
  if (!preferences) {
    throw std::runtime_error(std::string("no data directory: the platform has no per-user folder for it (") +
                             SDL_GetError() + "); pass --data-dir DIR or set " + kEnvironmentVariable);
  }
  // SDL allocated this string, so it is copied before being freed.
  std::string directory = WithoutTrailingSlashes(preferences);
  SDL_free(preferences);
  return directory;
}

void SetCurrentDataDir(std::string directory) {
  if (directory.empty()) throw std::invalid_argument("the data directory cannot be an empty path");
  Current() = WithoutTrailingSlashes(std::move(directory));
}

const std::string& CurrentDataDir() {
  if (!Current()) Current() = ResolveDataDir();
  return *Current();
}

bool HasCurrentDataDir() { return Current().has_value(); }

void ClearCurrentDataDir() { Current().reset(); }

std::string DataFilePath(std::string_view fileName) {
  std::string path = CurrentDataDir();
  // The root already ends in a slash: "/" and "save" give "/save".
  if (path != "/") path += '/';
  path += fileName;
  return path;
}

}  // namespace engine
