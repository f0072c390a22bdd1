#include "engine/platform/haptics.h"

namespace engine {

// Desktops have no vibration motor of their own; a game controller's rumble is the feedback there.
bool VibrateDevice(int) { return false; }

}  // namespace engine
