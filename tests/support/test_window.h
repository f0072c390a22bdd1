#pragma once
// A 540 x 960 test window on the display, or on a private Xvfb when DISPLAY is unset.

#include <memory>
#include <string>

#include "engine/platform/window.h"

namespace testing_support {

// The window, or null with the reason in *why when no display can be had (the test then skips).
std::unique_ptr<engine::Window> OpenTestWindow(std::string* why);

}  // namespace testing_support
