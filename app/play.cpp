// Playing: opens the window and runs the game scene (or another, --scene) until the player quits
// (Escape or closing the window), or runs it headless.
//
//   keltrona                          window, plays until quit
//   keltrona --headless [--frames N]  no window: N frames of the fixed step (600 by default)
//   keltrona --screenshot FILE --frames N   N frames of the fixed step in a window, then FILE (PNG)
//   keltrona --camera NAME ...        the named virtual camera live from the first frame

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/autoplay.h"
#include "app/camera_option.h"
#include "app/command.h"
#include "app/press_option.h"
#include "app/startup_timings.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/background_job.h"
#include "engine/core/engine.h"
#include "engine/core/later_work.h"
#include "engine/core/time.h"
#include "engine/data/asset_library.h"
#include "engine/data/instantiate.h"
#include "engine/platform/ad_sdk.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/data_dir_lock.h"
#include "engine/platform/haptics.h"
#include "engine/platform/input.h"
#include "engine/platform/message_box.h"
#include "engine/platform/window.h"
#include "engine/platform/window_loop.h"
#include "engine/render/font.h"
#include "engine/render/gles_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/ui/test_ad_card.h"
#include "game/services/trace.h"

namespace app {
namespace {

struct PlayOptions {
  bool headless = false;
  int frames = -1;  // -1: until quit (600 headless)
  std::string screenshot;
  std::string scene = "scenes/game.json";
  std::vector<PressRequest> presses;
  std::string assets;
  std::string dataDir;
  std::string trace;
  std::string ads;  // --ads: off, instant or fail; empty for the default
  bool timings = false;
  LevelRunOptions run;
  std::string camera;
};

int ParseCount(const std::string& option, const std::string& value) {
  size_t used = 0;
  int n = -1;
  try {
    n = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != value.size() || n < 1) throw std::invalid_argument(option + " needs a whole number above 0, not '" + value + "'");
  return n;
}

PlayOptions Parse(const std::vector<std::string>& args) {
  PlayOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value (see --help)");
      return args[++i];
    };
    if (ParseLevelRunOption(args, i, o.run)) {
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = ParseCount(a, value());
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--scene") {
      o.scene = value();
      // A bare name is a scene of assets/scenes: --scene demo.
      if (o.scene.find('/') == std::string::npos && !o.scene.ends_with(".json")) o.scene = "scenes/" + o.scene + ".json";
    } else if (a == "--press") {
      o.presses.push_back(ParsePress(value()));
    } else if (a == "--assets") {
      o.assets = value();
    } else if (a == "--data-dir") {
      o.dataDir = value();
      if (o.dataDir.empty()) throw std::invalid_argument("--data-dir needs a folder name");
    } else if (a == "--trace") {
      o.trace = value();
    } else if (a == "--ads") {
      o.ads = value();
      (void)engine::ParseAdFillMode(o.ads);
    } else if (a == "--timings") {
      o.timings = true;
    } else if (a == "--camera") {
      o.camera = value();
    } else {
      throw std::invalid_argument("unknown option '" + a + "' (see --help)");
    }
  }
  if (!o.screenshot.empty() && o.headless) throw std::invalid_argument("--screenshot draws in a window; it cannot be --headless");
  if (o.assets.empty()) {
    const char* root = std::getenv("KELTRONA_SOURCE_DIR");
    o.assets = std::string(root && *root ? root : KELTRONA_SOURCE_DIR) + "/assets";
  }
  return o;
}

