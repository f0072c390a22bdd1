#pragma once
// HorizontalLayout: places the active children of its widget side by side, left to right in child
// order, `spacing` apart, the row centred on the widget (vertically on its middle). A child switched
// on or off moves the others at the next layout, so a bar shows only what is active, centred.

#include "engine/core/component.h"

namespace engine {

class HorizontalLayout final : public Component {
 public:
  float spacing = 20.0f;

  // Sets the children's anchored positions; the canvas calls it before laying them out.
  void Arrange() const;
};

}  // namespace engine
