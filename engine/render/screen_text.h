#pragma once
// ScreenText: a text label on the screen, drawn through the UI pass every frame while enabled. Its
// place is an anchor on the canvas (0..1 of its width and height) plus an offset in canvas units;
// the offset's y is the baseline of the first line.

#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_pass.h"

namespace engine {

class ScreenText final : public Component {
 public:
  std::string text;
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{0.0f};
  float size = 64.0f;
  Color color = Color::White();
  std::string alignment = "center";  // "left", "center" or "right"

  // The alignment as the UI pass takes it; std::invalid_argument for a word that is not one.
  TextAlign Align() const;
  // Where the label's baseline starts on the canvas.
  Vec2 CanvasPosition() const;

  void OnCreate() override;
  void OnLateFrame() override;
};

}  // namespace engine
