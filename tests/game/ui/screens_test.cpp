// The screens on the real game scene: the menu, the start of a level, the goal labels, the progress
// bar, the money counter, the first start, the settings, the panel motions and the haptic toggle.

#include <ostream>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"
#include "game/ui/level_need_tracker.h"
#include "game/ui/main_buttons_mover.h"
#include "game/ui/progress_tracker.h"
#include "tests/game/ui/game_scene_fixture.h"
#include "tests/support/expect_vec.h"

namespace {

using engine::Vec3;
using game_scene_test::GameScene;

// These are the defaults with no stored record. Note that the mute toggle is on when the sound is
// off, so sound on means a toggle that is off.
TEST(GameScreens, FirstStartShowsNoMoneyAnEmptyMeterSoundOnAndHapticsOn) {
  GameScene s;
  s.h.Step();
  EXPECT_EQ(s.Ui().moneyText->GetText(), "0");
  EXPECT_EQ(s.Ui().CurrentMoney(), 0);
  EXPECT_EQ(s.Ui().UnlockProgressValue(), 0);
  EXPECT_FALSE(s.Ui().muteToggle->IsOn());
  EXPECT_TRUE(s.Ui().hapticToggle->IsOn());
  EXPECT_FALSE(AudioManager::instance->Source()->Mute());
  EXPECT_TRUE(s.Ui().MainPanel->ActiveSelf());
  EXPECT_FALSE(s.Ui().ShootButton->ActiveSelf());
}

TEST(GameScreens, AStoredRecordIsShownAtOnceAndAMeterOutOfRangeClamped) {
  SaveData stored;
  stored.money = 1250;
  // Beyond the meter's range of 0 to 100, to show that a loaded value is clamped too and not just
  // one reached in play.
  stored.unlockProgress = 180;
  // Mute and haptic are both the opposite of the first-start defaults, so the checks below cannot
  // pass without the record being read.
  stored.mute = true;
  stored.haptic = false;
  GameScene s(&stored);
  s.h.Step();
  EXPECT_EQ(s.Ui().moneyText->GetText(), "1250");
  EXPECT_EQ(s.Ui().UnlockProgressValue(), 100);
  EXPECT_TRUE(s.Ui().muteToggle->IsOn());
  EXPECT_TRUE(AudioManager::instance->Source()->Mute());
  EXPECT_FALSE(s.Ui().hapticToggle->IsOn());
}

TEST(GameScreens, StartHidesTheMenuAndShowsTheShootButtonBeforeAnyLevelStartHandler) {
  GameScene s;
  // Both start at the opposite of what is expected, so the test also fails if the handler never
  // runs.
  bool menuShown = true, shootShown = false;
  // First in the list: it runs before every handler the scene's components add.
  s.Game().OnLevelStart.Append([&] {
    menuShown = s.Ui().MainPanel->ActiveSelf();
    shootShown = s.Ui().ShootButton->ActiveSelf();
  });
  s.h.Step();
  // Opened after the first frame, so the press below is the one source of button events it can
  // see.
  game::ScopedTraceCapture trace;
  ASSERT_TRUE(s.Press("StartButton"));
  EXPECT_FALSE(menuShown);
  EXPECT_TRUE(shootShown);
  EXPECT_TRUE(s.Ui().ShootButton->ActiveInHierarchy());
  const auto buttons = game::Trace::Events("button");
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]["name"], "StartButton");
}

