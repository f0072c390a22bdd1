// The autoplay bot and the level options. The bot does what a player does, through the pointer path:
// in the menu it taps start; during a hunt it taps the shoot button when the gun points at a
// catchable with nothing in the way; on a won level it takes no-thanks, on a lost one try-again, and it
// collects a free hat when the unlock meter offers one (by watching the hat's ad). A test ad on
// screen is watched to its end and closed. With --autoplay=greedy it watches every ad offered: the
// triple-money and pass-level ads, and in the menu it visits the hat shop for the money ad and buys
// and wears a hat whenever it can pay for one.

#include "app/autoplay.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/instantiate.h"
#include "engine/ui/selectable.h"
#include "engine/ui/test_ad_card.h"
#include "engine/ui/widget_press.h"
#include "game/diver/player_movement.h"
#include "game/diver/shot_line.h"
#include "game/flow/execution_order.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/ui/shop.h"
#include "game/ui/ui_manager.h"

namespace app {
namespace {

int g_ends = 0;   // level ends seen
int g_left = 0;   // end screens left (between-levels raises)
int g_bound = -1;

// Seconds (unscaled) a player looks at a screen before pressing on, and waits for an ad to come.
constexpr double kMenuPause = 0.5;
constexpr double kEndPause = 1.0;
constexpr double kAdWait = 2.5;
// Presses of an ad button that showed nothing before the bot takes the way without an ad.
constexpr int kAdTries = 3;

class AutoplayBot final : public engine::Component {
 public:
  LevelRunOptions options;

  void OnFirstFrame() override {
    GameManager& gm = *GameManager::instance;
    gm.OnLevelComplete.Append(this, [this] { Ended(); });
    gm.OnLevelFail.Append(this, [this] { Ended(); });
    // Runs after the diver's reset (the diver appended first) and before the level handler's spawn,
    // so the tester level is in place when the handler looks.
    gm.OnBetweenLevels.Append(this, [this] {
      ++g_left;
      _phase = Phase::Menu;
      _since = engine::Time::UnscaledNow();
      ForgetAd();
      _shopStep = 0;
      PlaceTesterLevel();
    });
    PlaceTesterLevel();
    _since = engine::Time::UnscaledNow();
  }

  void OnFrame() override {
    if (!_handlerFollowed) FollowLevelHandler();
    if (!options.autoplay || LevelRunDone()) return;
    const double waited = engine::Time::UnscaledNow() - _since;
    // A test ad on screen: watch it to the end, then close it.
    if (engine::SceneObject* card = GetScene().Find("TestAd")) {
      auto* view = card->GetComponent<engine::TestAdCardView>();
      // Only a rewarded ad answers the bot's press; an interstitial comes by itself.
      if (view && view->format == engine::AdFormat::Rewarded) _sawAd = true;
      if (view && view->Finished() && Press("TestAdClose")) Wait();
      return;
    }
    if (_phase == Phase::Menu && waited >= kMenuPause) {
      if (options.greedy && Shopping()) return;
      // The start button through the pointer, as a finger would; a scene without the menu (a level
      // test scene) has no button, and the bot does what it would.
      const UIManager* ui = UIManager::instance.Get();
      if (ui && ui->startButton) {
        if (Press("StartButton")) _phase = Phase::Running;
      } else {
        _phase = Phase::Running;
        GameManager& gm = *GameManager::instance;
        if (!gm.OnLevelStart.Empty()) gm.OnLevelStart.Raise();
      }
    } else if (_phase == Phase::Running) {
      AimAndShoot();
    } else if (_phase == Phase::EndScreen && waited >= kEndPause) {
      EndScreen();
    }
  }

  // On a frame where a shot would leave, the shoot button through the pointer, as a thumb would.
  void AimAndShoot() {
    const GameManager& gm = *GameManager::instance;
    const PlayerMovement* diver = gm.PlayerScript().Get();
    if (!diver || !diver->CanAttack() || diver->IsHarpoonOnAir()) return;
    const engine::Animator* animator = diver->PlayerAnimator();
    if (!animator || !animator->GetBool("GameStarted")) return;
    // A tap queued last frame is pressed in this frame's input; do not queue another behind it.
    const int64_t frame = engine::Time::FrameCount();
    if (frame - _lastShotTap < 2) return;
    if (!shot_line::CatchableInLine(*diver)) return;
    const UIManager* ui = UIManager::instance.Get();
    engine::SceneObject* button = ui ? ui->ShootButton.Get() : nullptr;
    if (!button) return;
    if (engine::Selectable* widget = button->GetComponent<engine::Selectable>(); widget && engine::QueueTap(*widget)) {
      _lastShotTap = frame;
    }
  }

