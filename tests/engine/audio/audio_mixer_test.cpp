#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/later_work.h"
#include "engine/core/time.h"
#include "tests/engine/audio/clips.h"
#include "tests/support/harness.h"

using audio_test::Level;
using audio_test::MixFrames;
using engine::AudioMixer;

namespace {
// Frames a gain change takes to settle; samples read sooner than this after SetGroup are still on
// the way to the new level.
constexpr int kRamp = AudioMixer::kGainRampFrames;
}

TEST(AudioMixer, OverlappingVoicesAddUpAndEachEndsWithItsClip) {
  AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  const auto longVoice = mixer.Play(Level("long", 0.25f, 1000), group);
  const auto shortVoice = mixer.Play(Level("short", 0.5f, 100), group);
  EXPECT_EQ(mixer.PlayingCount(), 2);
  std::vector<float> out = MixFrames(mixer, 200);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  // Index 2 * 99 + 1 is the right side of frame 99, the last frame of the short clip.
  EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.75f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.25f);  // the short one has ended; silence is not left behind
  EXPECT_TRUE(mixer.IsPlaying(longVoice));
  EXPECT_FALSE(mixer.IsPlaying(shortVoice));
  out = MixFrames(mixer, 1000);
  // The first buffer used 200 of the long clip's 1000 frames, so frame 799 here is its last and
  // frame 800 is silence.
  EXPECT_FLOAT_EQ(out[2 * 799], 0.25f);
  EXPECT_FLOAT_EQ(out[2 * 800], 0.0f);
  EXPECT_EQ(mixer.PlayingCount(), 0);
  EXPECT_EQ(mixer.MixedFrames(), 1200u);
}

TEST(AudioMixer, VolumeChangesReachPlayingVoicesWithinOneShortRamp) {
  AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  mixer.Play(Level("tone", 0.5f, 10000), group);
  // Full level in the very first frame shows that a new voice starts at its gain and does not ramp
  // up from zero.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 64)[0], 0.5f);

  mixer.SetGroup(group, 0.4f, false);
  std::vector<float> out = MixFrames(mixer, kRamp + 64);
  // The gain walks from 1 to 0.4 in even steps (no click), then holds.
  for (int i = 0; i < kRamp; ++i) {
    // The first frame has already moved one step, hence i + 1, and frame kRamp - 1 lands on 0.4,
    // giving 0.5 * 0.4 = 0.2.
    const float expected = 0.5f * (1.0f - 0.6f * static_cast<float>(i + 1) / kRamp);
    ASSERT_NEAR(out[2 * i], expected, 1e-5f) << "frame " << i;
  }
  for (int i = kRamp; i < kRamp + 64; ++i) ASSERT_FLOAT_EQ(out[2 * i + 1], 0.2f);

  // A ramp split across buffers lands in the same place.
  mixer.SetGroup(group, 1.0f, false);
  // Half the ramp is spent here, so the next buffer opens at step kRamp / 2 + 1 and must not start
  // the ramp afresh.
  MixFrames(mixer, kRamp / 2);
  out = MixFrames(mixer, kRamp);
  EXPECT_NEAR(out[0], 0.5f * (0.4f + 0.6f * (kRamp / 2 + 1) / static_cast<float>(kRamp)), 1e-5f);
  EXPECT_FLOAT_EQ(out[2 * (kRamp - 1)], 0.5f);
}

