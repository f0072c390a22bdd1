#pragma once
// CoinBurst: the level-complete screen's coins. When the component is switched on (its screen opens)
// one coin for each item caught (as many as it has coins) bursts out of `from`, scatters for a moment
// and flies into `to`, the screen's money counter, one after the other; each arrival makes the
// counter's coin swell and settle. The coins are the component's child widgets.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

class CoinBurst final : public engine::Component {
 public:
  static constexpr float kScatterSeconds = 0.3f;
  static constexpr float kFlySeconds = 0.45f;
  static constexpr float kInterval = 0.09f;
  static constexpr float kPulseSeconds = 0.18f;

  // Designer-set.
  engine::Ref<engine::RectTransform> from;  // where the coins come out (the catch)
  engine::Ref<engine::RectTransform> to;    // where they go (the money counter's coin)
  float scatter = 170.0f;                   // canvas units the burst throws a coin

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { Stop(); }

  // Coins of this burst: all of them, and those that have reached the counter.
  int Launched() const { return _launched; }
  int Arrived() const;
  size_t CoinCount() const { return _coins.size(); }

 private:
  struct Coin {
    engine::RectTransform* rect = nullptr;
    engine::SceneObject* object = nullptr;
    engine::Vec2 throwTo{0.0f};
  };
  // The centre of a widget in this widget's own units, from its last layout.
  engine::Vec2 LocalCentre(const engine::RectTransform& rect) const;
  void Stop();

  std::vector<Coin> _coins;
  engine::RandomGenerator _random;
  engine::Vec2 _toSize{0.0f};
  int _launched = 0;
  float _time = 0.0f;
};
