// The browser's data directory: an IndexedDB-backed folder that platform_web.js mounts and fills
// before main() runs; this side asks the page to copy it back after a change.

#include <emscripten.h>

#include "engine/platform/data_dir.h"

namespace engine {
namespace {

EM_JS(void, KeltronaPersistDataDir, (), {
  Module['keltronaPersistDataDir']();
});

}  // namespace

void PersistDataDir() { KeltronaPersistDataDir(); }

}  // namespace engine
