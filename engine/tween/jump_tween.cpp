// The jump tween: hops of a transform along a straight line, each a parabola of the given height.

// tweeny leans on <cstdint> without including it.
#include <cstdint>
#include <tweeny.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_base.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// The curve is sought by share, so this length has no bearing on how long a jump lasts; it only
// has to fit uint16_t.
constexpr uint16_t kUnits = 60000;

class JumpTween final : public detail::TweenBase {
 public:
  JumpTween(Transform& target, const Vec3& end, float height, int jumps, float seconds)
      : TweenBase(seconds),
        target_(&target),
        start_(target.Position()),
        end_(end),
        height_(height),
        jumps_(jumps),
        curve_(tweeny::from(0.0f).to(1.0f).during(kUnits)) {}

 private:
  bool TargetAlive() const override { return static_cast<bool>(target_); }

  // Adds an upward arc of 4f(1 - f) times the height to the point on the straight line. With two
  // jumps and height 7, p = 0.25 gives hops = 0.5, f = 0.5 and the full 7 units; at p = 0.5, f is
  // back to 0. Advance checks TargetAlive first, so target_ needs no test here.
  void Write(float share) override {
    const float p = curve_.seek(share);
    Vec3 at = start_ + (end_ - start_) * p;
    if (p < 1.0f) {
      const float hops = p * static_cast<float>(jumps_);
      const float f = hops - std::floor(hops);
      at.y += height_ * 4.0f * f * (1.0f - f);
    }
    target_->SetPosition(at);
  }

  Ref<Transform> target_;
  Vec3 start_, end_;
  float height_;
  int jumps_;
  tweeny::tween<float> curve_;
};

}  // namespace

// A zero or negative duration lands on the end at the first tick, with no arc.
TweenHandle Jump(Transform& target, const Vec3& end, float height, int jumps, float seconds) {
  if (jumps < 1) throw std::invalid_argument("a jump tween needs at least one jump, got " + std::to_string(jumps));
  return TweenSystem::Get().Add(std::make_unique<JumpTween>(target, end, height, jumps, seconds));
}

}  // namespace engine
