#pragma once
// Text: a label drawn in DejaVu Sans inside the widget's rectangle. `text` is what the player reads
// (and what tests read). Lines break at '\n' only. A shadow under the glyphs keeps a label legible
// over a bright sea.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Text final : public Graphic {
 public:
  std::string text;
  float fontSize = 48.0f;             // canvas units, ascent to descent
  std::string alignment = "center";   // "left", "center" or "right"
  std::string verticalAlignment = "middle";  // "top", "middle" or "bottom"
  Color shadowColor = Color::Clear();
  Vec2 shadowOffset{0.0f, -4.0f};

  Text() { raycastTarget = false; }

  // Replaces the text, reusing the string's storage (no allocation while it fits).
  void SetText(std::string_view value) { text.assign(value); }
  const std::string& GetText() const { return text; }

  // std::invalid_argument for a word that is not an alignment.
  TextAlign Align() const;
  int VerticalAlign() const;  // 1 top, 0 middle, -1 bottom

  void OnCreate() override;
  void Paint(UiPainter& painter, const RectTransform& rect, const Color& tint) const override;

 private:
  TextAlign align_ = TextAlign::Center;
  int vertical_ = 0;
};

}  // namespace engine
