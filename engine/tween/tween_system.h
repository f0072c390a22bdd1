#pragma once
// TweenSystem: the engine service that runs tweens, once per frame after the frame hooks (scaled
// time). Tweens made during a tick first move at the next one.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace engine {
namespace detail {
class TweenBase;
}

class TweenSystem final : public EngineSystem {
 public:
  // The current engine's tweens, added on first use.
  static TweenSystem& Get();

  TweenSystem();
  ~TweenSystem() override;

  void AfterFrame(float delta) override;

  TweenHandle Add(std::unique_ptr<detail::TweenBase> tween);
  // The live tween with this id, or null.
  detail::TweenBase* Find(uint64_t id) const;
  size_t ActiveCount() const;

 private:
  std::vector<std::unique_ptr<detail::TweenBase>> running_;
  std::vector<std::unique_ptr<detail::TweenBase>> started_;  // made since the last tick began
  uint64_t nextId_ = 1;
};

}  // namespace engine
