#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/platform/canvas_space.h"
#include "engine/platform/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

EventSystem& EventSystem::Get() {
  Engine& engine = Engine::Current();
  if (EventSystem* system = engine.FindSystem<EventSystem>()) return *system;
  return engine.AddSystem<EventSystem>();
}

EventSystem* EventSystem::Find() { return Engine::HasCurrent() ? Engine::Current().FindSystem<EventSystem>() : nullptr; }

// The painter stays with the render system: the engine's systems go together at its end, after the
// last frame, and the pass may already be gone by then.
EventSystem::~EventSystem() = default;

void EventSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
  const auto at = std::upper_bound(canvases_.begin(), canvases_.end(), canvas.sortOrder,
                                   [](int order, const Canvas* c) { return order < c->sortOrder; });
  canvases_.insert(at, &canvas);
  if (!painter_) {
    pass_ = &UiPass::Get();
    painter_ = pass_->AddPainter([this](UiPass& pass) { Paint(pass); });
  }
}

void EventSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

int EventSystem::AddClickObserver(ClickObserver observer) {
  const int id = nextObserver_++;
  observers_.push_back({id, std::move(observer)});
  return id;
}

void EventSystem::RemoveClickObserver(int id) {
  std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

void EventSystem::NotifyClick(Selectable& clicked) {
  for (size_t i = 0; i < observers_.size(); ++i) {
    if (observers_[i].call) observers_[i].call(clicked);
  }
}

Selectable* EventSystem::SelectableAt(Vec2 passPoint) {
  const Vec2 visible = Input::Get().Canvas().Size();
  const CanvasFit fit = Canvas::Fit(visible);
  for (size_t i = canvases_.size(); i-- > 0;) {
    Selectable* taker = nullptr;
    if (canvases_[i]->HitTest(fit.FromPass(passPoint), &taker)) return taker;  // the topmost canvas hit decides
  }
  return nullptr;
}

Vec2 EventSystem::WindowPointOf(const RectTransform& widget) {
  const Input& input = Input::Get();
  const CanvasFit fit = Canvas::Fit(input.Canvas().Size());
  const Vec2 center = widget.CanvasMin() + widget.CanvasSize() * 0.5f;
  return input.Canvas().ToWindow(fit.ToPass(center));
}

void EventSystem::ProcessInput() {
  // Widgets moved or resized by code last frame are laid out again, so everything that reads them
  // this frame, the hit test included, sees where they are drawn.
  for (size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->LayOutActive();
  Input& input = Input::Get();
  for (const PointerEvent& e : input.PointerEvents()) HandlePointer(static_cast<int>(e.phase), e.pointerId, e.canvas);
}

void EventSystem::HandlePointer(int phase, int64_t pointer, Vec2 passPoint) {
  Selectable* pressed = pressed_.Get();
  if (pressed && !pressed->IsInteractable()) {
    // It went away or stopped taking presses while held: the press is over, with no click.
    pressed->SetPressed(false, false);
    pressed_ = nullptr;
    pressed = nullptr;
  }
  switch (static_cast<PointerPhase>(phase)) {
    case PointerPhase::Down: {
      if (pressed) return;
      Selectable* target = SelectableAt(passPoint);
      if (!target) return;
      pressed_ = Ref<Selectable>(target);
      pressPointer_ = pointer;
      selected_ = Ref<SceneObject>(&target->Owner());
      target->SetPressed(true, true);
      return;
    }
    case PointerPhase::Move:
      if (pressed && pointer == pressPointer_) pressed->SetPressed(true, SelectableAt(passPoint) == pressed);
      return;
    case PointerPhase::Up: {
      if (!pressed || pointer != pressPointer_) return;
      const bool over = SelectableAt(passPoint) == pressed;
      pressed->SetPressed(false, false);
      pressed_ = nullptr;
      if (over) pressed->Click();
      return;
    }
  }
}

void EventSystem::Paint(UiPass& pass) {
  const Vec2 visible = CanvasSpace{RenderSystem::Get().ViewportSize()}.Size();
  const CanvasFit fit = Canvas::Fit(visible);
  for (size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->Paint(pass, fit);
}

}  // namespace engine
