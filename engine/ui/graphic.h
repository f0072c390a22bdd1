#pragma once
// Graphic: the base of widgets that draw (Image, Text). A raycast target takes part in the pointer
// hit test: the topmost one under the pointer decides which widget gets a press, so a panel or a
// cover blocks what lies under it.

#include <array>
#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_pass.h"

namespace engine {

class RectTransform;
class Sprite;

// Drawing on a canvas: canvas points in, UI pass units out.
class UiPainter {
 public:
  UiPainter(UiPass& pass, Vec2 center, float scale) : pass_(pass), center_(center), scale_(scale) {}
  Vec2 ToPass(Vec2 canvasPoint) const { return center_ + canvasPoint * scale_; }
  float Scale() const { return scale_; }
  UiPass& Pass() { return pass_; }

  // A rectangle, optionally with rounded corners (radius in canvas units), less what lies inside
  // `hidden` (in the pass's units, as OpaqueInside gives them; empty by default): for a shadow or a
  // border that an opaque rectangle is drawn over next, whose pixels there would be shaded only to be
  // covered.
  void Rect(Vec2 canvasMin, Vec2 canvasSize, const Color& color, float cornerRadius = 0.0f, const UiRect& hidden = {});
  // Where Rect, given an opaque colour, draws fully opaque pixels: the plain middle of its pieces,
  // without the rounded corners and the soft strips along the edges.
  UiRect OpaqueInside(Vec2 canvasMin, Vec2 canvasSize, float cornerRadius) const;
  // A plain shape of four canvas points in order around it (any slant).
  void Quad(const std::array<Vec2, 4>& canvasCorners, const Color& color);
  void Image(Vec2 canvasMin, Vec2 canvasSize, const std::shared_ptr<const Sprite>& sprite, const Color& tint);
  // Text with its first baseline at a canvas point.
  void Text(std::string_view text, Vec2 canvasBaseline, float size, const Color& color, TextAlign align);

 private:
  // A rectangle in the pass's units: corner, size, corner radius and the width of the soft strips.
  struct Shape {
    Vec2 p{0.0f}, s{0.0f};
    float r = 0.0f, strip = 0.0f;
  };
  Shape ShapeOf(Vec2 canvasMin, Vec2 canvasSize, float cornerRadius) const;

  UiPass& pass_;
  Vec2 center_;
  float scale_;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Draws the widget in its laid-out rectangle; tint multiplies every colour (press feedback).
  virtual void Paint(UiPainter& painter, const RectTransform& rect, const Color& tint) const = 0;
};

Color Multiply(const Color& a, const Color& b);

}  // namespace engine