// A click needs its release on the button it went down on. The three pointer phases are queued
// together and handled in one frame, with the move and the release 200 pixels away from the press.
TEST(GameScreens, APressDraggedOffTheStartButtonDoesNotStartTheLevel) {
  GameScene s;
  int starts = 0;
  s.Game().OnLevelStart.Append([&] { ++starts; });
  s.h.Step();
  engine::Input& input = engine::Input::Get();
  const engine::Vec2 at =
      engine::EventSystem::Get().WindowPointOf(*s.Ui().startButton->GetComponent<engine::RectTransform>());
  input.PushPointer(engine::PointerPhase::Down, engine::kMousePointerId, at);
  input.PushPointer(engine::PointerPhase::Move, engine::kMousePointerId, at + engine::Vec2(0, 200));
  input.PushPointer(engine::PointerPhase::Up, engine::kMousePointerId, at + engine::Vec2(0, 200));
  s.h.Step();
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(s.Ui().MainPanel->ActiveSelf());
}

// Follows the fish goal from 0/3 past its end. Reaching the goal turns the label to kReached and
// fires one burst; further fish are not counted, so the text stays at 3/3 and the success check
// stays true.
TEST(GameScreens, TheGoalLabelsOfAThreeFishLevel) {
  GameScene s;
  s.h.Step();
  LevelNeedTracker& needs = *s.Ui().levelNeeds;
  needs.SetLevelNeeds(3, 0);
  ASSERT_TRUE(s.Press("StartButton"));
  // The children are found by position: the fish group first, the gem group second, and inside the
  // fish group the particle system second. Reordering the scene objects breaks these lookups.
  engine::SceneObject& fishGroup = needs.GetTransform().GetChild(0).Owner();
  engine::SceneObject& gemGroup = needs.GetTransform().GetChild(1).Owner();
  EXPECT_TRUE(fishGroup.ActiveSelf());
  EXPECT_FALSE(gemGroup.ActiveSelf());
  EXPECT_EQ(needs.FishText()->GetText(), "0/3");
  auto& burst = *fishGroup.GetTransform().GetChild(1).Owner().GetComponent<engine::ParticleSystem>();
  needs.AddFishToNeeds();
  needs.AddFishToNeeds();
  EXPECT_EQ(needs.FishText()->GetText(), "2/3");
  EXPECT_EQ(needs.FishText()->color, LevelNeedTracker::kNormal);
  EXPECT_FALSE(needs.CheckLevelSuccessConditions());
  EXPECT_FALSE(burst.IsPlaying());
  needs.AddFishToNeeds();
  // The particles appear when the scene is stepped, so a frame is run before they are counted.
  s.h.Step();
  EXPECT_EQ(needs.FishText()->GetText(), "3/3");
  EXPECT_EQ(needs.FishText()->color, LevelNeedTracker::kReached);
  EXPECT_TRUE(needs.CheckLevelSuccessConditions());
  const int once = burst.ParticleCount();
  EXPECT_GT(once, 0);
  needs.AddFishToNeeds();  // a fourth: still 3/3 and green, no second burst
  s.h.Step();
  EXPECT_EQ(needs.FishText()->GetText(), "3/3");
  EXPECT_EQ(needs.FishText()->color, LevelNeedTracker::kReached);
  // At most the earlier count: particles may have died during the extra frame, while a second
  // burst would have raised the number.
  EXPECT_LE(burst.ParticleCount(), once);
  EXPECT_TRUE(needs.CheckLevelSuccessConditions());
  // Between levels the groups go and the colour comes back; the burst plays again in the next level.
  s.Game().OnBetweenLevels.Raise();
  EXPECT_FALSE(fishGroup.ActiveSelf());
  EXPECT_EQ(needs.FishText()->color, LevelNeedTracker::kNormal);
  EXPECT_EQ(burst.ParticleCount(), 0);
}

// A goal of each kind, reached in one level and again in the next.
enum class Goal { Fish, Gem };
void PrintTo(Goal g, std::ostream* os) { *os << (g == Goal::Fish ? "Fish" : "Gem"); }

class GoalReachedAgain : public testing::TestWithParam<Goal> {};

