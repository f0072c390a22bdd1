#include "engine/tween/tween_base.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine::detail {

TweenBase::TweenBase(float seconds) : seconds_(seconds) {
  if (!std::isfinite(seconds)) throw std::invalid_argument("a tween needs a finite duration, got " + std::to_string(seconds));
}

bool TweenBase::Advance(float delta) {
  if ((owned && !owner) || !TargetAlive()) return true;  // orphaned: end without a word
  elapsed_ += delta;
  // A little slack, so that frames adding up to the duration are not a rounding short of it.
  double share = seconds_ > 0.0f ? elapsed_ / seconds_ : 1.0;
  if (share > 1.0 - 1e-5) share = 1.0;
  Write(static_cast<float>(share));
  if (ended) return true;  // killed by its own write
  if (onUpdate) onUpdate();
  if (share < 1.0f || ended) return ended;
  // Marked first, so a completion that kills or restarts things cannot run this one twice.
  ended = true;
  if (onComplete) onComplete();
  return true;
}

}  // namespace engine::detail