int RunHeadless(engine::Engine& engine, int frames, PressDriver& presses, const LevelRunOptions& run) {
  if (run.levels > 0) {
    // A bound of levels: frames until it is reached. --frames caps it, else ten minutes of game per
    // level (a level that never ends stops the run instead of spinning forever; a long soak is not cut).
    const int cap = frames > 0 ? frames : static_cast<int>(std::min<int64_t>(int64_t{run.levels} * 10 * 60 * 60, INT_MAX));
    int ran = 0;
    const auto started = std::chrono::steady_clock::now();
    while (!LevelRunDone() && ran < cap) {
      ++ran;
      presses.BeforeFrame(engine.GetScene(), ran);
      engine.Tick(1.0f / 60.0f);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Four places: a headless frame is a few hundredths of a millisecond, and the browser test
    // divides one build's figure by another's.
    std::printf("keltrona: %d level end%s in %d frames headless (%.2f s of game time, %.4f ms of work a frame)\n",
                LevelRunEnds(), LevelRunEnds() == 1 ? "" : "s", ran, engine::Time::Now(), ran > 0 ? ms / ran : 0.0);
    if (!LevelRunDone()) throw std::runtime_error("--levels " + std::to_string(run.levels) + " not reached in " + std::to_string(ran) + " frames");
    return 0;
  }
  if (frames < 0) frames = 600;
  for (int frame = 1; frame <= frames; ++frame) {
    presses.BeforeFrame(engine.GetScene(), frame);
    engine.Tick(1.0f / 60.0f);
  }
  presses.CheckAllDone(frames);
  std::printf("keltrona: ran %d frames headless (%.2f s of game time), %zu objects\n", frames, engine::Time::Now(),
              engine.GetScene().ObjectCount());
  return 0;
}

// Closes the sound device before the engine goes, so that a device still opening in the background
// is waited for while the rest of SDL is up.
struct SoundCloser {
  ~SoundCloser() {
    if (engine::AudioMixer* mixer = engine::AudioMixer::Find()) mixer->CloseDevice();
  }
};

// Everything a windowed run needs, on the heap: in the browser the frame loop outlives Play().
// Members go in reverse order: the window before the sound device is closed, the engine last.
struct Session {
  PlayOptions o;
  StartupTimings timings;
  std::unique_ptr<engine::DataDirLock> dataDirLock;  // held for the whole run, let go last
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<SoundCloser> soundCloser;
  engine::LaterWork later;  // the sounds and hat pictures made between the first frames
  std::unique_ptr<engine::AssetLibrary> library;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<PressDriver> presses;
  int status = 0;

  void BeforeFrame(int frame) {
    presses->BeforeFrame(engine->GetScene(), frame);
    if (LevelRunDone()) engine::Input::Get().RequestQuit();
  }

  // The end of the run, natively after the loop returns and in the browser after its last frame.
  void Finish(const engine::WindowLoopResult& result) {
    engine::RenderSystem& render = engine::RenderSystem::Get();
    const int frames = result.frames;
    if (o.frames > 0) presses->CheckAllDone(frames);
    if (!o.screenshot.empty()) {
      if (frames < o.frames) throw std::runtime_error("quit before frame " + std::to_string(o.frames) + "; no screenshot written");
      std::printf("keltrona: wrote %s after %d frames (%d draw calls in the last)\n", o.screenshot.c_str(), frames,
                  render.LastFrame().drawCalls);
    } else if (o.run.levels > 0) {
      std::printf("keltrona: %d level end%s in %d frames in a window (%.2f s of game time, %.3f ms of work a frame)\n",
                  LevelRunEnds(), LevelRunEnds() == 1 ? "" : "s", frames, engine::Time::Now(), result.MillisecondsPerFrame());
      if (!LevelRunDone()) throw std::runtime_error("--levels " + std::to_string(o.run.levels) + " not reached in " + std::to_string(frames) + " frames");
    }
    std::fflush(stdout);
    // The renderer's GL objects go while the window's context is still there.
    render.SetRenderer(nullptr);
  }
};

// What the frames after the first spend on the load's leftovers: a quarter of a 60 Hz frame.
constexpr double kLaterMillisecondsPerFrame = 4.0;

int RunWindow(const std::shared_ptr<Session>& session, std::unique_ptr<engine::GlesRenderer> renderer) {
  Session* s = session.get();
  engine::Input& input = engine::Input::Get();
  engine::RenderSystem& render = engine::RenderSystem::Get();
  render.SetRenderer(std::move(renderer));
  engine::WindowLoopOptions loop;
  loop.maxFrames = s->o.frames;
  loop.keepAlive = session;
  loop.afterPresent = [s, laterLeft = true, firstShown = std::chrono::steady_clock::time_point{}](int frames) mutable {
    if (frames == 1) firstShown = std::chrono::steady_clock::now();
    // A slice of what the load left for later, in the time a frame has to spare.
    if (laterLeft && !s->later.RunFor(kLaterMillisecondsPerFrame)) {
      laterLeft = false;
      if (s->o.timings) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstShown).count();
        std::printf("startup: %-28s %7.1f ms after the first frame, by frame %d\n", "what the load left for later", ms, frames);
        std::fflush(stdout);
      }
    }
    if (frames != 1 || s->timings.Printed()) return;
    engine::AudioMixer& mixer = engine::AudioMixer::Get();
    s->timings.Background("sound device", mixer.DeviceOpening() ? -1.0 : mixer.DeviceOpenMilliseconds());
    s->timings.PrintAtFirstFrame("first present (rasterised, shown)");
  };
  s->presses->BeforeFrame(s->engine->GetScene(), 1);
  loop.afterFrame = [s](int frames) { s->BeforeFrame(frames + 1); };
  if (!s->o.screenshot.empty()) {
    // Screenshots step a fixed 1/60 s, so one command always gives one picture.
    loop.fixedStep = 1.0f / 60.0f;
    loop.afterFrame = [s](int frames) {
      if (frames == s->o.frames) engine::WriteScreenshot(engine::RenderSystem::Get().GetRenderer(), s->o.screenshot);
      s->BeforeFrame(frames + 1);
    };
  }
  // The first frame's own share: its tick (the game, the frame built, the draws issued, which is where
  // the driver compiles each shader for its state) before the presenting.
  loop.afterFrame = [s, then = std::move(loop.afterFrame)](int frames) {
    if (frames == 1 && !s->timings.Printed()) s->timings.Mark("first tick (game, frame, draws issued)");
    then(frames);
  };
  loop.finished = [s](const engine::WindowLoopResult& result) {
    try {
      s->Finish(result);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "keltrona: %s\n", e.what());
      s->status = 1;
    }
  };
  engine::RunWindowLoop(*s->engine, *s->window, input, loop);
  return s->status;
}