TEST(AudioMixer, MuteSilencesPlayingVoicesWhileTheyGoOn) {
  AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  std::vector<float> ramp(2 * 4000);
  // Each sample encodes its own frame as frame / 4000, so an output value tells how far into the
  // clip the voice is.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i / 2) / 4000.0f;
  const auto voice = mixer.Play(std::make_shared<const engine::AudioClip>("ramp", ramp), group);
  MixFrames(mixer, 1000);
  mixer.SetGroup(group, 1.0f, true);
  std::vector<float> out = MixFrames(mixer, 1000);
  for (int i = kRamp; i < 1000; ++i) ASSERT_EQ(out[2 * i], 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  mixer.SetGroup(group, 1.0f, false);
  out = MixFrames(mixer, 1000);
  // Unmuted, it resumes where the clip has got to, not where it was muted.
  EXPECT_NEAR(out[2 * (kRamp + 10)], (2000.0f + kRamp + 10) / 4000.0f, 1e-5f);
}

TEST(AudioMixer, GroupsKeepTheirOwnVolumeAndStopAlone) {
  AudioMixer mixer;
  const auto a = mixer.CreateGroup(0.5f, false);
  const auto b = mixer.CreateGroup(1.0f, false);
  mixer.Play(Level("a", 0.5f, 1000), a);
  mixer.Play(Level("b", 0.25f, 1000), b, 0.5f);
  // Group a gives 0.5 * 0.5 = 0.25. Group b multiplies clip, group and play volume: 0.25 * 1.0 *
  // 0.5 = 0.125.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 10)[0], 0.25f + 0.125f);
  mixer.StopGroup(a);
  EXPECT_EQ(mixer.PlayingCount(a), 0);
  EXPECT_EQ(mixer.PlayingCount(b), 1);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 10)[0], 0.125f);
  mixer.ReleaseGroup(b);
  EXPECT_EQ(mixer.PlayingCount(), 0);
  // The released id has to be tried before the next CreateGroup, which hands the same id out again
  // and makes it valid.
  EXPECT_THROW(mixer.PlayingCount(b), std::invalid_argument);
  EXPECT_THROW(mixer.Play(Level("x", 0.1f, 10), b), std::invalid_argument);
  EXPECT_THROW(mixer.SetGroup(42, 1.0f, false), std::invalid_argument);
  EXPECT_EQ(mixer.CreateGroup(1.0f, false), b);  // a released group is reused
  EXPECT_THROW(mixer.Play(nullptr, a), std::invalid_argument);
}

TEST(AudioMixer, VolumesAreClampedAndTheSumIsClipped) {
  AudioMixer mixer;
  // Volumes above 1 count as 1 and NAN counts as 0, so a bad value leads to silence and not to NAN
  // in the mix.
  const auto loud = mixer.CreateGroup(7.0f, false);
  const auto broken = mixer.CreateGroup(NAN, false);
  mixer.Play(Level("x", 0.75f, 100), loud);
  mixer.Play(Level("y", 0.75f, 100), loud, 3.0f);
  mixer.Play(Level("z", 0.75f, 100), broken);
  const auto plays = mixer.Plays().Recent();
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
  EXPECT_FLOAT_EQ(plays[2].volume, 0.0f);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 4)[0], 1.0f);  // 1.5 clipped
}

TEST(AudioMixer, TheOldestVoiceMakesRoomWhenAllAreBusy) {
  AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  std::vector<engine::VoiceId> voices;
  // Every voice is taken without stealing; one more play then ends the first of these, and the
  // second goes on.
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) voices.push_back(mixer.Play(Level("v", 0.01f, 1000), group));
  EXPECT_EQ(mixer.StolenVoiceCount(), 0u);
  const auto extra = mixer.Play(Level("extra", 0.01f, 1000), group);
  EXPECT_EQ(mixer.StolenVoiceCount(), 1u);
  EXPECT_FALSE(mixer.IsPlaying(voices.front()));
  EXPECT_TRUE(mixer.IsPlaying(voices[1]));
  EXPECT_TRUE(mixer.IsPlaying(extra));
  EXPECT_EQ(mixer.PlayingCount(), AudioMixer::kMaxVoices);
  // The stolen handle stays dead even though its slot plays again.
  mixer.Stop(voices.front());
  EXPECT_TRUE(mixer.IsPlaying(extra));
  EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(AudioMixer, WithoutADeviceVoicesRunOnRealTimeAndPlaysAreRecorded) {
  testing_support::Harness h;
  AudioMixer& mixer = AudioMixer::Get();
  EXPECT_EQ(&mixer, &AudioMixer::Get());
  EXPECT_FALSE(mixer.HasDevice());
  const auto group = mixer.CreateGroup(0.8f, false);
  // The steps give the play record a frame number other than zero to be checked against.
  h.Step(3);
  const auto voice = mixer.Play(Level("sounds/half.wav", 0.5f, engine::kMixRate / 2), group);
  const auto record = mixer.Plays().Recent().back();
  EXPECT_EQ(record.clip, "sounds/half.wav");
  EXPECT_FLOAT_EQ(record.volume, 0.8f);
  EXPECT_FALSE(record.muted);
  EXPECT_FALSE(record.audible);  // nothing hears it
  EXPECT_DOUBLE_EQ(record.time, engine::Time::Now());
  EXPECT_EQ(record.frame, 3);

  // Slow motion does not stretch sound: half a second of real time ends it at any time scale.
  engine::Time::SetTimeScale(0.0f);
  // Sixty steps make a second, so the half-second clip lasts 30 steps: after 29 it still plays,
  // after 31 it is over. The time scale of zero would keep it playing if voices followed scaled
  // time.
  h.Step(29);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  h.Step(2);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_EQ(mixer.Plays().TotalCount(), 1u);
}

