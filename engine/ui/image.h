#pragma once
// Image: a sprite or a plain colour filling the widget's rectangle. Rounded corners, a border and a
// drop shadow give panels and buttons a finished look without any image files.

#include "engine/data/asset.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  Asset<Sprite> sprite;            // none: a plain colour
  float cornerRadius = 0.0f;       // canvas units; rounds a plain colour
  Color borderColor = Color::Clear();
  float borderWidth = 0.0f;        // canvas units, inside the rectangle
  Color shadowColor = Color::Clear();
  Vec2 shadowOffset{0.0f, -10.0f};  // canvas units
  bool preserveAspect = false;     // a sprite keeps its proportions, centred in the rectangle

  void Paint(UiPainter& painter, const RectTransform& rect, const Color& tint) const override;
};

}  // namespace engine