// Another game holds the data directory. What a box says, on short lines: a box does not wrap.
class AlreadyRunning : public std::runtime_error {
 public:
  AlreadyRunning(const std::string& directory, const std::string& lockFile)
      : std::runtime_error("the game is already running with the data directory " + directory + " (it holds " +
                           lockFile + "); this one does not start"),
        boxText("The game is already running with the data directory\n" + directory + "\n(it holds " + lockFile +
                ").\nThis one does not start.") {}
  std::string boxText;
};

// One game at a time on a data directory: a second would load the same progress and each would
// save over the other's. The second does not start at all (rather than play without saving): a
// player who went on playing there would lose every level of it, and would only learn so at the
// next start. Before the scene loads, since loading reads the save.
std::unique_ptr<engine::DataDirLock> LockDataDir() {
  std::string directory;
  try {
    directory = engine::CurrentDataDir();
  } catch (const std::exception&) {
    return nullptr;  // no data directory: nothing is saved, and the load says so
  }
  auto lock = std::make_unique<engine::DataDirLock>(engine::DataDirLock::Acquire(directory));
  switch (lock->Result()) {
    case engine::DataDirLock::Outcome::Held:
      break;
    case engine::DataDirLock::Outcome::HeldElsewhere:
      throw AlreadyRunning(directory, lock->LockFile());
    case engine::DataDirLock::Outcome::Unavailable:
      // A folder that cannot be written cannot hold a save either; the saves will say so.
      std::fprintf(stderr, "keltrona: %s; running without the data directory's lock\n", lock->Problem().c_str());
      break;
  }
  return lock;
}

}  // namespace

void PrintPlayOptions() {
  std::puts(
      "  --headless        run without window or sound\n"
      "  --frames N        stop after N frames\n"
      "  --screenshot FILE render --frames N frames (1 by default) in a window and write FILE as a PNG\n"
      "  --scene NAME      the scene file below assets/ to open (default scenes/game.json; a bare\n"
      "                    name is one of assets/scenes: --scene demo)\n"
      "  --press NAME[@FRAME]  press the named button at frame FRAME (default: as soon as it can be\n"
      "                    pressed); repeatable, pressed in order\n"
      "  --assets DIR      the asset folder (default: the source tree's assets/)\n"
      "  --data-dir DIR    where progress is kept (else $KELTRONA_DATA_DIR, else the per-user folder)\n"
      "  --trace FILE      write one JSON line per game event to FILE\n"
      "  --ads MODE        test ads: off (never load), instant (load at once) or fail (never fill);\n"
      "                    default instant headless, the game scene's delay and fill rate in a window\n"
      "  --timings         print the start-up stages and their times at the first frame\n"
      "  --camera NAME     make the named virtual camera live from the first frame");
  PrintLevelRunOptions();
}

