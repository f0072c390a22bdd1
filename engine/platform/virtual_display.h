#pragma once
// A display for windowed runs on machines without one (CI, benchmarks): when DISPLAY is unset and
// Xvfb is installed, starts a private Xvfb for this process and points DISPLAY at it. The server is
// stopped when the process exits.

#include <string>

namespace engine {

// True when a display is reachable now (one was there, or a private Xvfb came up). On false, why
// tells the reason.
bool EnsureDisplay(std::string* why = nullptr);

}  // namespace engine
