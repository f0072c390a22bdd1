#include "game/feedback/confetti.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"

KELTRONA_REGISTER_COMPONENT(Confetti, 0) {
  type.Field("colors", &Confetti::colors);
  type.Field("fallSpeed", &Confetti::fallSpeed);
  type.Field("sway", &Confetti::sway);
  type.Field("spread", &Confetti::spread);
  type.Field("tumble", &Confetti::tumble);
  type.Field("seed", &Confetti::seed);
  type.Field("color", &Confetti::color);
}

namespace {
constexpr float kTurn = 6.2831853f;
// The canvas's reference height: the pieces start above its top and end below its bottom.
constexpr float kScreenHalfHeight = 960.0f;
constexpr float kScreenHalfWidth = 540.0f;
// Where the light comes from (toward the viewer, from the upper left), and how dark a face turned
// edge-on to it gets; the back of the paper is a little darker than its front.
const engine::Vec3 kLight = glm::normalize(engine::Vec3(-0.35f, 0.55f, 0.75f));
constexpr float kShadeLow = 0.5f;
constexpr float kBackShade = 0.8f;
}  // namespace

void Confetti::OnCreate() {
  _pieces.clear();
  const engine::Transform& t = GetTransform();
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    engine::SceneObject& child = t.GetChild(i).Owner();
    auto* rect = child.GetComponent<engine::RectTransform>();
    if (!rect) throw std::runtime_error(child.Path() + ": a confetti piece needs a RectTransform");
    Piece piece;
    piece.rect = rect;
    piece.size = rect->sizeDelta;
    _pieces.push_back(piece);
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
    // It flips over about a line across the slip (so it shows its edge twice a turn) while that line
    // swings round more slowly in the screen's plane, as falling paper does.
    const float across = _random.Range(0.0f, kTurn);
    p.axis = glm::normalize(engine::Vec3(std::cos(across), std::sin(across), _random.Range(-0.3f, 0.3f)));
    p.spin = kTurn * tumble * _random.Range(0.7f, 1.3f) * (_random.Range(0, 2) == 0 ? -1.0f : 1.0f);
    p.turn = _random.Range(0.0f, kTurn);
    p.twirl = kTurn * tumble * _random.Range(0.25f, 0.55f) * (_random.Range(0, 2) == 0 ? -1.0f : 1.0f);
    p.heading = _random.Range(0.0f, kTurn);
    p.color = colors.empty() ? engine::Color::White() : colors[static_cast<size_t>(_random.Range(0, static_cast<int>(colors.size())))];
    Place(p, 0.0f);
  }
}

void Confetti::Place(Piece& p, float t) const {
  const float falling = std::max(t - p.delay, 0.0f);
  const float y = p.start.y - p.speed * falling;
  const float x = p.start.x + sway * std::sin(p.swayPhase + p.swayRate * falling);
  // The pieces are drawn from their anchored positions (Corners); their Transforms follow at the
  // next layout, so no piece climbs its parents to lay itself out now, each frame.
  p.rect->anchoredPosition = engine::Vec2(x, y);
  p.pose = glm::angleAxis(p.heading + p.twirl * falling, engine::Vec3(0.0f, 0.0f, 1.0f)) * glm::angleAxis(p.turn + p.spin * falling, p.axis);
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

std::array<engine::Vec2, 4> Confetti::Corners(size_t piece) const {
  const Piece& p = _pieces[piece];
  const engine::Vec2 at = p.rect->anchoredPosition;
  const engine::Vec2 half = p.size * 0.5f;
  // The slip turned in space and seen straight on: its corners' x and y.
  const engine::Vec3 across = p.pose * engine::Vec3(half.x, 0.0f, 0.0f);
  const engine::Vec3 along = p.pose * engine::Vec3(0.0f, half.y, 0.0f);
  const engine::Vec2 a(across), b(along);
  return {at - a - b, at + a - b, at + a + b, at - a + b};
}

engine::Color Confetti::Shade(size_t piece) const {
  const Piece& p = _pieces[piece];
  const engine::Vec3 normal = p.pose * engine::Vec3(0.0f, 0.0f, 1.0f);
  float light = kShadeLow + (1.0f - kShadeLow) * std::abs(glm::dot(normal, kLight));
  if (normal.z < 0.0f) light *= kBackShade;
  return engine::Color(p.color.r * light, p.color.g * light, p.color.b * light, p.color.a);
}

void Confetti::Paint(engine::UiPainter& painter, const engine::RectTransform& rect, const engine::Color& tint) const {
  const engine::Vec2 centre = rect.CanvasMin() + rect.CanvasSize() * 0.5f;
  for (size_t i = 0; i < _pieces.size(); ++i) {
    std::array<engine::Vec2, 4> corners = Corners(i);
    for (engine::Vec2& c : corners) c += centre;
    painter.Quad(corners, engine::Multiply(engine::Multiply(Shade(i), color), tint));
  }
}
