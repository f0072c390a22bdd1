/*
 * Slides two groups of menu buttons and one of two panels over successive frames, between places
 * recorded in OnCreate. Each Start or Remove method sets the panel's starting place and puts two
 * steps into UpdatePhase, the buttons' and then the panel's. OnFrame raises that list, and the
 * panel step alone decides when the motion is over: on arrival it clears the list, which ends the
 * button slide too. OnCreate must have run first, since the other methods use its recorded places
 * and rely on its check that both panels are set.
 */
#include "game/ui/main_buttons_mover.h"

#include <stdexcept>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(MainButtonsMover, 0) {
  type.Field("shopPanel", &MainButtonsMover::shopPanel);
  type.Field("shopPanelLock", &MainButtonsMover::shopPanelLock);
  type.Field("settingsPanel", &MainButtonsMover::settingsPanel);
  type.Field("settingsPanelLock", &MainButtonsMover::settingsPanelLock);
  type.Field("_moveToRight", &MainButtonsMover::_moveToRight);
  type.Field("_moveToLeft", &MainButtonsMover::_moveToLeft);
  type.Operation("StartButtonMovements", &MainButtonsMover::StartButtonMovements);
  type.Operation("RemoveButtonMovements", &MainButtonsMover::RemoveButtonMovements);
  type.Operation("StartSettingsPanelMovements", &MainButtonsMover::StartSettingsPanelMovements);
  type.Operation("RemoveSettingsPanelMovements", &MainButtonsMover::RemoveSettingsPanelMovements);
}

namespace {

engine::SceneObject& Need(const engine::Ref<engine::SceneObject>& ref, const engine::SceneObject& owner, const char* field) {
  engine::SceneObject* o = ref.Get();
  if (!o) throw std::runtime_error(owner.Path() + ": MainButtonsMover." + field + " is not set");
  return *o;
}

engine::Selectable& SelectableOf(engine::SceneObject& button) {
  engine::Selectable* s = button.GetComponent<engine::Selectable>();
  if (!s) throw std::runtime_error(button.Path() + ": a menu button that MainButtonsMover slides needs a Button");
  return *s;
}

}  // namespace

// Goes from canvas to world to the parent's local space, because the slide sets local positions.
// With no canvas above the mover the point is taken as a world point, and a button without a
// parent uses that world point directly.
engine::Vec3 MainButtonsMover::TargetFor(const engine::SceneObject& button, const engine::Vec3& canvasPoint) const {
  const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
  const engine::Vec3 world = canvas ? canvas->GetTransform().TransformPoint(canvasPoint) : canvasPoint;
  const engine::Transform* parent = button.GetTransform().Parent();
  engine::Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  // The button keeps its own depth, so the slide changes only x and y.
  local.z = button.GetTransform().LocalPosition().z;
  return local;
}

// Must run while the buttons and panels stand at their layout places: the local positions found
// here become the places that later motions return to.
void MainButtonsMover::OnCreate() {
  // 1-2: the targets, as canvas points.
  const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
  const engine::Vec3 world = GetTransform().Position();
  const engine::Vec3 own = canvas ? engine::Vec3(canvas->WorldToCanvas(world), 0.0f) : world;
  rightEndPos = own + engine::Vec3(500.0f, 0.0f, 0.0f);
  // Mirrored about the canvas's x = 0, not about the mover: with the mover at x = 100, the right
  // target is x = 600 and the left one x = -600.
  leftEndPos = engine::Vec3(-rightEndPos.x, rightEndPos.y, rightEndPos.z);
  // 3: where each button sits now, and its targets in its own parent's space.
  _moveRightFirstPoses.clear();
  _moveLeftFirstPoses.clear();
  _moveRightTargets.clear();
  _moveLeftTargets.clear();
  for (const auto& ref : _moveToRight) {
    engine::SceneObject& b = Need(ref, Owner(), "_moveToRight");
    (void)SelectableOf(b);
    // Pushed in list order, so index i means the same button in _moveToRight, in its first poses
    // and in its targets; MoveButtons depends on that.
    _moveRightFirstPoses.push_back(b.GetTransform().LocalPosition());
    _moveRightTargets.push_back(TargetFor(b, rightEndPos));
  }
  for (const auto& ref : _moveToLeft) {
    engine::SceneObject& b = Need(ref, Owner(), "_moveToLeft");
    (void)SelectableOf(b);
    _moveLeftFirstPoses.push_back(b.GetTransform().LocalPosition());
    _moveLeftTargets.push_back(TargetFor(b, leftEndPos));
  }
  // 4-5: the panels' open places and their places below.
  _shopPanelFirstPos = Need(shopPanel, Owner(), "shopPanel").GetTransform().LocalPosition();
  _shopPanelEndPos = _shopPanelFirstPos - engine::Vec3(0.0f, kHatsPanelDrop, 0.0f);
  _settingsPanelFirstPos = Need(settingsPanel, Owner(), "settingsPanel").GetTransform().LocalPosition();
  _settingsPanelEndPos = _settingsPanelFirstPos - engine::Vec3(0.0f, kSettingsPanelDrop, 0.0f);
}

void MainButtonsMover::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void MainButtonsMover::SetButtonsInteractable(bool interactable) {
  for (const auto& ref : _moveToRight) {
    if (engine::SceneObject* b = ref.Get()) SelectableOf(*b).SetInteractable(interactable);
  }
  for (const auto& ref : _moveToLeft) {
    if (engine::SceneObject* b = ref.Get()) SelectableOf(*b).SetInteractable(interactable);
  }
}

