// The whole-number value tween.

// tweeny leans on <cstdint> without including it.
#include <cstdint>
#include <tweeny.h>

#include <stdexcept>

#include "engine/tween/tween.h"
#include "engine/tween/tween_base.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// The library counts durations in small whole units; a fixed fine scale keeps any length smooth.
constexpr uint16_t kUnits = 60000;

class IntTween final : public detail::TweenBase {
 public:
  IntTween(std::function<void(int)> set, int from, int to, float seconds)
      : TweenBase(seconds), set_(std::move(set)), curve_(tweeny::from(from).to(to).during(kUnits)) {}

 private:
  void Write(float share) override { set_(curve_.seek(share)); }

  std::function<void(int)> set_;
  tweeny::tween<int> curve_;
};

}  // namespace

TweenHandle TweenInt(std::function<int()> get, std::function<void(int)> set, int to, float seconds) {
  if (!get || !set) throw std::invalid_argument("TweenInt needs a read and a write callback");
  const int from = get();
  return TweenSystem::Get().Add(std::make_unique<IntTween>(std::move(set), from, to, seconds));
}

}  // namespace engine