TEST_P(GoalReachedAgain, BurstsAndTurnsGreenAgainInTheNextLevel) {
  const bool fish = GetParam() == Goal::Fish;
  game::ScopedTraceCapture trace;
  GameScene s;
  s.h.Step();
  LevelNeedTracker& needs = *s.Ui().levelNeeds;
  engine::SceneObject& group = needs.GetTransform().GetChild(fish ? 0 : 1).Owner();
  auto& burst = *group.GetTransform().GetChild(1).Owner().GetComponent<engine::ParticleSystem>();
  engine::Text& label = fish ? *needs.FishText() : *needs.GemText();
  constexpr int kGoal = 2;
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    if (fish) {
      needs.SetLevelNeeds(kGoal, 0);
    } else {
      needs.SetLevelNeeds(0, kGoal);
    }
    ASSERT_TRUE(s.Press("StartButton"));
    ASSERT_TRUE(group.ActiveSelf());
    for (int i = 0; i < kGoal; ++i) {
      if (fish) {
        needs.AddFishToNeeds();
      } else {
        needs.AddGemToNeeds();
      }
    }
    s.h.Step();
    EXPECT_EQ(label.color, LevelNeedTracker::kReached);
    EXPECT_GT(burst.ParticleCount(), 0) << "the burst plays";
    EXPECT_EQ(game::Trace::Events("goal_reached").size(), static_cast<size_t>(level));
    // Between levels the label and the burst are reset for the next level's goal.
    s.Game().OnBetweenLevels.Raise();
    ASSERT_EQ(burst.ParticleCount(), 0);
    ASSERT_EQ(label.color, LevelNeedTracker::kNormal);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GoalReachedAgain, testing::Values(Goal::Fish, Goal::Gem),
                         [](const testing::TestParamInfo<Goal>& info) { return info.param == Goal::Fish ? std::string("Fish") : std::string("Gem"); });

// Goals of -2 and -1 are treated as 0, so the label reads 0/0, a catch is not counted, the level
// already meets its conditions and the group stays hidden once it starts.
TEST(GameScreens, ANegativeGoalCountsAsNone) {
  GameScene s;
  s.h.Step();
  LevelNeedTracker& needs = *s.Ui().levelNeeds;
  needs.SetLevelNeeds(-2, -1);
  EXPECT_EQ(needs.FishText()->GetText(), "0/0");
  needs.AddFishToNeeds();
  EXPECT_EQ(needs.CollectedFish(), 0);
  EXPECT_TRUE(needs.CheckLevelSuccessConditions());
  ASSERT_TRUE(s.Press("StartButton"));
  EXPECT_FALSE(needs.GetTransform().GetChild(0).Owner().ActiveSelf());
}

TEST(GameScreens, TheProgressBarOfAFourHuntLevel) {
  GameScene s;
  s.h.Step();
  ProgressTracker& bar = *s.Ui().progressBar;
  // Four hunts need at least one spare cell, so that the loop below can also see a cell that must
  // stay hidden.
  ASSERT_GE(bar.CellCount(), 5u);
  bar.SetHuntCount(4);
  ASSERT_TRUE(s.Press("StartButton"));
  for (size_t i = 0; i < bar.CellCount(); ++i) {
    EXPECT_EQ(bar.Cell(i)->ActiveSelf(), i < 4) << i;
    // The first child of a cell is its fill. It must be off at the start in every cell, shown or
    // not.
    EXPECT_FALSE(bar.Cell(i)->GetTransform().GetChild(0).Owner().ActiveSelf()) << i;
  }
  engine::SceneObject& label = bar.GetTransform().GetChild(1).Owner();
  EXPECT_TRUE(label.ActiveSelf());
  EXPECT_EQ(label.GetComponent<engine::Text>()->GetText(), "LEVEL " + std::to_string(s.Game().LevelCounter()));
  for (int hunt = 0; hunt < 4; ++hunt) {
    // One hunt moves the counter by one, and the cell at the index before the new value lights up:
    // counter 1 fills cell 0.
    bar.SetHuntCounter(bar.HuntCounter() + 1);
    EXPECT_TRUE(bar.Cell(static_cast<size_t>(hunt))->GetTransform().GetChild(0).Owner().ActiveSelf()) << hunt;
  }
  // At the end the bar goes as a whole; a fill past the last cell is skipped, not an error.
  s.Ui().HideGamePanels();
  EXPECT_FALSE(bar.Owner().ActiveSelf());
  EXPECT_FALSE(s.Ui().ShootButton->ActiveSelf());
  for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(bar.SetHuntCounter(bar.HuntCounter() + 1));
}

