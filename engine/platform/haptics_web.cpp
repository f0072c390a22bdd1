#include <emscripten.h>

#include "engine/platform/haptics.h"

namespace engine {
namespace {

// Browsers refuse (with a console warning) to vibrate before the player has touched the page, so
// the call is only made after that; desktop browsers have no navigator.vibrate at all.
EM_JS(int, KeltronaVibrate, (int milliseconds), {
  if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return 0;
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
  return navigator.vibrate(milliseconds) ? 1 : 0;
});

}  // namespace

bool VibrateDevice(int milliseconds) { return KeltronaVibrate(milliseconds) != 0; }

}  // namespace engine