 private:
  enum class Phase { Menu, Running, EndScreen };

  void Ended() {
    ++g_ends;
    _phase = Phase::EndScreen;
    ForgetAd();
    Wait();
  }
  void Wait() { _since = engine::Time::UnscaledNow(); }
  void ForgetAd() {
    _adTries = 0;
    _sawAd = false;
    _adFor.clear();
  }

  // A tap on the named button when it is on screen and pressable.
  bool Press(const char* name) {
    engine::Selectable* widget = engine::FindPressable(GetScene(), name);
    return widget && engine::QueueTap(*widget);
  }
  static bool Shown(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* o = object.Get();
    return o && o->ActiveInHierarchy();
  }

  // An ad button: pressed until its ad shows, or kAdTries presses that show nothing; false once the
  // ad was watched or the bot gives up on it.
  bool TryAd(const char* button) {
    if (_adFor != button) {
      ForgetAd();
      _adFor = button;
    }
    if (_sawAd || _adTries >= kAdTries) return false;
    if (engine::Time::UnscaledNow() - _since < (_adTries == 0 ? 0.0 : kAdWait)) return true;
    if (Press(button)) {
      ++_adTries;
      Wait();
    }
    return true;
  }

  void EndScreen() {
    const UIManager& ui = *UIManager::instance;
    if (Shown(ui.unlockPanel)) {
      // The free hat: its ad, or no thanks when no ad comes.
      if (Shown(ui.unlock_WatchAdCollectButton) && TryAd("WatchAdHatButton")) return;
      if (Shown(ui.unlock_NoThanksButton) && Press("DeclineHatButton")) Wait();
      return;
    }
    if (Shown(ui.levelCompletePanel)) {
      if (options.greedy && Shown(ui.levelCompletePanel_WatchAdButton) && TryAd("TripleMoneyButton")) return;
      if (Shown(ui.levelCompletePanel_NoThanksButton) && Press("NoThanksButton")) Wait();
      return;
    }
    if (Shown(ui.levelFailPanel)) {
      if (options.greedy && TryAd("PassLevelButton")) return;
      if (Shown(ui.failTryAgainButton) && Press("TryAgainButton")) Wait();
    }
  }

  // The greedy bot's visit to the hat shop: the money ad once, then a hat bought and worn while the
  // money lasts. True while the visit goes on.
  bool Shopping() {
    const UIManager& ui = *UIManager::instance;
    const Shop* shop = ui.shop.Get();
    if (!shop) return false;
    const double waited = engine::Time::UnscaledNow() - _since;
    const bool hatLeft = [&] {
      for (bool owned : Shop::hatUnlockInfos) {
        if (!owned) return true;
      }
      return false;
    }();
    switch (_shopStep) {
      case 0:  // in
        if (Press("HatsButton")) {
          _shopStep = 1;
          Wait();
        } else {
          _shopStep = 5;
        }
        return true;
      case 1:  // the money ad, once a level
        if (waited < kEndPause) return true;
        if (TryAd("MoneyAdButton")) return true;
        ForgetAd();
        _shopStep = 2;
        return true;
      case 2:  // a hat, while the money lasts
        if (waited < kEndPause) return true;
        if (ui.CurrentMoney() >= Shop::kHatPrice && hatLeft && Press("BuyHatButton")) {
          _shopStep = 3;
          Wait();
          return true;
        }
        _shopStep = 4;
        return true;
      case 3:  // collect it and wear it
        if (waited < kEndPause) return true;
        if (Shown(ui.unlockPanel)) {
          if (Press("CollectHatButton")) Wait();
          return true;
        }
        if (shop->UnlockItemIndex() >= 0 && Press(std::to_string(shop->UnlockItemIndex()).c_str())) Wait();
        _shopStep = 2;
        return true;
      case 4:  // out
        if (waited < kEndPause) return true;
        if (Press("HatsPanel/CloseButton")) {
          _shopStep = 5;
          Wait();
        }
        return true;
      default:  // wait for the panel to slide out and the start button to come back
        return !(ui.startButton && ui.startButton->ActiveInHierarchy() && waited >= kEndPause);
    }
  }