void MainButtonsMover::StartButtonMovements() {
  SetButtonsInteractable(false);
  engine::SceneObject& panel = *shopPanel;
  // Moved below before it is activated, so the panel does not appear at its open place first.
  panel.GetTransform().SetLocalPosition(_shopPanelEndPos);
  panel.SetActive(true);
  // Replace has to come before Append: the pair takes over from a motion still in the list, and
  // the other order would lose the panel step.
  UpdatePhase.Replace(this, &MainButtonsMover::MoveButtonsAway);
  UpdatePhase.Append(this, &MainButtonsMover::MoveHatsPanelUp);
}

void MainButtonsMover::RemoveButtonMovements() {
  // The buttons take presses again when the panel is down (MoveHatsPanelDown).
  shopPanel->GetTransform().SetLocalPosition(_shopPanelFirstPos);
  // The lock is optional, unlike the panel, which OnCreate insists on. It comes on as closing
  // starts and goes off once the panel has risen again.
  if (engine::SceneObject* lock = shopPanelLock.Get()) lock->SetActive(true);
  UpdatePhase.Replace(this, &MainButtonsMover::MoveButtonsClose);
  UpdatePhase.Append(this, &MainButtonsMover::MoveHatsPanelDown);
}

void MainButtonsMover::StartSettingsPanelMovements() {
  SetButtonsInteractable(false);
  engine::SceneObject& panel = *settingsPanel;
  panel.GetTransform().SetLocalPosition(_settingsPanelEndPos);
  panel.SetActive(true);
  UpdatePhase.Replace(this, &MainButtonsMover::MoveButtonsAway);
  UpdatePhase.Append(this, &MainButtonsMover::MoveSettingsPanelUp);
}

void MainButtonsMover::RemoveSettingsPanelMovements() {
  if (engine::SceneObject* lock = settingsPanelLock.Get()) lock->SetActive(true);
  // Starting from the open place makes the closing cover the full drop, even when the panel was
  // still on its way up.
  settingsPanel->GetTransform().SetLocalPosition(_settingsPanelFirstPos);
  UpdatePhase.Replace(this, &MainButtonsMover::MoveButtonsClose);
  UpdatePhase.Append(this, &MainButtonsMover::MoveSettingsPanelDown);
}

// The step is the distance for this frame and is the same for each button, so one with a shorter
// way arrives earlier and waits there; MoveTowards does not pass its goal.
void MainButtonsMover::MoveButtons(float step, bool away) {
  for (size_t i = 0; i < _moveToRight.size() && i < _moveRightTargets.size(); ++i) {
    if (engine::SceneObject* b = _moveToRight[i].Get()) {
      engine::Transform& t = b->GetTransform();
      t.SetLocalPosition(engine::MoveTowards(t.LocalPosition(), away ? _moveRightTargets[i] : _moveRightFirstPoses[i], step));
    }
  }
  for (size_t i = 0; i < _moveToLeft.size() && i < _moveLeftTargets.size(); ++i) {
    if (engine::SceneObject* b = _moveToLeft[i].Get()) {
      engine::Transform& t = b->GetTransform();
      t.SetLocalPosition(engine::MoveTowards(t.LocalPosition(), away ? _moveLeftTargets[i] : _moveLeftFirstPoses[i], step));
    }
  }
}

// Scaled by the frame time to keep the speed independent of the frame rate: a frame of 0.02 s
// gives a step of 14 units.
void MainButtonsMover::MoveButtonsAway() { MoveButtons(kButtonSpeed * engine::Time::DeltaTime(), true); }
void MainButtonsMover::MoveButtonsClose() { MoveButtons(kButtonSpeed * engine::Time::DeltaTime(), false); }

bool MainButtonsMover::MovePanel(engine::SceneObject& panel, const engine::Vec3& target, float speed) {
  engine::Transform& t = panel.GetTransform();
  t.SetLocalPosition(engine::MoveTowards(t.LocalPosition(), target, speed * engine::Time::DeltaTime()));
  // Measured after the move, so arrival counts in the same frame. The panel is not snapped to the
  // target and may rest just under 1 unit away.
  return glm::distance(t.LocalPosition(), target) < kArrived;
}

void MainButtonsMover::MoveHatsPanelUp() {
  if (!MovePanel(*shopPanel, _shopPanelFirstPos, kHatsPanelSpeed)) return;
  // This stops the buttons wherever they are: the 700-unit rise at 900 per second takes about 0.78
  // s, in which a button covers roughly 545 units.
  UpdatePhase.Clear();
  if (engine::SceneObject* lock = shopPanelLock.Get()) lock->SetActive(false);
}

void MainButtonsMover::MoveHatsPanelDown() {
  if (!MovePanel(*shopPanel, _shopPanelEndPos, kHatsPanelSpeed)) return;
  UpdatePhase.Clear();
  shopPanel->SetActive(false);
  SetButtonsInteractable(true);
  // A missing screen manager or start button is passed over, as the menu buttons already work
  // again by this point.
  if (UIManager* ui = UIManager::instance.Get(); ui && ui->startButton) ui->startButton->SetActive(true);
}

// The 800 units at 1500 per second take about 0.53 s, so the buttons get a shorter slide here,
// roughly 373 units.
void MainButtonsMover::MoveSettingsPanelUp() {
  if (!MovePanel(*settingsPanel, _settingsPanelFirstPos, kSettingsPanelSpeed)) return;
  UpdatePhase.Clear();
  if (engine::SceneObject* lock = settingsPanelLock.Get()) lock->SetActive(false);
}

void MainButtonsMover::MoveSettingsPanelDown() {
  if (!MovePanel(*settingsPanel, _settingsPanelEndPos, kSettingsPanelSpeed)) return;
  UpdatePhase.Clear();
  settingsPanel->SetActive(false);
  SetButtonsInteractable(true);
  if (UIManager* ui = UIManager::instance.Get(); ui && ui->startButton) ui->startButton->SetActive(true);
}
