#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "tests/engine/audio/clips.h"
#include "tests/support/harness.h"

using audio_test::LevelAsset;
using audio_test::MixFrames;
using engine::AudioMixer;
using engine::AudioSource;

namespace {

// A source on its own object, with a clip of each kind the game plays.
class AudioSourceTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the harness exists before the
  // source made from it and outlives the references and clips below.
  testing_support::Harness h;
  AudioSource& source = h.Make("AudioManager").AddComponent<AudioSource>();
  AudioMixer& mixer = AudioMixer::Get();
  // The two levels differ so that a sum shows which sounds are on: 0.5 for the shot, 0.25 for the
  // collect, 0.75 for both.
  engine::Asset<engine::AudioClip> shot = LevelAsset("sounds/shot.wav", 0.5f, 20000);
  engine::Asset<engine::AudioClip> collect = LevelAsset("sounds/collect.wav", 0.25f, 5000);

  // The level of the next mixed frame once any volume ramp is over.
  float SettledLevel() {
    // Reading the level is not free: each call moves every playing voice on by the ramp length
    // plus one frame.
    MixFrames(mixer, AudioMixer::kGainRampFrames);
    return MixFrames(mixer, 1)[0];
  }
};

}  // namespace

TEST_F(AudioSourceTest, OneShotsOverlapAndALaterPlayNeverCutsAnEarlierOne) {
  source.PlayOneShot(shot);
  MixFrames(mixer, 1000);
  source.PlayOneShot(shot);
  source.PlayOneShot(collect);
  EXPECT_EQ(source.PlayingCount(), 3);
  EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 1.0f);  // 1.25, clipped
  source.SetVolume(0.5f);
  // Volume is applied before the sum is clipped: 0.5 * 1.25 gives 0.625, where halving the clipped
  // output would give 0.5.
  EXPECT_FLOAT_EQ(SettledLevel(), 0.625f);  // all three, each at half
  MixFrames(mixer, 5000);
  EXPECT_EQ(source.PlayingCount(), 2);  // the collect sound ran out on its own
  // The first shot is now past its 20000 frames. The second began 1000 frames later and still has
  // a few hundred left.
  MixFrames(mixer, 14000);
  EXPECT_EQ(source.PlayingCount(), 1);
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, AVolumeSetForOnePlayAppliesAtOnceToTheSoundsStillPlaying) {
  // The shot at full volume, then a collect at 0.4 while the shot still sounds: both go on at 0.4
  // until a later play sets the volume back.
  source.SetVolume(1.0f);
  source.PlayOneShot(shot);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.5f);
  source.SetVolume(0.4f);
  source.PlayOneShot(collect);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.4f * (0.5f + 0.25f));
  MixFrames(mixer, 5000);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.4f * 0.5f);  // the collect has ended, the shot is still at 0.4
  source.SetVolume(1.0f);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.5f);
  const auto plays = mixer.Plays().Recent();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "sounds/shot.wav");
  // A record keeps the volume at the moment of the play, so the later change to 0.4 does not alter
  // the shot's entry.
  EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
  EXPECT_EQ(plays[1].clip, "sounds/collect.wav");
  EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
}

TEST_F(AudioSourceTest, MutedPlaysStillHappenSilentlyAndUnmutingIsImmediate) {
  source.PlayOneShot(shot);
  source.SetMute(true);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.0f);
  source.PlayOneShot(collect);
  EXPECT_EQ(source.PlayingCount(), 2);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.0f);
  const auto plays = mixer.Plays().Recent();
  ASSERT_EQ(plays.size(), 2u);
  // The shot was recorded before the mute, and muting afterwards does not rewrite its record.
  EXPECT_FALSE(plays[0].muted);
  EXPECT_TRUE(plays[1].muted);
  EXPECT_FALSE(plays[1].audible);
  source.SetMute(false);
  // Both sounds kept running while muted, so their levels return together: 0.5 + 0.25.
  EXPECT_FLOAT_EQ(SettledLevel(), 0.75f);
  EXPECT_TRUE(source.Mute() == false && source.Volume() == 1.0f);
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinZeroToOne) {
  source.PlayOneShot(shot);
  // Each pair is the volume set and the one expected. The ordinary value after NAN shows that the
  // source recovers from it.
  for (auto [set, heard] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}, {0.25f, 0.25f}}) {
    source.SetVolume(set);
    EXPECT_FLOAT_EQ(source.Volume(), heard) << set;
    EXPECT_FLOAT_EQ(SettledLevel(), 0.5f * heard) << set;
  }
}

