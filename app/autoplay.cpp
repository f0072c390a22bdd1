// The autoplay bot and the level options. The bot does what a player does: in the menu it taps
// start through the pointer path, during a hunt it taps the shoot button when the gun points at a
// catchable with nothing in the way, and on a level's end screen it goes on (try again after a failed
// level). Until the end screens are in the game there is no button to press there: the bot then does
// what the button would, raising the same level event.

#include "app/autoplay.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <typeindex>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/instantiate.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_press.h"
#include "game/diver/player_movement.h"
#include "game/flow/execution_order.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_handler.h"
#include "game/sea/shootable.h"
#include "game/ui/ui_manager.h"

namespace app {
namespace {

int g_ends = 0;   // level ends seen
int g_left = 0;   // end screens left (between-levels raises)
int g_bound = -1;

// Seconds a player looks at the menu and at an end screen before pressing on (unscaled).
constexpr double kMenuPause = 0.5;
constexpr double kEndPause = 1.5;
// How far the bot trusts a shot to reach: the rope runs out 50 units and its tip ends a little short.
constexpr float kShotReach = 49.0f;

class AutoplayBot final : public engine::Component {
 public:
  LevelRunOptions options;

  void OnFirstFrame() override {
    GameManager& gm = *GameManager::instance;
    gm.OnLevelComplete.Append(this, [this] { Ended(false); });
    gm.OnLevelFail.Append(this, [this] { Ended(true); });
    // Runs after the diver's reset (the diver appended first) and before the level handler's spawn,
    // so the tester level is in place when the handler looks.
    gm.OnBetweenLevels.Append(this, [this] {
      ++g_left;
      PlaceTesterLevel();
    });
    PlaceTesterLevel();
    _since = engine::Time::UnscaledNow();
  }

  void OnFrame() override {
    if (!options.autoplay || LevelRunDone()) return;
    const double waited = engine::Time::UnscaledNow() - _since;
    if (_phase == Phase::Menu && waited >= kMenuPause) {
      // The start button through the pointer, as a finger would; a scene without the menu (a level
      // test scene) has no button, and the bot does what it would.
      if (engine::SceneObject* button = StartButton()) {
        if (engine::Selectable* widget = button->GetComponent<engine::Selectable>(); widget && engine::QueueTap(*widget)) {
          _phase = Phase::Running;
        }
      } else {
        _phase = Phase::Running;
        GameManager& gm = *GameManager::instance;
        if (!gm.OnLevelStart.Empty()) gm.OnLevelStart.Raise();
      }
    } else if (_phase == Phase::Running) {
      AimAndShoot();
    } else if (_phase == Phase::EndScreen && waited >= kEndPause) {
      GoOn();
    }
  }

  // Whether a harpoon fired now along the aim line would strike a catchable before anything else
  // the harpoon's hit test sees. The bot only looks: one ray cast, nothing moved.
  static bool CatchableInLine(const PlayerMovement& diver) {
    const engine::Transform* muzzle = diver.shootPos.Get();
    if (!muzzle) return false;
    const auto hit = engine::Physics::Raycast(muzzle->Position(), muzzle->Forward(), kShotReach,
                                              static_cast<uint32_t>(diver.allShotableLayers));
    if (!hit) return false;
    const engine::Collider* collider = hit->collider.Get();
    if (!collider) return false;
    const engine::SceneObject& object = collider->Owner();
    return object.CompareTag("ShootAble") && object.GetComponent<IShootable>() != nullptr;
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
    if (!CatchableInLine(*diver)) return;
    const UIManager* ui = UIManager::instance.Get();
    engine::SceneObject* button = ui ? ui->ShootButton.Get() : nullptr;
    if (!button) return;
    if (engine::Selectable* widget = button->GetComponent<engine::Selectable>(); widget && engine::QueueTap(*widget)) {
      _lastShotTap = frame;
    }
  }

 private:
  enum class Phase { Menu, Running, EndScreen };

  void Ended(bool failed) {
    ++g_ends;
    _failed = failed;
    _phase = Phase::EndScreen;
    _since = engine::Time::UnscaledNow();
  }

  static engine::SceneObject* StartButton() {
    const UIManager* ui = UIManager::instance.Get();
    return ui ? ui->startButton.Get() : nullptr;
  }

  // The end screen's way on: try again after a fail, no-thanks after a win. Each resets the diver's
  // animation first, then raises the between-levels event.
  void GoOn() {
    GameManager& gm = *GameManager::instance;
    if (_failed) {
      if (LevelHandler* handler = gm.levelHandler.Get()) handler->isReloadLevel = true;
    }
    if (PlayerMovement* diver = gm.PlayerScript().Get()) diver->ResetAnimator();
    if (!gm.OnBetweenLevels.Empty()) gm.OnBetweenLevels.Raise();
    _phase = Phase::Menu;
    _since = engine::Time::UnscaledNow();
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

  Phase _phase = Phase::Menu;
  int64_t _lastShotTap = -10;
  bool _failed = false;
  double _since = 0.0;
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
      "  --autoplay        a bot plays: it presses start, shoots at catchables in the aim line and\n"
      "                    goes on from every level end\n"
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