TEST(AudioMixer, ALoopingVoiceGoesRoundItsClipUntilStopped) {
  AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  // A clip whose halves differ, so the mix shows where in it each frame came from.
  std::vector<float> samples(2 * 100, 0.25f);
  for (size_t i = 100; i < 200; ++i) samples[i] = 0.5f;
  const auto clip = std::make_shared<const engine::AudioClip>("loop", std::move(samples));
  const auto loop = mixer.Play(clip, group, 1.0f, true);
  const auto once = mixer.Play(clip, group, 1.0f, false);
  // Buffers that end inside the clip and across its end alike.
  std::vector<float> heard;
  for (int frames : {30, 70, 45, 155, 300}) {
    const std::vector<float> out = MixFrames(mixer, frames);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  for (size_t f = 0; f < heard.size() / 2; ++f) {
    const float own = (f % 100) < 50 ? 0.25f : 0.5f;
    const float expected = own + (f < 100 ? own : 0.0f);  // the one-shot sounds only the first time
    ASSERT_FLOAT_EQ(heard[2 * f], expected) << "frame " << f;
  }
  EXPECT_TRUE(mixer.IsPlaying(loop));
  EXPECT_FALSE(mixer.IsPlaying(once));
  mixer.Stop(loop);
  EXPECT_FALSE(mixer.IsPlaying(loop));
  EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.0f);
}

// A clip still being made (music synthesised between the first frames) holds its voice: playing,
// silent and at its start, with its job sent to the front of the line; the frame after it is made the
// voice sounds from the clip's first sample.
TEST(AudioMixer, AClipStillBeingMadeHoldsItsVoiceUntilItIsReady) {
  AudioMixer mixer;
  const auto group = mixer.CreateGroup(1.0f, false);
  int slices = 0;
  std::vector<float> ramp(2 * 300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i / 2) / 1000.0f;
  auto later = engine::AudioClip::Later("later", {engine::kMixRate, 2, 32}, [&slices] { return ++slices < 3; }, [&ramp] { return ramp; });
  const auto voice = mixer.Play(later, group, 1.0f, /*loop=*/true);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  EXPECT_TRUE(later->Job()->Hurried());
  std::vector<float> out = MixFrames(mixer, 100);
  for (float s : out) ASSERT_EQ(s, 0.0f);

  later->Job()->Step();
  mixer.AfterFrame(0.0f);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 10)[0], 0.0f);  // not ready yet: still silent
  later->Job()->Finish();
  EXPECT_EQ(slices, 3);
  mixer.AfterFrame(0.0f);
  out = MixFrames(mixer, 100);
  for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(out[2 * i], static_cast<float>(i) / 1000.0f) << "frame " << i;
  EXPECT_TRUE(mixer.IsPlaying(voice));
}
