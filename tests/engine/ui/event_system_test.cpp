// The event system: presses go to the topmost widget in draw order, a press dragged off does not
// click, inactive and non-interactable widgets take no presses, covers block what lies under them,
// the selected object, toggles and the click observers.

#include <gtest/gtest.h>

#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

// Under spans -150 to 150 on x and Over spans -50 to 150, so one tap can hit both, the first
// alone, or neither.
TEST(EventSystem, ThePressGoesToTheTopmostWidgetInDrawOrder) {
  ui_test::UiFixture f;
  int under = 0, over = 0;
  f.ButtonAt("Under", Vec2(0), Vec2(300, 300), &under);
  f.ButtonAt("Over", Vec2(50, 0), Vec2(200, 200), &over);
  f.Tap(Vec2(60, 10));  // inside both: the later sibling is drawn on top
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  f.Tap(Vec2(-120, 0));  // inside the first only
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 1);
  f.Tap(Vec2(400, 400));  // on neither
  EXPECT_EQ(under + over, 2);
}

// A click needs both the press and the release on the same button; where the pointer goes in
// between does not matter.
TEST(EventSystem, APressDraggedOffTheButtonDoesNotClickIt) {
  ui_test::UiFixture f;
  int clicks = 0;
  engine::Button& button = f.ButtonAt("B", Vec2(0), Vec2(200, 100), &clicks);
  f.Pointer(PointerPhase::Down, Vec2(0));
  // A frame is run after each event here so that the pressed state can be read between them; the
  // two sequences further down queue all their events into a single frame, which must give the
  // same answer as long as they are handled in order.
  f.h.Step();
  EXPECT_TRUE(button.IsPressed());
  f.Pointer(PointerPhase::Move, Vec2(300, 0));
  f.h.Step();
  f.Pointer(PointerPhase::Up, Vec2(300, 0));
  f.h.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.IsPressed());
  // Dragged off and back on before release still clicks.
  f.Pointer(PointerPhase::Down, Vec2(0));
  f.Pointer(PointerPhase::Move, Vec2(300, 0));
  f.Pointer(PointerPhase::Move, Vec2(10, 10));
  f.Pointer(PointerPhase::Up, Vec2(10, 10));
  f.h.Step();
  EXPECT_EQ(clicks, 1);
  // A press that starts off the button and ends on it does not click either.
  f.Pointer(PointerPhase::Down, Vec2(300, 0));
  f.Pointer(PointerPhase::Up, Vec2(0, 0));
  f.h.Step();
  EXPECT_EQ(clicks, 1);
}

