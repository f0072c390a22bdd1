#pragma once
// ShotTrail: a bright streak from where the gun fired to the farthest the harpoon got, so a shot
// that strikes a fish in the frame after the press is still seen to fly. It follows the harpoon
// while it flies out, then holds and fades over fadeSeconds of real time.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class LineRenderer;
}

class ShotTrail final : public engine::Component {
 public:
  engine::Ref<engine::LineRenderer> streak;  // a line of its own, two points
  engine::Color color{1.0f, 0.97f, 0.8f, 0.9f};
  float fadeSeconds = 0.4f;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrame() override;

  bool Showing() const { return _showing; }
  engine::Vec3 From() const { return _from; }
  engine::Vec3 To() const { return _to; }

 private:
  void OnShot();
  engine::Vec3 _from{0.0f};
  engine::Vec3 _to{0.0f};
  float _fade = 0.0f;  // real seconds faded so far, after the flight out
  bool _showing = false;
};
