#pragma once
// EventSystem: the engine service behind the canvases. In the input stage it lays out the active
// widgets and hands the frame's pointer events to them: a press goes to the selectable under the
// topmost raycast target (in draw order) if that selectable is interactable, and clicks it when it
// is released still over it. The last widget pressed is the selected object. At every render it
// draws the canvases through the UI pass, lowest sortOrder first.
//
// One pointer holds a press at a time; other fingers are ignored until it is released.

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

class Canvas;
class Selectable;
class RectTransform;
class UiPass;

class EventSystem final : public EngineSystem {
 public:
  // The current engine's event system, added on first use.
  static EventSystem& Get();
  static EventSystem* Find();
  ~EventSystem() override;

  // The object of the last widget that took a press (null before any, or once it is destroyed).
  SceneObject* SelectedObject() const { return selected_.Get(); }
  void SetSelectedObject(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

  // The selectable that would take a press at a point of the UI pass (its units: canvas_space.h),
  // searching the canvases from the top one down; null when none would.
  Selectable* SelectableAt(Vec2 passPoint);
  // The centre of a widget in window points, for pressing it through the pointer path (presses,
  // the autoplay bot, tests).
  Vec2 WindowPointOf(const RectTransform& widget);

  // Called for every click, before the widget acts (the game's trace listens here).
  using ClickObserver = std::function<void(Selectable&)>;
  int AddClickObserver(ClickObserver observer);
  void RemoveClickObserver(int id);
  void NotifyClick(Selectable& clicked);

  // Canvases list themselves while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }

  void ProcessInput() override;
  void Paint(UiPass& pass);

 private:
  void HandlePointer(int phase, int64_t pointer, Vec2 passPoint);

  std::vector<Canvas*> canvases_;  // by sortOrder, then by when they were enabled
  Ref<SceneObject> selected_;
  Ref<Selectable> pressed_;
  int64_t pressPointer_ = 0;
  struct Observer {
    int id;
    ClickObserver call;
  };
  std::vector<Observer> observers_;
  int nextObserver_ = 1;
  int painter_ = 0;
  UiPass* pass_ = nullptr;
};

}  // namespace engine