int Play(const std::vector<std::string>& args) {
  auto session = std::make_shared<Session>();
  Session& s = *session;
  s.o = Parse(args);
  PlayOptions& o = s.o;
  StartupTimings& timings = s.timings;
  timings.Enable(o.timings);
  if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;

  if (!o.dataDir.empty()) engine::SetCurrentDataDir(engine::ResolveDataDir(o.dataDir));
  try {
    s.dataDirLock = LockDataDir();
  } catch (const AlreadyRunning& e) {
    std::fprintf(stderr, "keltrona: %s\n", e.what());
    // Started from a desktop icon, the player has no terminal to read that on. Only a run that would
    // open the game's window asks: headless and screenshot runs are never left waiting on a box.
    if (!o.headless && o.screenshot.empty()) engine::ShowMessageBox("Keltrona is already running", e.boxText);
    return 1;
  }
  if (!o.trace.empty()) game::Trace::Open(o.trace);
  // A window that cannot open falls back to headless with the window's ad timing: only slower ads.
  engine::AdSdk::SetDefaultFillMode(!o.ads.empty() ? engine::ParseAdFillMode(o.ads)
                                    : o.headless   ? engine::AdFillMode::Instant
                                                   : engine::AdFillMode::Settings);
  // The font's atlas is baked among the assets, so no start rasterises every glyph.
  engine::Font::SetBakedFolder(o.assets + "/fonts");
  if (!o.headless) {
    // Text needs the font; better to say so now than to draw a frame without it.
    timings.Mark(engine::Font::Default().FromBakedAtlas() ? "font (baked atlas)" : "font (atlas built)");
  }

  s.engine = std::make_unique<engine::Engine>();
  // The desktop's own test ads, on cards over the game (headless too: the bot closes them).
  engine::InstallTestAdCards();
  s.soundCloser = std::make_unique<SoundCloser>();
  s.library = std::make_unique<engine::AssetLibrary>(o.assets, "assets");
  auto load = [&s] {
    engine::LoadScene(*s.library, s.o.scene);
    StartLevelRun(*s.engine, s.o.run);
    if (!s.o.camera.empty()) MakeCameraLive(s.engine->GetScene(), s.o.camera);
  };
  if (o.headless) {
    load();
    s.presses = std::make_unique<PressDriver>(o.presses);
    return RunHeadless(*s.engine, o.frames, *s.presses, o.run);
  }

  // The scene loads on a second thread while this one opens the window and builds the shaders. The
  // systems this thread uses meanwhile exist before the loader starts, so the engine's list of them
  // is only read while both run; the loading touches no SDL or GL, the window and the shaders no
  // scene. (Where there are no threads, as in the browser, it loads here first.)
  engine::Haptics& haptics = engine::Haptics::Get();
  engine::AudioMixer& mixer = engine::AudioMixer::Get();
  // The sounds and the hats' pictures wait for the first frames: nothing plays or shows them before,
  // and in the browser nothing can sound before the player's first touch anyway.
  s.library->SetLaterWork(&s.later);
  engine::BackgroundJob loader(load);
  try {
    engine::WindowOptions options;
    options.allowOffscreen = !o.screenshot.empty();
    s.window = std::make_unique<engine::Window>(options);
    timings.Mark("window");
  } catch (const engine::DisplayUnavailable& e) {
    if (!o.screenshot.empty()) throw std::runtime_error(std::string(e.what()) + "; a screenshot needs a display");
    std::fprintf(stderr, "keltrona: %s; running headless\n", e.what());
  }
  if (!s.window) {
    loader.Finish();
    s.presses = std::make_unique<PressDriver>(o.presses);
    return RunHeadless(*s.engine, o.frames, *s.presses, o.run);
  }
  // Controllers first: SDL's subsystems must not start on two threads at once, and the sound device
  // opens on a thread of its own (sound only with a window; without a device the game goes on
  // silently). The first frames do not wait for it.
  haptics.OpenDevices();
  mixer.OpenDeviceInBackground();
  timings.Mark("controllers");
  auto renderer = std::make_unique<engine::GlesRenderer>(*s.window);
  timings.Mark("renderer (shaders)");
  const double loadMilliseconds = loader.Finish();
  timings.Mark("waiting for the scene");
  timings.Background("assets and scene", loadMilliseconds);
  engine::Input::Get().SetWindowSize(engine::Vec2(s.window->Size()));
  s.presses = std::make_unique<PressDriver>(o.presses);
  return RunWindow(session, std::move(renderer));
}

}  // namespace app
