#pragma once
// Confetti: the win moment's shower of paper over the level-complete screen. Each child is a piece
// (its rectangle's size is the paper's); when the component is switched on (its screen opens) every
// piece starts above the screen at a place, colour and flutter of its own and falls with drag and
// swaying until it leaves the screen. On the way each tumbles about an axis of its own: drawn as the
// slip of paper seen turning, it narrows to its edge and widens again, its corners swing round, and
// its face darkens and brightens as it turns from the light, its back a shade darker than its front.
// A generator of its own, seeded, draws the pieces, so the shower never disturbs the game's draws and
// repeats from run to run.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"

namespace engine {
class RectTransform;
}  // namespace engine

class Confetti final : public engine::Graphic {
 public:
  // Designer-set.
  std::vector<engine::Color> colors;  // a piece takes one at random; none: white
  float fallSpeed = 420.0f;           // canvas units a second at which drag holds the fall
  float sway = 90.0f;                 // canvas units left and right of a piece's line
  float spread = 1.2f;                // seconds over which the pieces come in
  float tumble = 1.1f;                // turns a second, on average, about each piece's own axis
  int32_t seed = 7;

  Confetti() { raycastTarget = false; }
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void Paint(engine::UiPainter& painter, const engine::RectTransform& rect, const engine::Color& tint) const override;

  // Pieces still on their way down.
  int Falling() const;
  size_t PieceCount() const { return _pieces.size(); }
  // A piece as drawn now: its corners (canvas units, from the shower's centre) and its shaded colour.
  std::array<engine::Vec2, 4> Corners(size_t piece) const;
  engine::Color Shade(size_t piece) const;
  engine::Color PaperColor(size_t piece) const { return _pieces[piece].color; }

 private:
  struct Piece {
    engine::RectTransform* rect = nullptr;
    engine::Vec2 size{0.0f};
    engine::Vec2 start{0.0f};
    engine::Color color = engine::Color::White();
    float delay = 0.0f;
    float speed = 0.0f;
    float swayPhase = 0.0f;
    float swayRate = 0.0f;
    engine::Vec3 axis{1.0f, 0.0f, 0.0f};  // what it flips over about, in its own plane
    float spin = 0.0f;                    // radians a second of the flip
    float turn = 0.0f;                    // radians of the flip at its start
    float twirl = 0.0f;                   // radians a second it turns in the screen's plane
    float heading = 0.0f;                 // radians of that turn at its start
    engine::Quat pose{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void Place(Piece& piece, float t) const;

  std::vector<Piece> _pieces;
  engine::RandomGenerator _random;
  float _time = 0.0f;
  float _bottom = 0.0f;
};
