#pragma once
// --press NAME[@FRAME]: presses a named button through the real pointer path at frame FRAME (1 is
// the first frame), or by default at the first frame after the first that it is active, interactable and
// uncovered.

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

struct PressRequest {
  std::string name;
  int frame = 0;  // 0: as soon as it can be pressed
  bool done = false;
};

// Reads "NAME" or "NAME@FRAME"; std::invalid_argument naming the option for a bad one.
PressRequest ParsePress(const std::string& value);

class PressDriver {
 public:
  explicit PressDriver(std::vector<PressRequest> presses) : presses_(std::move(presses)) {}
  bool Empty() const { return presses_.empty(); }
  // Queues the presses due at this frame (called before the frame is ticked). A press given a frame
  // whose button is not pressable then is an error naming it.
  void BeforeFrame(const engine::Scene& scene, int frame);
  // An error naming any press that never happened in the frames run.
  void CheckAllDone(int framesRun) const;

 private:
  std::vector<PressRequest> presses_;
};

}  // namespace app
