// The whole-number value tween.

// tweeny leans on <cstdint> without including it.
#include <cstdint>
#include <tweeny.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/tween/tween.h"
#include "engine/tween/tween_base.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// The library counts durations in small whole units; a fixed fine scale keeps any length smooth.
constexpr uint16_t kUnits = 60000;

// The curve runs on doubles and each value is rounded back and held to int's range: the library's
// whole-number curve works out end - start and the value in int and float, which overflows (and
// rounds past the largest int) for counts near the ends of the range.
class IntTween final : public detail::TweenBase {
 public:
  IntTween(std::function<void(int)> set, int from, int to, float seconds)
      : TweenBase(seconds),
        set_(std::move(set)),
        curve_(tweeny::from(static_cast<double>(from)).to(static_cast<double>(to)).during(kUnits)) {}

 private:
  void Write(float share) override {
    const double value = std::round(curve_.seek(share));
    set_(static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max()))));
  }

  std::function<void(int)> set_;
  tweeny::tween<double> curve_;
};

}  // namespace

TweenHandle TweenInt(std::function<int()> get, std::function<void(int)> set, int to, float seconds) {
  if (!get || !set) throw std::invalid_argument("TweenInt needs a read and a write callback");
  const int from = get();
  return TweenSystem::Get().Add(std::make_unique<IntTween>(std::move(set), from, to, seconds));
}

}  // namespace engine