  // --level K: template K under the tester, fresh for every level, after the diver's reset.
  void PlaceTesterLevel() {
    if (options.level < 0) return;
    LevelHandler& handler = *GameManager::instance->levelHandler;
    engine::Transform& tester = *handler.levelTester;
    for (engine::Transform* child : tester.Children()) {
      if (!child->Owner().IsMarkedForDestruction()) GetScene().Destroy(child->Owner());
    }
    if (options.level >= static_cast<int>(handler.Levels.size())) {
      throw std::invalid_argument("--level " + std::to_string(options.level) + ": the level list has " +
                                  std::to_string(handler.Levels.size()) + " templates");
    }
    handler.lastLevelIndex = options.level;
    engine::Instantiate(handler.Levels[static_cast<size_t>(options.level)], &tester, engine::Vec3(0.0f),
                        engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  }

  // --level K: the level handler picks an index at its first frame and at every level change (the
  // pick seeds the shared draws, so it stays), though the tester's level is what is played. Once the
  // handler's first frame is past, K is put back as the last level, and again after each later pick,
  // so every save records the level actually played.
  void FollowLevelHandler() {
    _handlerFollowed = true;
    if (options.level < 0) return;
    GameManager& gm = *GameManager::instance;
    gm.levelHandler->lastLevelIndex = options.level;
    gm.OnBetweenLevels.Append(this, [this] { GameManager::instance->levelHandler->lastLevelIndex = options.level; });
  }

  Phase _phase = Phase::Menu;
  bool _handlerFollowed = false;
  int64_t _lastShotTap = -10;
  double _since = 0.0;
  int _adTries = 0;
  bool _sawAd = false;  // a rewarded ad came up since the bot began pressing _adFor
  std::string _adFor;   // the ad button being pressed
  int _shopStep = 0;
};

int ParseWhole(const std::string& option, const std::string& value, int min) {
  size_t used = 0;
  int n = min - 1;
  try {
    n = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != value.size() || n < min) {
    throw std::invalid_argument(option + " needs a whole number of at least " + std::to_string(min) + ", not '" + value + "'");
  }
  return n;
}

}  // namespace

bool ParseLevelRunOption(const std::vector<std::string>& args, size_t& i, LevelRunOptions& options) {
  const std::string& a = args[i];
  auto value = [&]() -> const std::string& {
    if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value (see --help)");
    return args[++i];
  };
  if (a == "--autoplay") {
    options.autoplay = true;
  } else if (a == "--autoplay=greedy") {
    options.autoplay = true;
    options.greedy = true;
  } else if (a.starts_with("--autoplay=")) {
    throw std::invalid_argument("--autoplay takes no value or =greedy, not '" + a.substr(11) + "'");
  } else if (a == "--levels") {
    options.levels = ParseWhole(a, value(), 1);
  } else if (a == "--level") {
    options.level = ParseWhole(a, value(), 0);
  } else {
    return false;
  }
  return true;
}

void PrintLevelRunOptions() {
  std::puts(
      "  --autoplay        a bot plays: it presses start, shoots at catchables in the aim line, takes\n"
      "                    no-thanks after a won level and try-again after a lost one, and collects\n"
      "                    a free hat when one is offered\n"
      "  --autoplay=greedy the bot also watches every ad offered and buys hats when it can\n"
      "  --levels N        stop after N level ends\n"
      "  --level K         play level template K (counting from 0) instead of the pick");
}

void StartLevelRun(engine::Engine& engine, const LevelRunOptions& options) {
  g_ends = 0;
  g_left = 0;
  g_bound = options.levels;
  if (!options.autoplay && options.level < 0 && options.levels < 0) return;
  if (!GameManager::instance) throw std::invalid_argument("--autoplay, --levels and --level need the game scene");
  // Its first frame comes after the diver's reset and before the level handler's first spawn.
  engine::Scene::SetExecutionOrder(std::type_index(typeid(AutoplayBot)), (ExecutionOrder::kDiver + ExecutionOrder::kDefault) / 2);
  engine::SceneObject& bot = engine.GetScene().CreateObject("Autoplay");
  bot.AddComponent<AutoplayBot>().options = options;
}

// Done once the last end screen has been left, so the run ends with the progress saved.
bool LevelRunDone() { return g_bound > 0 && g_left >= g_bound; }
int LevelRunEnds() { return g_ends; }

}  // namespace app
