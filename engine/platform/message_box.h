#pragma once
// MessageBox: a message for a player who may have no terminal to read it on (a game started from a
// desktop icon): a simple box with one button on the display, waited for until it is closed.

#include <string>

namespace engine {

// Shows the message in a modal error box and returns once the player closes it: true. False, with
// nothing shown, when no display is at hand (none is named, or the video driver asked for draws
// nowhere) or the box cannot open. It never starts a display of its own, so a run without one
// (headless, CI) is never left waiting on a box nobody sees.
bool ShowMessageBox(const std::string& title, const std::string& message);

}  // namespace engine
