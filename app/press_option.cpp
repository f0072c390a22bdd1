#include "app/press_option.h"

#include <cstdio>
#include <stdexcept>

#include "engine/ui/selectable.h"
#include "engine/ui/widget_press.h"

namespace app {

PressRequest ParsePress(const std::string& value) {
  PressRequest p;
  const size_t at = value.rfind('@');
  p.name = value.substr(0, at);
  if (p.name.empty()) throw std::invalid_argument("--press needs a button name, as in --press StartButton@30");
  if (at != std::string::npos) {
    const std::string frame = value.substr(at + 1);
    size_t used = 0;
    try {
      p.frame = std::stoi(frame, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != frame.size() || frame.empty() || p.frame < 1) {
      throw std::invalid_argument("--press " + value + ": the frame after '@' must be a whole number above 0");
    }
  }
  return p;
}

void PressDriver::BeforeFrame(const engine::Scene& scene, int frame) {
  // One press per frame at most: a second tap in the same frame would land on the layout the first
  // one is about to change.
  for (PressRequest& p : presses_) {
    if (p.done) continue;
    if (p.frame != 0 && p.frame != frame) continue;
    // Unless told otherwise, wait for the first frame's hooks: before them no one has subscribed to
    // what a button raises.
    if (p.frame == 0 && frame < 2) return;
    engine::Selectable* widget = engine::FindPressable(scene, p.name);
    const bool pressed = widget && engine::QueueTap(*widget);
    if (!pressed && p.frame != 0) {
      throw std::runtime_error("--press " + p.name + "@" + std::to_string(p.frame) + ": no active, interactable button of that name at frame " +
                               std::to_string(frame));
    }
    if (!pressed) return;  // presses keep their order: a later one waits for this one
    p.done = true;
    std::printf("keltrona: pressed %s at frame %d\n", p.name.c_str(), frame);
    return;
  }
}

void PressDriver::CheckAllDone(int framesRun) const {
  for (const PressRequest& p : presses_) {
    if (!p.done) {
      throw std::runtime_error("--press " + p.name + ": no active, interactable button of that name in the " +
                               std::to_string(framesRun) + " frames run");
    }
  }
}

}  // namespace app
