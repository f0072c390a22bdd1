#pragma once
// TweenBase: the clock and callbacks every tween shares; a tween kind adds what it writes. Internal
// to the tween module.

#include <cstdint>
#include <functional>

#include "engine/core/object.h"

namespace engine::detail {

class TweenBase {
 public:
  explicit TweenBase(float seconds);
  virtual ~TweenBase() = default;
  TweenBase(const TweenBase&) = delete;
  TweenBase& operator=(const TweenBase&) = delete;

  // One tick of scaled time; true once the tween has ended (finished or orphaned). Exceptions from
  // the writes and callbacks pass through.
  bool Advance(float delta);

  uint64_t id = 0;
  bool ended = false;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  Ref<Object> owner;
  bool owned = false;

 protected:
  // Whether what the tween writes to still exists.
  virtual bool TargetAlive() const { return true; }
  // Writes the value for a share of the duration (0..1); the kind applies the easing.
  virtual void Write(float share) = 0;

 private:
  float seconds_;
  double elapsed_ = 0.0;
};

}  // namespace engine::detail