TEST_F(AudioSourceTest, DirectFieldWritesTakeEffectByTheNextPlayOrTheEndOfTheFrame) {
  source.PlayOneShot(shot);
  // A plain write to the field does not go through SetVolume; the step carries it to the mixer.
  source.volume = 0.5f;
  h.Step();
  EXPECT_FLOAT_EQ(SettledLevel(), 0.25f);
  source.mute = true;
  // Here no step follows the write to mute, so the play itself must pass it on, both to its own
  // record and to the shot already playing.
  source.PlayOneShot(collect);
  EXPECT_TRUE(mixer.Plays().Recent().back().muted);
  EXPECT_FLOAT_EQ(SettledLevel(), 0.0f);
}

TEST_F(AudioSourceTest, PlayRestartsTheDefaultClipAndStopEndsEverything) {
  source.clip = shot;
  source.Play();
  MixFrames(mixer, 100);
  source.Play();
  // The second Play replaces the first instead of overlapping it, unlike PlayOneShot, which adds a
  // voice.
  EXPECT_EQ(source.PlayingCount(), 1);
  source.PlayOneShot(collect);
  EXPECT_EQ(source.PlayingCount(), 2);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  // The total counts plays started, including the one that was replaced: two from Play and one
  // from PlayOneShot.
  EXPECT_EQ(mixer.Plays().TotalCount(), 3u);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnADisabledSourceAndDisablingStopsSounds) {
  source.PlayOneShot(engine::Asset<engine::AudioClip>());
  source.Play();  // no default clip
  EXPECT_TRUE(engine::LogContains("AudioSource /AudioManager: PlayOneShot with no clip; nothing played"));
  EXPECT_TRUE(engine::LogContains("AudioSource /AudioManager: Play with no clip"));
  source.PlayOneShot(shot);
  source.SetEnabled(false);
  EXPECT_EQ(source.PlayingCount(), 0);
  EXPECT_EQ(mixer.PlayingCount(), 0);
  source.PlayOneShot(shot);
  EXPECT_TRUE(engine::LogContains("PlayOneShot of 'sounds/shot.wav' on a disabled or inactive source"));
  source.SetEnabled(true);
  source.PlayOneShot(shot);
  EXPECT_EQ(source.PlayingCount(), 1);
  source.Owner().SetActive(false);
  EXPECT_EQ(mixer.PlayingCount(), 0);
  // Only the two shots that started are counted; plays without a clip or on the disabled source
  // leave no record.
  EXPECT_EQ(mixer.Plays().TotalCount(), 2u);
}

TEST_F(AudioSourceTest, ADestroyedSourceTakesItsSoundsWithIt) {
  source.PlayOneShot(shot);
  source.PlayOneShot(collect);
  h.Scene().Destroy(source.Owner());
  // The sounds need to be gone by the end of the next step, not as soon as Destroy returns.
  h.Step();
  EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(AudioSourceRegistration, FilesCanSetVolumeMuteAndClipAndCallPlayAndStop) {
  const engine::ComponentTypeInfo* type = engine::ComponentRegistry::Find("AudioSource");
  ASSERT_NE(type, nullptr);
  for (const char* field : {"volume", "mute", "clip"}) EXPECT_NE(type->FindField(field), nullptr) << field;
  for (const char* op : {"Play", "Stop"}) EXPECT_NE(type->FindOperation(op), nullptr) << op;
  for (const std::string& problem : engine::RegistrationProblems()) {
    // Only problems that mention Audio fail this test; those of other components are left alone.
    EXPECT_EQ(problem.find("Audio"), std::string::npos) << problem;
  }
}

TEST_F(AudioSourceTest, AMusicSourceLoopsAndDucksUnderTheEffectsWhileTheySound) {
  AudioSource& music = h.Make("Music").AddComponent<AudioSource>();
  music.clip = LevelAsset("sounds/music.wav", 0.5f, 4000);  // under a tenth of a second
  music.loop = true;
  music.duckUnder = &source;
  music.duckVolume = 0.4f;
  music.duckSeconds = 0.1f;
  music.Play();
  h.Step(30);  // half a second: round the loop several times
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_FLOAT_EQ(music.DuckLevel(), 1.0f) << "nothing to duck under";
  EXPECT_FLOAT_EQ(SettledLevel(), 0.5f);

  source.PlayOneShot(shot);  // 20000 frames: longer than the way down
  h.Step(3);
  EXPECT_LT(music.DuckLevel(), 1.0f);
  EXPECT_GT(music.DuckLevel(), 0.4f) << "it goes down over duckSeconds, not at once";
  h.Step(4);
  EXPECT_FLOAT_EQ(music.DuckLevel(), 0.4f);
  source.Stop();
  EXPECT_FLOAT_EQ(SettledLevel(), 0.5f * 0.4f) << "the music is heard at its ducked volume";
  h.Step(7);
  EXPECT_FLOAT_EQ(music.DuckLevel(), 1.0f) << "back up once the effects are quiet";
  EXPECT_FLOAT_EQ(SettledLevel(), 0.5f);
}
