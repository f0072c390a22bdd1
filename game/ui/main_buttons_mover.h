#pragma once
// MainButtonsMover: the menu's motions. Opening the hats or the settings panel slides the menu
// buttons away (right and left) while the panel rises from below into its place; closing reverses
// both and brings the start button back once the panel is down. The menu buttons take no presses
// from the start of an opening until the closing panel has arrived, so no second panel can open
// over a first one that is still on its way.
//
// Every position here is in canvas units: each button's target is the same canvas point (the
// mover's own place on the canvas, 500 to the right, or that point mirrored) expressed in the
// button's parent's space, so the buttons slide the same way on every window size.

#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/component.h"

class MainButtonsMover : public engine::Component {
 public:
  static constexpr float kButtonSpeed = 700.0f;
  static constexpr float kHatsPanelSpeed = 900.0f;
  static constexpr float kSettingsPanelSpeed = 1500.0f;
  static constexpr float kHatsPanelDrop = 700.0f;
  static constexpr float kSettingsPanelDrop = 800.0f;
  static constexpr float kArrived = 1.0f;

  // Designer-set.
  engine::Ref<engine::SceneObject> shopPanel;
  engine::Ref<engine::SceneObject> shopPanelLock;
  engine::Ref<engine::SceneObject> settingsPanel;
  engine::Ref<engine::SceneObject> settingsPanelLock;
  std::vector<engine::Ref<engine::SceneObject>> _moveToRight;
  std::vector<engine::Ref<engine::SceneObject>> _moveToLeft;

  engine::EventList UpdatePhase;

  void OnCreate() override;
  void OnFrame() override;

  void StartButtonMovements();
  void RemoveButtonMovements();
  void StartSettingsPanelMovements();
  void RemoveSettingsPanelMovements();

  // The frame steps.
  void MoveButtonsAway();
  void MoveButtonsClose();
  void MoveHatsPanelUp();
  void MoveHatsPanelDown();
  void MoveSettingsPanelUp();
  void MoveSettingsPanelDown();

  engine::Vec3 RightEndPos() const { return rightEndPos; }
  engine::Vec3 LeftEndPos() const { return leftEndPos; }
  engine::Vec3 ShopPanelFirstPos() const { return _shopPanelFirstPos; }
  engine::Vec3 ShopPanelEndPos() const { return _shopPanelEndPos; }
  engine::Vec3 SettingsPanelFirstPos() const { return _settingsPanelFirstPos; }
  engine::Vec3 SettingsPanelEndPos() const { return _settingsPanelEndPos; }

 private:
  void SetButtonsInteractable(bool interactable);
  void MoveButtons(float step, bool away);
  // Moves a panel towards a target; true once it is within kArrived.
  static bool MovePanel(engine::SceneObject& panel, const engine::Vec3& target, float speed);
  engine::Vec3 TargetFor(const engine::SceneObject& button, const engine::Vec3& canvasPoint) const;

  engine::Vec3 _shopPanelFirstPos{0.0f};
  engine::Vec3 _shopPanelEndPos{0.0f};
  engine::Vec3 _settingsPanelFirstPos{0.0f};
  engine::Vec3 _settingsPanelEndPos{0.0f};
  std::vector<engine::Vec3> _moveRightFirstPoses;
  std::vector<engine::Vec3> _moveLeftFirstPoses;
  std::vector<engine::Vec3> _moveRightTargets;  // rightEndPos in each button's parent's space
  std::vector<engine::Vec3> _moveLeftTargets;
  engine::Vec3 rightEndPos{0.0f};  // canvas points
  engine::Vec3 leftEndPos{0.0f};
};
