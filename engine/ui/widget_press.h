#pragma once
// Pressing a widget by name through the real pointer path: a down and an up at its centre, queued
// as the next frame's pointer events, so covers, inactive panels and the interactable flag all
// count exactly as they would for a finger. Command-line presses, the autoplay bot and scenario
// tests use it.

#include <string_view>

namespace engine {

class Scene;
class Selectable;

// The first active selectable whose object is called `name`, or whose path ends with "/name" when
// the name has a '/' ("SettingsPanel/CloseButton"); null when there is none. Interactable ones
// are preferred, so a name shared by several panels finds the one on screen.
Selectable* FindPressable(const Scene& scene, std::string_view name);

// Queues a tap on the widget; false (and nothing queued) when it is not active and interactable, or
// when something over it would take the tap.
bool QueueTap(Selectable& widget);

}  // namespace engine