// Each row changes one thing on the top button or its panel and tells which of two overlapping
// buttons gets the tap.
TEST(EventSystem, InactiveAndNonInteractableWidgetsTakeNoPress) {
  struct Case {
    const char* what;
    // Runs after both buttons exist and before the tap. The lambdas in the table capture nothing,
    // which is what lets them be stored as plain function pointers.
    void (*setUp)(engine::Button& top, engine::SceneObject& panel);
    int topClicks, bottomClicks;
  };
  const Case cases[] = {
      {"both take presses", [](engine::Button&, engine::SceneObject&) {}, 1, 0},
      {"top switched off: the one under it gets the press",
       [](engine::Button& top, engine::SceneObject&) { top.Owner().SetActive(false); }, 0, 1},
      // A non-interactable button still covers what is under it, as any raycast target does.
      {"top not interactable", [](engine::Button& top, engine::SceneObject&) { top.interactable = false; }, 0, 0},
      {"its parent panel switched off",
       [](engine::Button&, engine::SceneObject& panel) { panel.SetActive(false); }, 0, 1},
      {"its image ignores the pointer",
       [](engine::Button& top, engine::SceneObject&) { top.GetComponent<engine::Image>()->raycastTarget = false; }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each row, since the rows switch objects off and would otherwise affect the
    // next one.
    ui_test::UiFixture f;
    int bottom = 0, top = 0;
    f.ButtonAt("Bottom", Vec2(0), Vec2(300, 300), &bottom);
    // The tap point lies on this panel too, so the rows where the bottom button is clicked also
    // need the panel itself to take no press. It is only 10 by 10 while its child button is 200 by
    // 200.
    engine::SceneObject& panel = f.Widget("Panel", Vec2(0), Vec2(10, 10), nullptr, false);
    engine::Button& topButton = f.ButtonAt("Top", Vec2(0), Vec2(200, 200), &top, &panel);
    c.setUp(topButton, panel);
    f.Tap(Vec2(0));
    EXPECT_EQ(top, c.topClicks);
    EXPECT_EQ(bottom, c.bottomClicks);
  }
}

TEST(EventSystem, ACoverOverAPanelBlocksItsButtons) {
  ui_test::UiFixture f;
  int clicks = 0;
  f.ButtonAt("Close", Vec2(0), Vec2(200, 100), &clicks);
  // Added after the button and therefore drawn over it. It has no button of its own, yet the press
  // stops at it and is not handed on to what lies below.
  engine::SceneObject& cover = f.Widget("Cover", Vec2(0), Vec2(1080, 1920));
  f.Tap(Vec2(0));
  EXPECT_EQ(clicks, 0);
  cover.SetActive(false);
  f.Tap(Vec2(0));
  EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, TheLastPressedWidgetIsSelected) {
  ui_test::UiFixture f;
  int a = 0, b = 0;
  engine::Button& first = f.ButtonAt("A", Vec2(-200, 0), Vec2(100, 100), &a);
  engine::Button& second = f.ButtonAt("B", Vec2(200, 0), Vec2(100, 100), &b);
  engine::EventSystem& events = engine::EventSystem::Get();
  // The event system is reached through a global accessor, so this check also relies on the
  // fixture starting with nothing selected.
  EXPECT_EQ(events.SelectedObject(), nullptr);
  f.Tap(Vec2(-200, 0));
  EXPECT_EQ(events.SelectedObject(), &first.Owner());
  f.Pointer(PointerPhase::Down, Vec2(200, 0));
  f.h.Step();
  EXPECT_EQ(events.SelectedObject(), &second.Owner());  // pressed, even before the release
  f.Tap(Vec2(0, 500));  // nothing there: the selection stays
  EXPECT_EQ(events.SelectedObject(), &second.Owner());
}

TEST(EventSystem, AWidgetSwitchedOffWhileHeldIsNotClicked) {
  ui_test::UiFixture f;
  int clicks = 0;
  engine::Button& button = f.ButtonAt("B", Vec2(0), Vec2(200, 100), &clicks);
  f.Pointer(PointerPhase::Down, Vec2(0));
  f.h.Step();
  // The press was taken while the button was interactable, so the release has to look at the flag
  // again before it clicks.
  button.interactable = false;
  f.Pointer(PointerPhase::Up, Vec2(0));
  f.h.Step();
  // Switching it back on must not bring the lost click back, and the next full tap has to work, so
  // no half-finished press may be left behind.
  button.interactable = true;
  EXPECT_EQ(clicks, 0);
  f.Tap(Vec2(0));
  EXPECT_EQ(clicks, 1);
}

// While one finger holds a press, the whole press and release of another is dropped, not kept for
// later: B gets no click even after the first finger has lifted. All four events arrive in one
// frame, so their order in the queue decides.
TEST(EventSystem, ASecondFingerWaitsForTheFirst) {
  ui_test::UiFixture f;
  int a = 0, b = 0;
  f.ButtonAt("A", Vec2(-200, 0), Vec2(100, 100), &a);
  f.ButtonAt("B", Vec2(200, 0), Vec2(100, 100), &b);
  f.Pointer(PointerPhase::Down, Vec2(-200, 0), 1);
  f.Pointer(PointerPhase::Down, Vec2(200, 0), 2);
  f.Pointer(PointerPhase::Up, Vec2(200, 0), 2);
  f.Pointer(PointerPhase::Up, Vec2(-200, 0), 1);
  f.h.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(Toggle, AClickFlipsItAndCallbacksGetTheNewState) {
  ui_test::UiFixture f;
  engine::SceneObject& o = f.Widget("T", Vec2(0), Vec2(120, 60));
  engine::SceneObject& mark = f.Widget("On", Vec2(0), Vec2(40, 40), &o);
  auto& toggle = o.AddComponent<engine::Toggle>();
  toggle.graphic = mark;
  // On and then off forces at least one real change whatever the starting state, so the mark is
  // brought into line with it. Both calls come before the listener is added and leave nothing in
  // the list.
  toggle.SetIsOn(true);
  toggle.SetIsOn(false);
  EXPECT_FALSE(mark.ActiveSelf());
  std::vector<bool> seen;
  toggle.AddListener([&](bool on) { seen.push_back(on); });
  f.Tap(Vec2(0));
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(mark.ActiveSelf());
  toggle.SetIsOn(true);  // no change, no callback
  // The mark is showing now and lies over the tap point, so a press on it has to reach the toggle,
  // its parent.
  f.Tap(Vec2(0));
  // One entry for each tap: on, then off. The SetIsOn call between them adds none.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(mark.ActiveSelf());
}

TEST(EventSystem, ObserversHearEveryClickBeforeTheButtonActs) {
  ui_test::UiFixture f;
  std::vector<std::string> order;
  int clicks = 0;
  engine::Button& button = f.ButtonAt("Start", Vec2(0), Vec2(200, 100), &clicks);
  button.OnClick.Append([&] { order.push_back("acted"); });
  // The observer refers to a local of this test while the event system is shared, so the returned
  // id is kept to take it off again before the test ends.
  const int id = engine::EventSystem::Get().AddClickObserver(
      [&](engine::Selectable& s) { order.push_back("heard " + s.Owner().Name()); });
  f.Tap(Vec2(0));
  EXPECT_EQ(order, (std::vector<std::string>{"heard Start", "acted"}));
  engine::EventSystem::Get().RemoveClickObserver(id);
  f.Tap(Vec2(0));
  // Two entries from the first tap and one from the second: the button still acts, but no observer
  // is heard.
  EXPECT_EQ(order.size(), 3u);
}

TEST(EventSystem, WindowPointOfAWidgetPressesIt) {
  ui_test::UiFixture f;
  int clicks = 0;
  // Far from the centre on both axes, so a wrong scale or a flipped y axis in the conversion would
  // miss: with y turned over, the point would be 1400 units away.
  engine::Button& button = f.ButtonAt("B", Vec2(300, -700), Vec2(120, 120), &clicks);
  // Gives the new button a frame to be laid out before its place is asked for.
  f.h.Step();
  const Vec2 at = engine::EventSystem::Get().WindowPointOf(*button.GetComponent<engine::RectTransform>());
  // Goes straight to Input in window coordinates, past the fixture's own pointer helper, so the
  // point has to survive the way from canvas to window and back.
  engine::Input::Get().PushPointer(PointerPhase::Down, engine::kMousePointerId, at);
  engine::Input::Get().PushPointer(PointerPhase::Up, engine::kMousePointerId, at);
  f.h.Step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
