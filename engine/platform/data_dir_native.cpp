#include "engine/platform/data_dir.h"

namespace engine {

// Files on a disk were flushed by whoever wrote them.
void PersistDataDir() {}

}  // namespace engine