// One hunt too many for the bar is not an error. The bar itself still shows, but without its
// label, and the start of the level goes on to the remaining handlers.
TEST(GameScreens, MoreHuntsThanCellsShowTheBarWithoutCellsOrLabel) {
  GameScene s;
  s.h.Step();
  ProgressTracker& bar = *s.Ui().progressBar;
  bar.SetHuntCount(static_cast<int>(bar.CellCount()) + 1);
  int after = 0;
  // Appended after the first frame, when the scene's own handlers are already in the list, so this
  // one runs behind them. Reaching it shows that nothing before it broke off the event.
  s.Game().OnLevelStart.Append([&] { ++after; });
  ASSERT_TRUE(s.Press("StartButton"));
  EXPECT_TRUE(bar.Owner().ActiveSelf());
  EXPECT_FALSE(bar.GetTransform().GetChild(1).Owner().ActiveSelf());
  EXPECT_EQ(after, 1);  // the later handlers still ran
  // A second start with the counter past the bar fills nothing and stops nothing either.
  for (int i = 0; i < 12; ++i) bar.SetHuntCounter(bar.HuntCounter() + 1);
  // Raised directly, as the menu with its start button is hidden by now.
  s.Game().OnLevelStart.Raise();
  EXPECT_EQ(after, 2);
}

// The value changes at once and the label follows by counting over 0.8 s. The label is looked at
// directly after the write, at 0.4 s, at 0.7 s and at 0.85 s: still 1250, somewhere between, not
// yet 500, then 500.
TEST(GameScreens, TheMoneyCounterCountsWhileTheMoneyIsAlreadyThere) {
  SaveData stored;
  stored.money = 1250;
  GameScene s(&stored);
  s.h.Step();
  UIManager& ui = s.Ui();
  ui.SetCurrentMoney(500);
  EXPECT_EQ(ui.CurrentMoney(), 500);
  EXPECT_EQ(ui.moneyText->GetText(), "1250");
  s.Seconds(0.4f);
  // The two bounds are strict: the label must have left 1250 and must not have reached 500.
  const int halfway = std::stoi(ui.moneyText->GetText());
  EXPECT_LT(halfway, 1250);
  EXPECT_GT(halfway, 500);
  s.Seconds(0.3f);
  EXPECT_NE(ui.moneyText->GetText(), "500");  // still counting before 0.8 s
  s.Seconds(0.15f);
  EXPECT_EQ(ui.moneyText->GetText(), "500");
}

TEST(GameScreens, TwoQuickWritesEndAtTheLastValue) {
  SaveData stored;
  stored.money = 100;
  GameScene s(&stored);
  s.h.Step();
  UIManager& ui = s.Ui();
  ui.SetCurrentMoney(ui.CurrentMoney() + 250);
  s.h.Step(3);
  // CurrentMoney already gives 350 although the label is still counting towards it, so the second
  // addition arrives at 600.
  ui.SetCurrentMoney(ui.CurrentMoney() + 250);
  EXPECT_EQ(ui.CurrentMoney(), 600);
  // Longer than both counts together with the frames between them. If the first one went on beside
  // the second, the label could end at 350.
  s.Seconds(1.0f);
  EXPECT_EQ(ui.moneyText->GetText(), "600");
}

