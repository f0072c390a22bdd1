#pragma once
// A canvas built in code on a headless engine, and presses through the real pointer path.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

namespace ui_test {

class UiFixture {
 public:
  UiFixture() {
    engine::Input::Get().SetWindowSize(engine::Vec2(540, 960));
    canvasObject = &h.Make("Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
  }

  // A widget with a rectangle (and an image when asked) under a parent (the canvas by default).
  engine::SceneObject& Widget(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                              engine::SceneObject* parent = nullptr, bool image = true) {
    engine::SceneObject& o = h.Make(name, parent ? parent : canvasObject);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    if (image) o.AddComponent<engine::Image>();
    return o;
  }
  engine::Button& ButtonAt(const std::string& name, engine::Vec2 position, engine::Vec2 size, int* clicks,
                           engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = Widget(name, position, size, parent);
    auto& button = o.AddComponent<engine::Button>();
    button.OnClick.Append([clicks] { ++*clicks; });
    return button;
  }

  // Canvas points (origin at the centre) to window points of the 540 x 960 window.
  static engine::Vec2 Window(engine::Vec2 canvasPoint) {
    return engine::Vec2((canvasPoint.x + 540.0f) * 0.5f, 960.0f - (canvasPoint.y + 960.0f) * 0.5f);
  }
  void Pointer(engine::PointerPhase phase, engine::Vec2 canvasPoint, int64_t id = engine::kMousePointerId) {
    engine::Input::Get().PushPointer(phase, id, Window(canvasPoint));
  }
  // Down and up at one point, one frame each.
  void Tap(engine::Vec2 canvasPoint) {
    Pointer(engine::PointerPhase::Down, canvasPoint);
    h.Step();
    Pointer(engine::PointerPhase::Up, canvasPoint);
    h.Step();
  }

  testing_support::Harness h;
  engine::SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_test
