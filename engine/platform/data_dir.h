#pragma once
// The persistent data directory: where files that outlive a run (the save file) are kept.
//
// Chosen once by the app: the --data-dir value when given, else $KELTRONA_DATA_DIR when set and not
// empty, else the per-user preference path of the platform. The choice is then the process-wide
// current data directory, which the game's save layer reads; tests point it at a temporary folder.

#include <string>
#include <string_view>

namespace engine {

// The directory to use: commandLineValue when not empty, else the environment variable, else the
// platform's per-user path (created by the platform when missing). Trailing slashes are dropped.
// An error (std::runtime_error) when none can be had.
std::string ResolveDataDir(std::string_view commandLineValue = {});

// Sets the current data directory (an error when empty).
void SetCurrentDataDir(std::string directory);
// The current data directory; when none was set, the one ResolveDataDir() gives, which then stays.
const std::string& CurrentDataDir();
bool HasCurrentDataDir();
// Forgets the current data directory, so the next CurrentDataDir() resolves again.
void ClearCurrentDataDir();

// CurrentDataDir() + "/" + fileName.
std::string DataFilePath(std::string_view fileName);

// Makes the data directory's latest changes outlive the run, after a file there was replaced. On a
// disk the replacement was already flushed and this does nothing. In the browser the directory lives
// in memory and is copied to the page's IndexedDB in the background: this starts that copy (or, when
// one is under way, another after it), and a copy that fails is logged; the files stay in memory, so
// the next call tries again with them.
void PersistDataDir();

}  // namespace engine