// Muting acts on the audio source in the same press, while the record keeps its old value until
// the panel is closed.
TEST(GameScreens, MuteMutesAtOnceAndIsSavedWhenTheSettingsPanelCloses) {
  GameScene s;
  s.h.Step();
  ASSERT_TRUE(s.Press("SettingsButton"));
  // The panel needs 800 / 1500, about 0.53 s, to rise, and its cover blocks the toggles until
  // then.
  s.Seconds(0.6f);
  engine::AudioSource& source = *AudioManager::instance->Source();
  ASSERT_TRUE(s.Press("MuteToggle"));
  EXPECT_TRUE(s.Ui().muteToggle->IsOn());
  EXPECT_TRUE(source.Mute());
  EXPECT_FALSE(s.Stored().mute);  // not yet saved
  // Haptics start switched on, so this press turns them off, which is the false found in the
  // record below.
  ASSERT_TRUE(s.Press("HapticToggle"));
  ASSERT_TRUE(s.Press("CloseButton"));
  EXPECT_TRUE(s.Stored().mute);
  EXPECT_FALSE(s.Stored().haptic);
  ASSERT_TRUE(s.Press("MuteToggle") == false);  // the panel is closing under its cover
}

// Menu-button and panel positions after a motion.
struct MotionCase {
  // Name of the menu button that opens the panel.
  const char* open;
  // Full scene path of the panel. Its first eight characters, "/Canvas/", are cut off again to
  // address its close button.
  const char* panelPath;
  // How far below its place the panel starts, and how many units it moves in a second. Their
  // quotient is the length of the motion.
  float drop, speed;
};

TEST(GameScreens, ThePanelsSlideWithTheirTimingsAndCovers) {
  // The hats panel takes 700 / 900, about 0.78 s, and the settings panel 800 / 1500, about 0.53 s.
  const MotionCase cases[] = {{"HatsButton", "/Canvas/HatsPanel", 700, 900}, {"SettingsButton", "/Canvas/SettingsPanel", 800, 1500}};
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.open);
    // A new scene for each case, so the second panel does not start with buttons moved by the
    // first.
    GameScene s;
    s.h.Step();
    engine::SceneObject& panel = s.Object(c.panelPath);
    engine::SceneObject& lock = s.Object(std::string(c.panelPath) + "/Lock");
    engine::SceneObject& hats = s.Object("/Canvas/MainPanel/HatsButton");
    engine::SceneObject& settings = s.Object("/Canvas/MainPanel/SettingsButton");
    // Taken before the press, as the buttons have to return to these places when the panel closes.
    const Vec3 hatsHome = hats.GetTransform().LocalPosition();
    const Vec3 settingsHome = settings.GetTransform().LocalPosition();
    // The hidden panel rests at its open position, so reading it now gives the target of the later
    // motion.
    const Vec3 open = panel.GetTransform().LocalPosition();
    EXPECT_FALSE(panel.ActiveSelf());

    ASSERT_TRUE(s.Press(c.open));
    EXPECT_TRUE(panel.ActiveSelf());
    // The start button is switched off and not merely covered, so it cannot start a level behind
    // the panel.
    EXPECT_FALSE(s.Ui().startButton->ActiveSelf());
    // It jumped below its place and rose by one frame's step.
    EXPECT_NEAR(panel.GetTransform().LocalPosition().y, open.y - c.drop + c.speed / 60.0f, 1e-2f);
    EXPECT_NEAR(panel.GetTransform().LocalPosition().x, open.x, 1e-3f);
    EXPECT_FALSE(hats.GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(settings.GetComponent<engine::Button>()->interactable);
    const float rise = c.drop / c.speed;
    // A tenth of a second before the end the panel still has a good part of its way to go, so it
    // must be clearly below its place.
    s.Seconds(rise - 0.1f);
    EXPECT_LT(panel.GetTransform().LocalPosition().y, open.y - 1.0f);
    // Takes the time to 0.05 s past the expected arrival, which leaves room for frames that do not
    // divide the motion evenly.
    s.Seconds(0.15f);
    testing_support::ExpectVec(panel.GetTransform().LocalPosition(), open, 1.0f);
    EXPECT_FALSE(lock.ActiveSelf());
    // The buttons slid straight sideways, hats left and settings right, and are off their places.
    EXPECT_LT(hats.GetTransform().LocalPosition().x, hatsHome.x - 100.0f);
    EXPECT_GT(settings.GetTransform().LocalPosition().x, settingsHome.x + 100.0f);
    EXPECT_NEAR(hats.GetTransform().LocalPosition().y, hatsHome.y, 1e-3f);
    // Nothing else opens while a panel is up.
    EXPECT_FALSE(s.Press(c.open == std::string("HatsButton") ? "SettingsButton" : "HatsButton"));

    // Dropping the eight characters of "/Canvas/" leaves, for example, "HatsPanel/CloseButton",
    // which tells this close button from that of the other panel.
    ASSERT_TRUE(s.Press(std::string(c.panelPath).substr(8) + "/CloseButton"));
    EXPECT_TRUE(lock.ActiveSelf());  // covered from the start of the closing
    EXPECT_FALSE(hats.GetComponent<engine::Button>()->interactable);  // until the panel is down
    // The way down takes as long as the way up, so just before its end the panel is still shown
    // and the start button still hidden.
    s.Seconds(rise - 0.1f);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FALSE(s.Ui().startButton->ActiveSelf());
    s.Seconds(0.15f);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(s.Ui().startButton->ActiveSelf());
    // The buttons are usable again once the panel has gone, and the positions below show that they
    // are back where they began.
    EXPECT_TRUE(hats.GetComponent<engine::Button>()->interactable);
    testing_support::ExpectVec(hats.GetTransform().LocalPosition(), hatsHome, 1.0f);
    testing_support::ExpectVec(settings.GetTransform().LocalPosition(), settingsHome, 1.0f);
  }
}

