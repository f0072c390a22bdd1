/*
 * Opens the test window, turning a missing display into null and a reason.
 */
#include "tests/support/test_window.h"

#include "engine/platform/virtual_display.h"

namespace testing_support {

std::unique_ptr<engine::Window> OpenTestWindow(std::string* why) {
  std::string reason;
  if (!engine::EnsureDisplay(&reason)) {
    if (why) *why = "no display: " + reason;
    return nullptr;
  }
  try {
    // Other exceptions pass through, so a different failure is not mistaken for a missing display.
    return std::make_unique<engine::Window>(engine::WindowOptions{540, 960, "Keltrona test", false});
  } catch (const engine::DisplayUnavailable& e) {
    if (why) *why = e.what();
    return nullptr;
  }
}

}  // namespace testing_support
