#include <csignal>

#include "engine/platform/process_signals.h"

namespace engine {

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace engine
