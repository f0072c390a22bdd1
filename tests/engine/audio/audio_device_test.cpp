// Sound through a real SDL device on machines without a sound card: SDL's "dummy" driver (output
// thrown away, but the callback runs in real time) and its "disk" driver (output written to a file).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/data/asset_library.h"
#include "tests/support/harness.h"
#include "tests/support/scoped_env.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

namespace {

using testing_support::ScopedEnv;

struct GameSound {
  const char* asset;
  float volume;  // as the game plays it
};
const GameSound kGameSounds[] = {
    {"sounds/harpoon_shot.synth.json", 1.0f},
    {"sounds/harpoon_hit.synth.json", 1.0f},
    {"sounds/item_collected.synth.json", 0.4f},
};

class AudioDeviceTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  engine::AssetLibrary library{testing_support::SourcePath("assets"), "assets"};
  AudioSource& source = h.Make("AudioManager").AddComponent<AudioSource>();

  // Runs frames, as the game loop would, until the source has gone quiet (the device's thread
  // finishes the voices); false after `seconds` of waiting.
  bool WaitUntilQuiet(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (source.IsPlaying()) {
      if (std::chrono::steady_clock::now() > end) return false;
      h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  void PlayEachGameSound() {
    for (const GameSound& s : kGameSounds) {
      source.SetVolume(s.volume);
      source.PlayOneShot(library.Load<AudioClip>(s.asset));
      ASSERT_TRUE(WaitUntilQuiet(5.0)) << s.asset << " never finished";
      std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a gap of silence between sounds
    }
  }
};

std::string TempFile(const char* stem) {
  return ::testing::TempDir() + "/" + stem + "_" + std::to_string(::getpid()) + ".raw";
}

// What the process writes on its stderr (file descriptor 2, as a C library writes it) while `run` runs.
template <class F>
std::string StderrOf(F run) {
  const std::string file = TempFile("keltrona_stderr");
  const int saved = ::dup(2);
  const int capture = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved < 0 || capture < 0) throw std::runtime_error("cannot capture stderr into " + file);
  std::fflush(stderr);
  ::dup2(capture, 2);
  ::close(capture);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  return text;
}

}  // namespace

TEST_F(AudioDeviceTest, TheGameSoundsPlayToTheEndOnTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioMixer& mixer = AudioMixer::Get();
  ASSERT_TRUE(mixer.OpenDevice()) << mixer.LastDeviceError();
  EXPECT_EQ(mixer.DeviceDriver(), "dummy");
  const uint64_t before = mixer.MixedFrames();
  PlayEachGameSound();
  size_t frames = 0;
  for (const GameSound& s : kGameSounds) frames += library.Load<AudioClip>(s.asset)->FrameCount();
  EXPECT_GE(mixer.MixedFrames() - before, frames);  // the callback consumed every sample
  const auto plays = mixer.Plays().Recent();
  ASSERT_EQ(plays.size(), 3u);
  for (size_t i = 0; i < plays.size(); ++i) {
    EXPECT_EQ(plays[i].clip, kGameSounds[i].asset);
    EXPECT_FLOAT_EQ(plays[i].volume, kGameSounds[i].volume);
    EXPECT_TRUE(plays[i].audible);
  }
  mixer.CloseDevice();
  EXPECT_FALSE(mixer.HasDevice());
}

TEST_F(AudioDeviceTest, TheDiskDriverWritesEachGameSoundAtItsLoudness) {
  const std::string file = TempFile("keltrona_disk_audio");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file);
  AudioMixer& mixer = AudioMixer::Get();
  ASSERT_TRUE(mixer.OpenDevice()) << mixer.LastDeviceError();
  EXPECT_EQ(mixer.DeviceDriver(), "disk");
  PlayEachGameSound();
  mixer.CloseDevice();  // flushes and closes the file

  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  std::vector<float> written(bytes.size() / sizeof(float));
  std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));

  // Each sound is a stretch of the output after the silence that ends the one before.
  size_t cursor = 0;
  for (const GameSound& s : kGameSounds) {
    SCOPED_TRACE(s.asset);
    const auto clip = library.Load<AudioClip>(s.asset);
    const auto samples = clip->Samples();
    size_t lead = 0;  // a clip may begin with exact zeros
    while (lead < samples.size() && samples[lead] == 0.0f) ++lead;
    while (cursor < written.size() && written[cursor] == 0.0f) ++cursor;
    ASSERT_LT(cursor, written.size()) << "the sound is missing from the output";
    ASSERT_GE(cursor, lead);
    const size_t start = (cursor - lead) & ~size_t{1};  // a frame boundary
    ASSERT_LE(start + samples.size(), written.size()) << "the sound is cut short";
    double sumSquares = 0.0;
    float peak = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
      const float w = written[start + i];
      sumSquares += static_cast<double>(w) * w;
      peak = std::max(peak, std::fabs(w));
    }
    const double rms = std::sqrt(sumSquares / static_cast<double>(samples.size()));
    EXPECT_GT(rms, 0.01) << "silent";
    EXPECT_NEAR(rms, clip->Rms() * s.volume, 0.02 * clip->Rms() * s.volume);
    EXPECT_NEAR(peak, clip->Peak() * s.volume, 0.02 * clip->Peak() * s.volume);
    cursor = start + samples.size();
    for (size_t i = cursor; i < std::min(written.size(), cursor + 256); ++i) ASSERT_EQ(written[i], 0.0f) << "nothing after the end";
  }
}

