#include "game/feedback/coin_burst.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(CoinBurst, 0) {
  type.Field("from", &CoinBurst::from);
  type.Field("to", &CoinBurst::to);
  type.Field("scatter", &CoinBurst::scatter);
}

namespace {
constexpr float kTurn = 6.2831853f;
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float EaseIn(float t) { return t * t; }
}  // namespace

void CoinBurst::OnCreate() {
  _coins.clear();
  const engine::Transform& t = GetTransform();
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    engine::SceneObject& child = t.GetChild(i).Owner();
    auto* rect = child.GetComponent<engine::RectTransform>();
    if (!rect) throw std::runtime_error(child.Path() + ": a coin of the burst needs a RectTransform");
    _coins.push_back({rect, &child});
  }
  if (_coins.empty()) throw std::runtime_error(Owner().Path() + ": CoinBurst has no coins");
  if (!from || !to) throw std::runtime_error(Owner().Path() + ": CoinBurst needs `from` and `to`");
  _toSize = to->sizeDelta;
}

void CoinBurst::OnEnable() {
  const UIManager* ui = UIManager::instance.Get();
  _launched = std::min(ui ? ui->CollectedItemCount() : 0, static_cast<int>(_coins.size()));
  _time = 0.0f;
  _random.InitState(static_cast<uint32_t>(_launched) + 1u);
  for (Coin& c : _coins) {
    const float angle = _random.Range(0.0f, kTurn);
    c.throwTo = engine::Vec2(std::cos(angle), std::sin(angle)) * scatter * _random.Range(0.5f, 1.0f);
    c.object->SetActive(false);
  }
  if (engine::RectTransform* target = to.Get()) target->SetSizeDelta(_toSize);
}

engine::Vec2 CoinBurst::LocalCentre(const engine::RectTransform& rect) const {
  const auto* own = GetComponent<engine::RectTransform>();
  const engine::Vec2 centre = rect.CanvasMin() + rect.CanvasSize() * 0.5f;
  if (!own) return centre;
  const engine::Vec2 ownCentre = own->CanvasMin() + own->CanvasSize() * 0.5f;
  const engine::Vec2 scale = glm::max(own->CanvasScale(), engine::Vec2(1e-6f));
  return (centre - ownCentre) / scale;
}

int CoinBurst::Arrived() const {
  if (_launched == 0) return 0;
  const float trip = kScatterSeconds + kFlySeconds;
  const int arrived = static_cast<int>(std::floor((_time - trip) / kInterval)) + 1;
  return std::clamp(arrived, 0, _launched);
}

void CoinBurst::Stop() {
  for (Coin& c : _coins) c.object->SetActive(false);
  if (engine::RectTransform* target = to.Get()) target->SetSizeDelta(_toSize);
}

void CoinBurst::OnFrame() {
  if (_launched == 0) return;
  const float trip = kScatterSeconds + kFlySeconds;
  const float last = trip + kInterval * static_cast<float>(_launched - 1) + kPulseSeconds;
  if (_time > last) return;
  // The first frame after the screen opens lays the widgets out; the coins leave from there.
  const bool laidOut = _time > 0.0f;
  _time += engine::Time::DeltaTime();
  if (_time > last) return Stop();
  if (!laidOut) return;
  const engine::Vec2 start = LocalCentre(*from);
  const engine::Vec2 end = LocalCentre(*to);
  for (int i = 0; i < _launched; ++i) {
    Coin& c = _coins[static_cast<size_t>(i)];
    const float t = _time - kInterval * static_cast<float>(i);
    const bool flying = t >= 0.0f && t < trip;
    c.object->SetActive(flying);
    if (!flying) continue;
    const engine::Vec2 thrown = start + c.throwTo;
    engine::Vec2 at;
    if (t < kScatterSeconds) {
      at = start + c.throwTo * EaseOut(t / kScatterSeconds);
    } else {
      const float f = EaseIn((t - kScatterSeconds) / kFlySeconds);
      at = thrown + (end - thrown) * f;
    }
    c.rect->SetAnchoredPosition(at);
  }
  // The counter's coin swells at each arrival and settles before the next.
  float swell = 0.0f;
  for (int i = 0; i < _launched; ++i) {
    const float since = _time - kInterval * static_cast<float>(i) - trip;
    if (since >= 0.0f && since < kPulseSeconds) swell = std::max(swell, std::sin(since / kPulseSeconds * 3.1415927f));
  }
  if (engine::RectTransform* target = to.Get()) target->SetSizeDelta(_toSize * (1.0f + 0.25f * swell));
}
