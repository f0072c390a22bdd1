// The game's own sounds: made by the project's recipes, synthesised at load or committed as WAVs, loaded
// as assets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_generator.h"
#include "engine/audio/synth_patch.h"
#include "engine/audio/wav_file.h"
#include "engine/core/later_work.h"
#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "engine/data/data_error.h"
#include "engine/data/instantiate.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;
using engine::AudioClip;

namespace {

// Base names only: the tests add ".wav" or ".synth.json" to each, so a name listed here needs both
// files in assets/sounds.
const char* const kGameSounds[] = {"harpoon_shot", "harpoon_hit", "item_collected"};

std::string SoundsFolder() { return testing_support::SourcePath("assets/sounds"); }

// A fresh folder under the test temp dir, removed afterwards.
struct TempFolder {
  std::string path;
  // The process id keeps test processes that run at the same time out of each other's folders.
  explicit TempFolder(const char* stem) : path(::testing::TempDir() + "/" + stem + "_" + std::to_string(::getpid())) {
    // Clears what an earlier run with the same process id may have left, so that each test starts
    // from an empty folder.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
};

// Writes exactly text.size() bytes, without a closing null, by viewing the string's characters as
// raw bytes.
void WriteText(const std::string& path, const std::string& text) {
  engine::WriteFileBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

TEST(SoundAssets, TheGeneratorReproducesTheCommittedSoundsByteForByte) {
  TempFolder out("generated_sounds");
  const engine::GeneratedSounds made = engine::GenerateSounds(SoundsFolder(), out.path);
  std::set<std::string> generated;
  for (const std::string& file : made.written) {
    const std::string name = fs::path(file).filename().string();
    generated.insert(name);
    SCOPED_TRACE(name);
    const std::vector<uint8_t> fresh = engine::ReadFileBytes(file);
    const std::vector<uint8_t> committed = engine::ReadFileBytes(SoundsFolder() + "/" + name);
    ASSERT_EQ(fresh.size(), committed.size());
    EXPECT_TRUE(fresh == committed) << "run `keltrona gen-sounds assets/sounds` and commit the result";
  }
  std::set<std::string> wavs;
  for (const auto& entry : fs::directory_iterator(SoundsFolder())) {
    if (entry.path().extension() == ".wav") wavs.insert(entry.path().filename().string());
  }
  EXPECT_EQ(wavs, generated) << "every committed WAV comes from a recipe, and every recipe shipped as a WAV has its WAV";
  for (const std::string& recipe : made.atLoad) {
    EXPECT_FALSE(fs::exists(SoundsFolder() + "/" + engine::WavNameForRecipe(recipe))) << recipe << " is synthesised at load: its WAV is dead weight";
  }
}

// The music is synthesised when the game loads: the clip it gets is the WAV gen-sounds would have
// shipped, sample for sample, and it loops without a click.
TEST(SoundAssets, MusicSynthesisedAtLoadIsTheClipTheGeneratorRenders) {
  TempFolder out("at_load_sounds");
  const engine::GeneratedSounds made = engine::GenerateSounds(SoundsFolder(), out.path, /*everyRecipe=*/true);
  std::set<std::string> atLoad;
  for (const std::string& file : engine::GenerateSounds(SoundsFolder(), out.path + "/shipped").atLoad) {
    atLoad.insert(fs::path(file).filename().string());
  }
  EXPECT_TRUE(atLoad.contains("music_menu.synth.json"));
  EXPECT_TRUE(atLoad.contains("music_level.synth.json"));
  engine::AssetLibrary library(testing_support::SourcePath("assets"), "assets");
  for (const std::string& recipe : atLoad) {
    SCOPED_TRACE(recipe);
    const std::string wavPath = out.path + "/" + engine::WavNameForRecipe(recipe);
    ASSERT_TRUE(std::find(made.written.begin(), made.written.end(), wavPath) != made.written.end());
    const auto rendered = engine::LoadWavFile(wavPath);
    const auto loaded = library.Load<AudioClip>("sounds/" + recipe);
    EXPECT_EQ(loaded->Source().sampleRate, rendered->Source().sampleRate);
    ASSERT_EQ(loaded->FrameCount(), rendered->FrameCount());
    size_t differing = 0;
    for (size_t i = 0; i < loaded->Samples().size(); ++i) differing += loaded->Samples()[i] != rendered->Samples()[i];
    EXPECT_EQ(differing, 0u);

    // The recipe's own samples: no clipping, and across the seam (last sample to first) no bigger a
    // step than its neighbours take on either side of it, as if the loop went on.
    const engine::WavData wav = engine::ReadWav(wavPath, engine::ReadFileBytes(wavPath));
    const std::vector<float>& s = wav.samples;
    ASSERT_GT(s.size(), 128u);
    float loudest = 0.0f;
    for (float v : s) loudest = std::max(loudest, std::fabs(v));
    EXPECT_LT(loudest, 0.99f);
    float nearSeam = 0.0f;
    for (size_t i = 1; i < 32; ++i) nearSeam = std::max({nearSeam, std::fabs(s[i] - s[i - 1]), std::fabs(s[s.size() - i] - s[s.size() - i - 1])});
    EXPECT_LE(std::fabs(s.front() - s.back()), 1.5f * nearSeam);
  }
}

// The share of a clip's energy above a corner frequency, through a second-order high-pass.
double ShareAbove(std::span<const float> samples, int sampleRate, double corner) {
  const double w = 2.0 * 3.14159265358979 * corner / sampleRate, alpha = std::sin(w) / (2.0 * 0.7071);
  const double a0 = 1.0 + alpha, c = std::cos(w);
  const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = (1.0 + c) / 2.0 / a0;
  const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, all = 0;
  for (float v : samples) {
    const double x = v, y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    high += y * y;
    all += x * x;
  }
  return all > 0.0 ? high / all : 0.0;
}

// The music has some air: a shimmer and a twinkle over the tune put a little of its energy above
// 2 kHz (a loop of pad, bass and plain bells had under half a percent there) and keep it a small part
// of the whole.
TEST(SoundAssets, TheMusicHasAQuietShimmerAboveTwoKilohertz) {
  engine::AssetLibrary library(testing_support::SourcePath("assets"), "assets");
  for (const char* recipe : {"sounds/music_menu.synth.json", "sounds/music_level.synth.json"}) {
    SCOPED_TRACE(recipe);
    const auto clip = library.Load<AudioClip>(recipe);
    // The clip holds the mixer's interleaved stereo; the left channel is the tune.
    std::vector<float> left;
    for (size_t i = 0; i < clip->Samples().size(); i += 2) left.push_back(clip->Samples()[i]);
    const double share = ShareAbove(left, engine::kMixRate, 2000.0);
    EXPECT_GT(share, 0.005) << "next to nothing above 2 kHz";
    EXPECT_LT(share, 0.03) << "the shimmer stays in the background";
  }
}

// The effects the game plays at a shot, a hit and a catch: synthesised at load (no WAV goes with the
// game), short, and loud enough to hear.
TEST(SoundAssets, TheGameEffectsAreShortAudibleClipsSynthesisedAtLoad) {
  engine::AssetLibrary library(testing_support::SourcePath("assets"), "assets");
  for (const char* sound : kGameSounds) {
    SCOPED_TRACE(sound);
    const std::string recipe = SoundsFolder() + "/" + sound + ".synth.json";
    EXPECT_TRUE(engine::LoadSynthPatch(recipe).atLoad);
    EXPECT_FALSE(fs::exists(SoundsFolder() + "/" + sound + ".wav"));
    const auto clip = library.Load<AudioClip>(std::string("sounds/") + sound + ".synth.json");
    const double seconds = static_cast<double>(clip->FrameCount()) / clip->Source().sampleRate;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
    EXPECT_GT(clip->Peak(), 0.5f);
    EXPECT_GT(clip->Rms(), 0.05f);
  }
  // What `keltrona check` does: every file of the folder loads by its ending.
  for (const auto& entry : fs::directory_iterator(SoundsFolder())) {
    const std::string name = "sounds/" + entry.path().filename().string();
    EXPECT_NO_THROW(library.LoadAny(name)) << name;
  }
}

TEST(SoundAssets, BrokenSoundFilesAreDataErrorsNamingFileAndPlace) {
  TempFolder root("broken_sound_assets");
  fs::create_directories(root.path + "/sounds");
  std::vector<uint8_t> wav = engine::EncodeWav16(std::vector<float>(100, 0.5f), 1, 44100);
  wav.resize(wav.size() - 10);
  engine::WriteFileBytes(root.path + "/sounds/cut.wav", wav);
  WriteText(root.path + "/sounds/odd.synth.json", R"({"layers": [{"wave": "square", "envelope": {"decay": 0.1}}]})");
  WriteText(root.path + "/sounds/twice.synth.json", R"({"seed": 1, "seed": 2, "layers": []})");
  WriteText(root.path + "/sounds/music.synth.json",
            R"({"atLoad": "yes", "layers": [{"wave": "sine", "frequency": 220, "envelope": {"decay": 0.1}}]})");
  engine::AssetLibrary library(root.path, "assets");

  struct Case {
    const char* name;
    const char* file;
    const char* where;
    const char* fragment;
  };
  for (const Case& c : {Case{"sounds/cut.wav", "assets/sounds/cut.wav", "", "truncated: the 'data' chunk says 200 bytes but 190 remain"},
                        Case{"sounds/odd.synth.json", "assets/sounds/odd.synth.json", "/layers/0/wave", "unknown wave 'square'"},
                        Case{"sounds/twice.synth.json", "assets/sounds/twice.synth.json", "", "seed"},
                        Case{"sounds/music.synth.json", "assets/sounds/music.synth.json", "/atLoad", "expected true or false"},
                        Case{"sounds/absent.wav", "assets/sounds/absent.wav", "", "missing asset file"},
                        Case{"sounds/absent.synth.json", "assets/sounds/absent.synth.json", "", "missing asset file"}}) {
    SCOPED_TRACE(c.name);
    try {
      library.Load<AudioClip>(c.name);
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      ASSERT_FALSE(e.Problems().empty());
      const engine::DataProblem& p = e.Problems().front();
      EXPECT_EQ(p.file, c.file) << e.what();
      if (*c.where) {
        EXPECT_EQ(p.where, c.where) << e.what();
      }
      EXPECT_NE(p.Line().find(c.fragment), std::string::npos) << e.what();
    }
  }
}

// Loaded with work left for later (as the game's window does), a recipe's clip waits for its job and is
// then the clip an eager load makes, sample for sample, however the job's slices fell; the line takes
// the recipes in the order they loaded, and reading a clip's samples before its turn makes it then.
TEST(SoundAssets, RecipesLeftForLaterBecomeTheClipsAnEagerLoadMakes) {
  const std::vector<std::string> recipes = {"sounds/music_menu.synth.json", "sounds/harpoon_shot.synth.json",
                                            "sounds/level_won.synth.json"};
  engine::AssetLibrary eager(testing_support::SourcePath("assets"), "assets");
  engine::AssetLibrary lazy(testing_support::SourcePath("assets"), "assets");
  engine::LaterWork later;
  lazy.SetLaterWork(&later);
  std::vector<engine::Asset<AudioClip>> clips;
  for (const std::string& name : recipes) clips.push_back(lazy.Load<AudioClip>(name));
  EXPECT_EQ(later.Waiting(), recipes.size());
  for (const auto& clip : clips) EXPECT_FALSE(clip->Ready()) << clip.Name();

  // The shot is wanted at once: it is made on the spot and leaves the line.
  EXPECT_EQ(clips[1]->Samples().size(), eager.Load<AudioClip>(recipes[1])->Samples().size());
  EXPECT_TRUE(clips[1]->Ready());
  EXPECT_EQ(later.Waiting(), 2u);
  // The rest a slice at a time: the tune's notes take many slices.
  int slices = 0;
  while (later.RunFor(0.0)) ++slices;
  EXPECT_GT(slices, 20);
  for (size_t i = 0; i < recipes.size(); ++i) {
    SCOPED_TRACE(recipes[i]);
    ASSERT_TRUE(clips[i]->Ready());
    const auto made = eager.Load<AudioClip>(recipes[i]);
    ASSERT_EQ(clips[i]->FrameCount(), made->FrameCount());
    EXPECT_TRUE(std::equal(made->Samples().begin(), made->Samples().end(), clips[i]->Samples().begin()));
    EXPECT_EQ(clips[i]->Peak(), made->Peak());
  }
}

// A recipe that renders silence is refused at an eager load; left for later, the game keeps going
// without it, and the log names the file.
TEST(SoundAssets, ASilentRecipeLeftForLaterStaysSilentAndIsLogged) {
  TempFolder root("silent_later");
  fs::create_directories(root.path + "/sounds");
  WriteText(root.path + "/sounds/hush.synth.json", R"({"layers": [{"wave": "sine", "frequency": 220, "gain": 0, "envelope": {"decay": 0.1}}]})");
  engine::AssetLibrary eager(root.path, "assets");
  EXPECT_THROW(eager.Load<AudioClip>("sounds/hush.synth.json"), engine::DataError);
  engine::AssetLibrary lazy(root.path, "assets");
  engine::LaterWork later;
  lazy.SetLaterWork(&later);
  const auto clip = lazy.Load<AudioClip>("sounds/hush.synth.json");
  engine::ClearLog();
  later.FinishAll();
  EXPECT_TRUE(clip->Ready());
  EXPECT_EQ(clip->FrameCount(), 0u);
  EXPECT_TRUE(engine::LogContains("sounds/hush.synth.json")) << testing::PrintToString(engine::RecentLogLines());
  EXPECT_TRUE(engine::LogContains("renders silence"));
}

TEST(SoundAssets, TheGeneratorSaysWhenThereIsNothingToRender) {
  TempFolder empty("no_recipes");
  try {
    engine::GenerateSounds(empty.path, empty.path + "/out");
    FAIL() << "no error";
  } catch (const engine::AudioError& e) {
    EXPECT_EQ(e.File(), empty.path);
    EXPECT_NE(e.Message().find("no sound recipes"), std::string::npos);
  }
  EXPECT_THROW(engine::GenerateSounds(empty.path + "/missing", empty.path), engine::AudioError);
  // Both the folder and the double ending go; removing only the last extension would leave
  // "harpoon_shot.synth".
  EXPECT_EQ(engine::WavNameForRecipe("a/b/harpoon_shot.synth.json"), "harpoon_shot.wav");
}

TEST(SoundAssets, ASceneFileGivesASourceItsClipVolumeAndMute) {
  TempFolder root("sound_scene");
  fs::create_directories(root.path + "/sounds");
  engine::WriteFileBytes(root.path + "/sounds/harpoon_hit.wav", engine::EncodeWav16(std::vector<float>(4410, 0.25f), 1, 44100));
  WriteText(root.path + "/audio.json", R"({"name": "AudioManager", "components": [
      {"type": "AudioSource", "clip": "sounds/harpoon_hit.wav", "volume": 0.5, "mute": true}]})");
  engine::AssetLibrary library(root.path, "assets");
  testing_support::Harness h;
  const std::vector<engine::SceneObject*> roots = engine::LoadScene(library, "audio.json");
  ASSERT_EQ(roots.size(), 1u);
  auto* source = roots[0]->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip.Name(), "sounds/harpoon_hit.wav");
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
  EXPECT_TRUE(source->Mute());
  source->Play();
  const auto plays = engine::AudioMixer::Get().Plays().Recent();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "sounds/harpoon_hit.wav");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_TRUE(plays[0].muted);
}
