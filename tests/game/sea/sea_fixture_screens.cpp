// The screens a payout touches, built in code: a canvas with the settings toggles, the money labels
// and a pool of floating money texts, and the screen manager holding them.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/flow/particle_manager.h"
#include "game/sea/floating_text.h"
#include "game/ui/ui_manager.h"
#include "tests/game/sea/sea_fixture.h"

namespace sea_testing {
namespace {

engine::SceneObject& Widget(testing_support::Harness& h, const std::string& name, engine::SceneObject& parent) {
  engine::SceneObject& o = h.Make(name, &parent);
  o.AddComponent<engine::RectTransform>().sizeDelta = engine::Vec2(200, 80);
  return o;
}

}  // namespace

void SeaFixture::MakeScreens(int moneyTexts) {
  engine::SceneObject& canvas = h.Make("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::Toggle& mute = Widget(h, "Mute", canvas).AddComponent<engine::Toggle>();
  engine::Toggle& haptic = Widget(h, "Haptic", canvas).AddComponent<engine::Toggle>();
  engine::Text& money = Widget(h, "Money", canvas).AddComponent<engine::Text>();
  collectedMoneyLabel = &Widget(h, "Collected", canvas).AddComponent<engine::Text>();
  collectedMoneyLabel->SetText("untouched");
  engine::SceneObject& pool = Widget(h, "MoneyTexts", canvas);
  std::vector<engine::Ref<engine::SceneObject>> texts;
  for (int i = 0; i < moneyTexts; ++i) {
    engine::SceneObject& t = Widget(h, "MoneyText " + std::to_string(i), pool);
    t.AddComponent<engine::Text>();
    t.AddComponent<FloatingText>();
    t.SetActive(false);
    texts.emplace_back(t);
    moneyTextPool.push_back(&t);
  }
  ParticleManager::instance->collectedFloatingMoneyTextes = texts;

  engine::SceneObject& managerObject = h.Make("Screens", &canvas);
  managerObject.SetActive(false);
  UIManager& ui = managerObject.AddComponent<UIManager>();
  ui.muteToggle = &mute;
  ui.hapticToggle = &haptic;
  ui.moneyText = &money;
  ui.collectedMoneyText = collectedMoneyLabel;
  managerObject.SetActive(true);
  h.Step();  // the screen manager's first frame: the toggles from the record (haptics on)
}

void SeaFixture::SetHaptics(bool on) { UIManager::instance->hapticToggle->SetIsOn(on); }

std::string SeaFixture::CollectedMoneyLabel() const { return collectedMoneyLabel->GetText(); }

std::string MoneyTextOf(const engine::SceneObject& text) { return text.GetComponent<engine::Text>()->GetText(); }

}  // namespace sea_testing
