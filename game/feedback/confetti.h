#pragma once
// Confetti: the win moment's shower of paper over the level-complete screen. Each child widget is a
// piece; when the component is switched on (its screen opens) every piece starts above the screen at
// a place, colour and flutter of its own and falls with drag, swaying and turning over (its height
// follows the cosine of its turn), until it leaves the screen. A generator of its own, seeded, draws
// the pieces, so the shower never disturbs the game's draws and repeats from run to run.

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class Confetti final : public engine::Component {
 public:
  // Designer-set.
  std::vector<engine::Color> colors;  // a piece takes one at random; none: the pieces keep theirs
  float fallSpeed = 420.0f;           // canvas units a second at which drag holds the fall
  float sway = 90.0f;                 // canvas units left and right of a piece's line
  float spread = 1.2f;                // seconds over which the pieces come in
  int32_t seed = 7;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

  // Pieces still on their way down.
  int Falling() const;
  size_t PieceCount() const { return _pieces.size(); }

 private:
  struct Piece {
    engine::RectTransform* rect = nullptr;
    engine::Image* image = nullptr;
    engine::Vec2 size{0.0f};
    engine::Vec2 start{0.0f};
    float delay = 0.0f;
    float speed = 0.0f;
    float swayPhase = 0.0f;
    float swayRate = 0.0f;
    float turnRate = 0.0f;
  };
  void Place(Piece& piece, float t) const;

  std::vector<Piece> _pieces;
  engine::RandomGenerator _random;
  float _time = 0.0f;
  float _bottom = 0.0f;
};