TEST_F(AudioDeviceTest, WhenNoDeviceOpensTheGameGoesOnSilentlyAndCountsItsPlays) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  AudioMixer& mixer = AudioMixer::Get();
  EXPECT_FALSE(mixer.OpenDevice());
  EXPECT_FALSE(mixer.HasDevice());
  EXPECT_FALSE(mixer.LastDeviceError().empty());
  EXPECT_TRUE(engine::LogContains("sounds will be silent"));
  source.PlayOneShot(library.Load<AudioClip>("sounds/harpoon_hit.synth.json"));
  EXPECT_TRUE(source.IsPlaying());
  h.Step(60);  // one second: the sound has run its course unheard
  EXPECT_FALSE(source.IsPlaying());
  ASSERT_EQ(mixer.Plays().TotalCount(), 1u);
  EXPECT_FALSE(mixer.Plays().Recent()[0].audible);
}

// A machine without a sound card, made on any machine: ALSA as SDL's only driver, asked for a card
// that is not there. The open fails with SDL's error, and libasound, whose every failed step would
// otherwise print an "ALSA lib ..." line, says nothing.
TEST(AudioDeviceOpen, WithoutASoundCardFailsWithTheReasonAndLibasoundPrintsNothing) {
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv card("ALSA_CARD", "KeltronaNoSuchCard");
  std::string error;
  std::unique_ptr<engine::AudioDevice> device;
  const std::string printed = StderrOf([&] {
    device = engine::AudioDevice::Open([](void*, float*, int) {}, nullptr, error);
  });
  if (device) GTEST_SKIP() << "ALSA opened a device named KeltronaNoSuchCard (" << device->Driver() << ")";
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(printed, "");
}

// The game opens the device on a thread of its own: frames run meanwhile, silently, and the first one
// after the open takes the device; a sound started before then plays on, heard from there on.
TEST_F(AudioDeviceTest, ADeviceOpenedInTheBackgroundIsTakenAtAFrameAndPlays) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioMixer& mixer = AudioMixer::Get();
  mixer.OpenDeviceInBackground();
  mixer.OpenDeviceInBackground();  // a second call while opening changes nothing
  source.PlayOneShot(library.Load<AudioClip>("sounds/harpoon_shot.synth.json"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!mixer.HasDevice() && std::chrono::steady_clock::now() < end) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(mixer.HasDevice()) << mixer.LastDeviceError();
  EXPECT_FALSE(mixer.DeviceOpening());
  EXPECT_EQ(mixer.DeviceDriver(), "dummy");
  EXPECT_GT(mixer.DeviceOpenMilliseconds(), 0.0);
  EXPECT_TRUE(engine::LogContains("playing through the 'dummy' driver"));
  const uint64_t before = mixer.MixedFrames();
  source.PlayOneShot(library.Load<AudioClip>("sounds/harpoon_hit.synth.json"));
  ASSERT_TRUE(WaitUntilQuiet(5.0));
  EXPECT_GT(mixer.MixedFrames(), before);  // the device's thread mixed it
  EXPECT_TRUE(mixer.Plays().Recent().back().audible);
  mixer.CloseDevice();
  EXPECT_FALSE(mixer.HasDevice());
}

TEST_F(AudioDeviceTest, ABackgroundOpenThatFindsNoDeviceLeavesTheGameSilent) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  AudioMixer& mixer = AudioMixer::Get();
  mixer.OpenDeviceInBackground();
  // Opening again at once waits for the background open rather than racing it.
  EXPECT_FALSE(mixer.OpenDevice());
  EXPECT_FALSE(mixer.DeviceOpening());
  EXPECT_FALSE(mixer.HasDevice());
  EXPECT_FALSE(mixer.LastDeviceError().empty());
  EXPECT_TRUE(engine::LogContains("sounds will be silent"));
  source.PlayOneShot(library.Load<AudioClip>("sounds/harpoon_hit.synth.json"));
  h.Step(60);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioDeviceTest, ClosingWhileABackgroundOpenIsUnderWayWaitsAndClosesIt) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioMixer& mixer = AudioMixer::Get();
  mixer.OpenDeviceInBackground();
  mixer.CloseDevice();
  EXPECT_FALSE(mixer.DeviceOpening());
  EXPECT_FALSE(mixer.HasDevice());
  h.Step(3);  // no frame takes a device that was closed
  EXPECT_FALSE(mixer.HasDevice());
}