TEST(GameScreens, APulseWithTheHapticToggleOffIsNotMade) {
  GameScene s;
  s.h.Step();
  engine::Haptics& haptics = engine::Haptics::Get();
  AudioManager::MediumImpact();
  AudioManager::LightImpact();
  // Two pulses are recorded while the toggle is on, which makes the unchanged count at the end
  // meaningful. The list is indexed next, so a wrong count stops the test.
  ASSERT_EQ(haptics.Pulses().size(), 2u);
  EXPECT_EQ(haptics.Pulses()[0].pulse, engine::HapticPulse::Medium);
  s.Ui().hapticToggle->SetIsOn(false);
  AudioManager::MediumImpact();
  AudioManager::LightImpact();
  EXPECT_EQ(haptics.Pulses().size(), 2u);
}

// One audio source serves the different sounds, so each play sets the volume it needs. After the
// shot and the collect sound it stands at 0.4, and the hit sound raises it to 1.
TEST(GameScreens, SoundsSetTheSourceVolumeBeforeTheyPlay) {
  GameScene s;
  s.h.Step();
  AudioManager& audio = *AudioManager::instance;
  audio.Play_WeaponShotSound();
  audio.Play_CollectSound();
  EXPECT_FLOAT_EQ(audio.Source()->Volume(), 0.4f);
  // No frame is stepped between the plays, so none of them can end and the count grows by one each
  // time: 2 here, 4 after the hit and the muted collect sound.
  EXPECT_EQ(audio.Source()->PlayingCount(), 2);
  audio.Play_WeaponHitSound();
  EXPECT_FLOAT_EQ(audio.Source()->Volume(), 1.0f);
  // Muted, the plays still happen.
  s.Ui().muteToggle->SetIsOn(true);
  audio.Play_CollectSound();
  EXPECT_EQ(audio.Source()->PlayingCount(), 4);
  EXPECT_TRUE(audio.Source()->Mute());
}

}  // namespace
