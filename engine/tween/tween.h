#pragma once
// Tweens: values and transforms moved over scaled game time with the tweening library's default
// (linear) easing, ticked once per frame after the frame hooks and the routines.
//
//   TweenInt([&] { return shown; }, [&](int v) { shown = v; }, 250, 0.8f)
//       .OnUpdate([&] { label.SetText(std::to_string(shown)); });
//   Jump(item.GetTransform(), basketTop, 7.0f, 1, 1.0f).OnComplete([&] { StartBasketPhase(); });
//
// A tween reads its start when it is made and first moves at the next tick, by that frame's time.
// Its last update writes the end value exactly; the completion callback then runs once. A tween tied
// to an owner (a jump is tied to its transform) ends quietly, with no more writes or callbacks, once
// the owner is destroyed. A callback that throws is logged and ends its tween.

#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

// Names a tween; stays valid, and does nothing, after the tween has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}

  bool IsActive() const;
  // Ends the tween where it is: no more writes, no completion.
  void Kill() const;

  // Called after every write of the value, the last one included.
  TweenHandle& OnUpdate(std::function<void()> callback);
  // Called once, after the last update.
  TweenHandle& OnComplete(std::function<void()> callback);
  // Ties the tween to an object or component: it ends quietly once that is destroyed.
  TweenHandle& SetOwner(Ref<Object> owner);

  uint64_t Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

// A whole-number value from get() at the start to `to` over `seconds`, written through set().
TweenHandle TweenInt(std::function<int()> get, std::function<void(int)> set, int to, float seconds);

// Moves the transform's world position to `end` in `jumps` equal hops of `height` units above the
// straight line between start and end, over `seconds`; it ends exactly on `end`.
TweenHandle Jump(Transform& target, const Vec3& end, float height, int jumps, float seconds);

}  // namespace engine
