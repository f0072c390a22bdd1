/*
 * Builds the test ad's widgets under a canvas of their own and runs its countdown. Present creates
 * the tree, hands both callbacks to a TestAdCardView on the root and wires the close button to it.
 * OnFrame then counts down and reports the ad as watched at zero, while Close reports the closing
 * and destroys the root with it. The two callbacks are independent: closing early runs closed
 * without watched.
 */
#include "engine/ui/test_ad_card.h"

#include <cmath>
#include <memory>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

constexpr int kCardSortOrder = 1000;  // over every game canvas

// The fields are assigned directly, which lays nothing out; Present finishes with LayOutAll for
// that reason.
SceneObject& Widget(Scene& scene, const std::string& name, SceneObject& parent, Vec2 position, Vec2 size) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& rect = o.AddComponent<RectTransform>();
  rect.sizeDelta = size;
  rect.anchoredPosition = position;
  return o;
}

Image& Fill(SceneObject& o, Color color, float radius = 0.0f) {
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.cornerRadius = radius;
  return image;
}

// The box is 1.6 times the font size high and 960 wide; the text is centred in it by default, so
// position is the middle of the label.
Text& Label(Scene& scene, SceneObject& parent, const std::string& name, const std::string& text, Vec2 position, float size,
            Color color = Color::White()) {
  SceneObject& o = Widget(scene, name, parent, position, Vec2(960.0f, size * 1.6f));
  Text& label = o.AddComponent<Text>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  return label;
}

}  // namespace

void TestAdCardView::OnFrame() {
  if (finished_) return;
  secondsLeft -= Time::UnscaledDeltaTime();
  if (secondsLeft <= 0.0f) {
    secondsLeft = 0.0f;
    // Set before the callback and tested on entry, so watched runs at most once; ShowCountdown
    // also needs it to choose the closing text.
    finished_ = true;
    if (watched) watched();
  }
  ShowCountdown();
}

void TestAdCardView::ShowCountdown() {
  Text* label = countdown.Get();
  if (!label) return;
  // Rounding up shows 5 for 4.2 seconds left, and 1 until the time has run out.
  const int whole = static_cast<int>(std::ceil(secondsLeft));
  // The label is rewritten only when the whole second changes. shownSeconds_ starts at -1, so the
  // first count is always written.
  if (whole == shownSeconds_ && !finished_) return;
  shownSeconds_ = whole;
  if (finished_) {
    label->SetText(format == AdFormat::Rewarded ? "REWARD EARNED - CLOSE" : "AD OVER - CLOSE");
  } else if (format == AdFormat::Rewarded) {
    label->SetText("REWARD IN " + std::to_string(whole));
  } else {
    label->SetText("AD ENDS IN " + std::to_string(whole));
  }
}

void TestAdCardView::Close() {
  // A second press before the object is gone must not report the closing twice.
  if (closedOnce_) return;
  closedOnce_ = true;
  if (closed) closed();
  // Comes last, since the view belongs to the object being destroyed.
  GetScene().Destroy(Owner());
}

void TestAdCards::Present(AdFormat format, const std::string& adUnitId, float seconds, std::function<void()> watched,
                          std::function<void()> closed) {
  Scene& scene = Engine::Current().GetScene();
  SceneObject& root = scene.CreateObject("TestAd");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>().sortOrder = kCardSortOrder;
  // The backdrop takes every tap meant for the game below.
  SceneObject& backdrop = Widget(scene, "Backdrop", root, Vec2(0.0f), Canvas::kReference);
  Fill(backdrop, Color(0.03f, 0.05f, 0.09f, 0.94f));

  const bool rewarded = format == AdFormat::Rewarded;
  // The card is 1300 high and centred at 40, so its top edge is at 690. The close button's lower
  // edge is at 820 - 75 = 745, clear of the card.
  SceneObject& card = Widget(scene, "Card", root, Vec2(0.0f, 40.0f), Vec2(900.0f, 1300.0f));
  Image& cardFill = Fill(card, rewarded ? Color(0.98f, 0.74f, 0.16f) : Color(0.32f, 0.62f, 0.95f), 56.0f);
  cardFill.shadowColor = Color(0, 0, 0, 0.45f);
  cardFill.shadowOffset = Vec2(0.0f, -18.0f);
  Label(scene, card, "Kind", "TEST AD", Vec2(0.0f, 500.0f), 110.0f, Color(0.1f, 0.1f, 0.15f));
  Label(scene, card, "Format", rewarded ? "REWARDED VIDEO" : "INTERSTITIAL", Vec2(0.0f, 370.0f), 64.0f, Color(0.1f, 0.1f, 0.15f));
  SceneObject& screen = Widget(scene, "Screen", card, Vec2(0.0f, 20.0f), Vec2(760.0f, 520.0f));
  Fill(screen, Color(0.08f, 0.1f, 0.16f), 30.0f);
  SceneObject& play = Widget(scene, "Play", screen, Vec2(0.0f, 40.0f), Vec2(180.0f, 180.0f));
  // A radius of half the side turns the square into a disc; the close button does the same with 75
  // of 150.
  Fill(play, Color(1, 1, 1, 0.9f), 90.0f);
  Label(scene, play, "Mark", ">", Vec2(8.0f, 0.0f), 120.0f, Color(0.08f, 0.1f, 0.16f));
  Label(scene, screen, "Unit", adUnitId, Vec2(0.0f, -190.0f), 34.0f, Color(0.75f, 0.8f, 0.9f));

  auto& view = root.AddComponent<TestAdCardView>();
  view.format = format;
  view.secondsLeft = seconds;
  view.watched = std::move(watched);
  view.closed = std::move(closed);
  view.countdown = &Label(scene, card, "Countdown", "", Vec2(0.0f, -340.0f), 60.0f, Color(0.1f, 0.1f, 0.15f));

  SceneObject& close = Widget(scene, "TestAdClose", root, Vec2(380.0f, 820.0f), Vec2(150.0f, 150.0f));
  Fill(close, Color(1, 1, 1, 0.95f), 75.0f);
  // Text is no raycast target by default, so a press on the mark reaches the button's own image
  // beneath it.
  Label(scene, close, "Mark", "X", Vec2(0.0f), 80.0f, Color(0.15f, 0.15f, 0.2f));
  Button& button = close.AddComponent<Button>();
  // The handler holds a Ref and checks it, rather than keeping a bare pointer to the view.
  Ref<TestAdCardView> owner(&view);
  button.OnClick.Append(&view, [owner] {
    if (TestAdCardView* v = owner.Get()) v->Close();
  });
  root.GetComponent<Canvas>()->LayOutAll();
}

void InstallTestAdCards() { AdSdk::Get().SetScreen(std::make_unique<TestAdCards>()); }

}  // namespace engine
