#include "game/feedback/confetti.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

KELTRONA_REGISTER_COMPONENT(Confetti, 0) {
  type.Field("colors", &Confetti::colors);
  type.Field("fallSpeed", &Confetti::fallSpeed);
  type.Field("sway", &Confetti::sway);
  type.Field("spread", &Confetti::spread);
  type.Field("seed", &Confetti::seed);
}

namespace {
constexpr float kTurn = 6.2831853f;
// The canvas's reference height: the pieces start above its top and end below its bottom.
constexpr float kScreenHalfHeight = 960.0f;
constexpr float kScreenHalfWidth = 540.0f;
}  // namespace

void Confetti::OnCreate() {
  _pieces.clear();
  const engine::Transform& t = GetTransform();
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    engine::SceneObject& child = t.GetChild(i).Owner();
    auto* rect = child.GetComponent<engine::RectTransform>();
    auto* image = child.GetComponent<engine::Image>();
    if (!rect || !image) throw std::runtime_error(child.Path() + ": a confetti piece needs a RectTransform and an Image");
    _pieces.push_back({rect, image, rect->sizeDelta});
  }
  if (_pieces.empty()) throw std::runtime_error(Owner().Path() + ": Confetti has no pieces");
  if (fallSpeed <= 0.0f) throw std::runtime_error(Owner().Path() + ": Confetti.fallSpeed must be above 0");
}

void Confetti::OnEnable() {
  _random.InitState(static_cast<uint32_t>(seed));
  _time = 0.0f;
  _bottom = -kScreenHalfHeight - 60.0f;
  for (Piece& p : _pieces) {
    p.start = engine::Vec2(_random.Range(-kScreenHalfWidth, kScreenHalfWidth), kScreenHalfHeight + _random.Range(40.0f, 260.0f));
    p.delay = _random.Range(0.0f, std::max(spread, 0.0f));
    p.speed = fallSpeed * _random.Range(0.7f, 1.2f);
    p.swayPhase = _random.Range(0.0f, kTurn);
    p.swayRate = _random.Range(1.2f, 2.6f);
    p.turnRate = _random.Range(2.0f, 6.0f);
    if (!colors.empty()) p.image->color = colors[static_cast<size_t>(_random.Range(0, static_cast<int>(colors.size())))];
    Place(p, 0.0f);
  }
}

void Confetti::Place(Piece& p, float t) const {
  const float falling = std::max(t - p.delay, 0.0f);
  const float y = p.start.y - p.speed * falling;
  const float x = p.start.x + sway * std::sin(p.swayPhase + p.swayRate * falling);
  p.rect->SetAnchoredPosition(engine::Vec2(x, y));
  // Turning over: the piece shows its edge twice a turn, never less than a sliver.
  const float face = std::max(std::abs(std::cos(p.turnRate * falling)), 0.15f);
  p.rect->SetSizeDelta(engine::Vec2(p.size.x, p.size.y * face));
}

void Confetti::OnFrame() {
  if (Falling() == 0) return;
  _time += engine::Time::DeltaTime();
  for (Piece& p : _pieces) Place(p, _time);
}

int Confetti::Falling() const {
  int falling = 0;
  for (const Piece& p : _pieces) {
    if (p.start.y - p.speed * std::max(_time - p.delay, 0.0f) > _bottom) ++falling;
  }
  return falling;
}
