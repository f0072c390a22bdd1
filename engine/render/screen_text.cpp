/*
 * Sends a label to the UI pass once per late frame, reading its fields afresh so changes show at
 * once.
 */
#include "engine/render/screen_text.h"

#include <stdexcept>

#include "engine/data/registry.h"
#include "engine/platform/canvas_space.h"
#include "engine/render/render_system.h"

namespace engine {

KELTRONA_REGISTER_COMPONENT(ScreenText, 0) {
  type.Field("text", &ScreenText::text);
  type.Field("anchor", &ScreenText::anchor);
  type.Field("offset", &ScreenText::offset);
  type.Field("size", &ScreenText::size);
  type.Field("color", &ScreenText::color);
  type.Field("alignment", &ScreenText::alignment).OneOf({"left", "center", "right"});
}

TextAlign ScreenText::Align() const {
  if (alignment == "left") return TextAlign::Left;
  if (alignment == "center") return TextAlign::Center;
  if (alignment == "right") return TextAlign::Right;
  throw std::invalid_argument("alignment '" + alignment + "' is not left, center or right");
}

// Only the anchor scales with the canvas: on 1080 x 1920, anchor (0.5, 0.5) with offset (0, -100)
// gives (540, 860).
Vec2 ScreenText::CanvasPosition() const {
  const Vec2 canvas = CanvasSpace{RenderSystem::Get().ViewportSize()}.Size();
  return anchor * canvas + offset;
}

// Called only for its exception, so a wrong word fails at creation.
void ScreenText::OnCreate() { (void)Align(); }

void ScreenText::OnLateFrame() { UiPass::Get().DrawText(text, CanvasPosition(), size, color, Align()); }

}  // namespace engine
