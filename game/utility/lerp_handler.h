#pragma once
// LerpHandler: a value animated over scaled game time without a routine. The owner calls SmoothLerp
// once per frame with the same start, end and duration; the first call starts the interpolation,
// and the first call after the end returns the end value and calls the owner back once, which
// frees the handler for the next interpolation.

#include <type_traits>
#include <utility>

#include "engine/core/math.h"

namespace Keltrona::Utility {

// A borrowed parameterless callback: it refers to the caller's callable for the length of one call
// and never copies or allocates, so per-frame callers can pass a lambda each frame for free. A
// callable that can be empty (a std::function, a function pointer) and is empty counts as absent.
class LerpCallback {
 public:
  LerpCallback() = default;
  LerpCallback(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, LerpCallback> && std::is_invocable_r_v<void, F&>)
  LerpCallback(F&& callable) {  // NOLINT: implicit, so a lambda can be passed as is
    using Callable = std::remove_cvref_t<F>;
    if constexpr (std::is_pointer_v<Callable>) {
      if (callable == nullptr) return;
    } else if constexpr (requires(const Callable& c) { c.operator bool(); }) {
      if (!static_cast<bool>(callable)) return;
    }
    target_ = const_cast<void*>(static_cast<const void*>(&callable));
    call_ = [](void* target) { (*static_cast<std::remove_reference_t<F>*>(target))(); };
  }

  explicit operator bool() const { return call_ != nullptr; }
  void operator()() const { call_(target_); }

 private:
  void* target_ = nullptr;
  void (*call_)(void*) = nullptr;
};

class LerpHandler {
 public:
  // True while an interpolation of either kind runs on this handler.
  bool isInUse = false;

  // The value for this frame of a linear move from start to end over lerpTime seconds of scaled game
  // time. While a 3-vector interpolation runs, returns the last float value and changes nothing.
  float SmoothLerp(float lerpStartValue, float lerpEndValue, float lerpTime, LerpCallback callback = {});
  // The same for 3-vectors, component-wise.
  engine::Vec3 SmoothLerp(const engine::Vec3& lerpStartValue, const engine::Vec3& lerpEndValue, float lerpTime,
                          LerpCallback callback = {});

 private:
  // Whether this call finishes the running interpolation of the given kind, starting one if idle.
  // Returns false when the other kind runs.
  bool Advance(bool& isLerpingKind, float lerpTime, LerpCallback callback, double now);
  float Progress(float lerpTime, double now) const;

  // Game time runs for hours, so the end time is kept in double precision like the engine's clock.
  double _endTime = 0.0;
  bool _isLerping_float = false;
  float _returnValueFloat = 0.0f;
  bool _isLerping_vector3 = false;
  engine::Vec3 _returnValueVector3{0.0f};
};

}  // namespace Keltrona::Utility
