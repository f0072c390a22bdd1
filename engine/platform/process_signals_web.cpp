#include "engine/platform/process_signals.h"

namespace engine {

// The browser's files live in memory: there is no file-size limit and no signal for it.
void IgnoreFileSizeLimitSignal() {}

}  // namespace engine
