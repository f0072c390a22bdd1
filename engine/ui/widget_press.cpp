/*
 * Finds a widget by name and presses it by queueing pointer events. The search walks the scene's
 * trees depth first and carries one best candidate by reference. The tap hit-tests the widget's
 * window point before anything is queued.
 */
#include "engine/ui/widget_press.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

bool NameMatches(const SceneObject& object, std::string_view name) {
  if (name.find('/') == std::string_view::npos) return object.Name() == name;
  const std::string path = object.Path();
  const std::string_view p(path);
  // The '/' before the match keeps names whole: "Panel/Close" fits "Menu/Panel/Close" but not
  // "Menu/SubPanel/Close".
  return p.size() >= name.size() + 1 && p.substr(p.size() - name.size()) == name &&
         p[p.size() - name.size() - 1] == '/';
}

void Search(const Transform& t, std::string_view name, Selectable*& best) {
  const SceneObject& object = t.Owner();
  if (!object.ActiveInHierarchy()) return;
  if (NameMatches(object, name)) {
    if (Selectable* s = object.GetComponent<Selectable>()) {
      // The first match stays unless it is not interactable and a later one is.
      if (!best || (!best->IsInteractable() && s->IsInteractable())) best = s;
    }
  }
  for (const Transform* child : t.Children()) Search(*child, name, best);
}

}  // namespace

Selectable* FindPressable(const Scene& scene, std::string_view name) {
  Selectable* best = nullptr;
  for (const Transform* root : scene.Roots()) Search(*root, name, best);
  return best;
}

bool QueueTap(Selectable& widget) {
  if (!widget.IsInteractable()) return false;
  RectTransform* rect = widget.GetComponent<RectTransform>();
  if (!rect) return false;
  EventSystem& events = EventSystem::Get();
  const Vec2 at = events.WindowPointOf(*rect);
  Input& input = Input::Get();
  // A cover or a panel over it would take the tap: then it cannot be pressed now.
  if (events.SelectableAt(input.Canvas().FromWindow(at)) != &widget) return false;
  // The hit test above takes canvas coordinates, but the queue takes the window point.
  input.PushPointer(PointerPhase::Down, kMousePointerId, at);
  input.PushPointer(PointerPhase::Up, kMousePointerId, at);
  return true;
}

}  // namespace engine
