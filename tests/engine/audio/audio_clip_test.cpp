#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/core/later_work.h"

using engine::ConvertToMixFormat;
using engine::kMixRate;

TEST(AudioClip, MonoIsCopiedToBothSidesAndStereoKeepsItsSides) {
  const std::vector<float> mono = {0.1f, -0.2f, 0.3f};
  EXPECT_EQ(ConvertToMixFormat(mono, 1, kMixRate), (std::vector<float>{0.1f, 0.1f, -0.2f, -0.2f, 0.3f, 0.3f}));
  const std::vector<float> stereo = {0.1f, -0.1f, 0.5f, -0.5f};
  EXPECT_EQ(ConvertToMixFormat(stereo, 2, kMixRate), stereo);
}

TEST(AudioClip, OtherRatesAreResampledOverTheSameSpanOfTime) {
  struct Case {
    int rate;
    size_t inFrames;
    size_t outFrames;
  };
  // The output covers the same time: 480 frames at 48000 Hz last 10 ms, which is 441 frames at
  // 44100 Hz. Three frames at 88200 Hz would give 1.5, and the count rounds up to 2.
  for (const Case& c : {Case{22050, 100, 200}, Case{11025, 10, 40}, Case{48000, 480, 441}, Case{96000, 960, 441},
                        Case{8000, 8000, 44100}, Case{44100 * 2, 3, 2}}) {
    SCOPED_TRACE(c.rate);
    std::vector<float> in(c.inFrames, 0.25f);
    const std::vector<float> out = ConvertToMixFormat(in, 1, c.rate);
    EXPECT_EQ(out.size(), c.outFrames * 2);
    for (float s : out) ASSERT_FLOAT_EQ(s, 0.25f);
  }
  // Upsampling by two puts the midpoints between input samples.
  const std::vector<float> ramp = {0.0f, 1.0f, 0.0f};
  const std::vector<float> out = ConvertToMixFormat(ramp, 1, 22050);
  // Even indices hold the left side. The last one falls at input position 2.5, past the final
  // sample, and must still read 0.
  const std::vector<float> left = {out[0], out[2], out[4], out[6], out[8], out[10]};
  EXPECT_EQ(left, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.0f}));
}

TEST(AudioClip, ConversionRejectsWhatCannotBeMixed) {
  // Twelve samples divide evenly by three channels, so the first rejection is about the channel
  // count and not about a partial frame.
  const std::vector<float> s(12, 0.0f);
  EXPECT_THROW(ConvertToMixFormat(s, 3, kMixRate), std::invalid_argument);
  EXPECT_THROW(ConvertToMixFormat(s, 0, kMixRate), std::invalid_argument);
  EXPECT_THROW(ConvertToMixFormat(s, 1, 500), std::invalid_argument);
  EXPECT_THROW(ConvertToMixFormat(std::vector<float>(3, 0.0f), 2, kMixRate), std::invalid_argument);
  EXPECT_THROW(engine::AudioClip("odd", std::vector<float>(3, 0.0f)), std::invalid_argument);
}

TEST(AudioClip, KnowsItsLengthAndLoudness) {
  std::vector<float> square(2 * 4410);
  // i / 2 is the frame number, so both sides share a value and the sign flips every frame. With a
  // constant magnitude, peak and RMS are both 0.5.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 2) % 2 ? 0.5f : -0.5f;
  auto clip = engine::AudioClip::FromSamples("square", square, 2, kMixRate);
  EXPECT_EQ(clip->Name(), "square");
  EXPECT_EQ(clip->FrameCount(), 4410u);
  EXPECT_DOUBLE_EQ(clip->Duration(), 0.1);
  EXPECT_FLOAT_EQ(clip->Peak(), 0.5f);
  EXPECT_FLOAT_EQ(clip->Rms(), 0.5f);
  EXPECT_EQ(clip->Source().channels, 2);
  EXPECT_EQ(clip->Source().bitsPerSample, 32);
}

// What a clip may become is limited, and the limit is checked on the frame count, before anything
// is converted: a low-rate file grows hundreds of times.
TEST(AudioClip, AClipLargerThanTheLimitIsRefusedNamingRateAndSize) {
  constexpr size_t kFramesAtLimit = engine::kMaxClipBytes / (engine::kMixChannels * sizeof(float));
  EXPECT_EQ(engine::MixedClipBytes(kFramesAtLimit, kMixRate), engine::kMaxClipBytes);
  EXPECT_EQ(engine::MixedClipBytes(1000, 1000), 44100u * 2 * sizeof(float));
  EXPECT_NO_THROW(engine::CheckClipSize("a.wav", kFramesAtLimit, 2, kMixRate));
  try {
    engine::CheckClipSize("sounds/low.wav", 5'000'000, 1, 1000);
    ADD_FAILURE() << "a clip of 1.7 GB passed";
  } catch (const engine::AudioError& e) {
    // 5,000,000 frames times 44.1 times 8 bytes is 1,764,000,000 bytes, or 1682.3 units of
    // 1,048,576 bytes, which the message rounds up.
    EXPECT_STREQ(e.what(), "sounds/low.wav: 5000000 frames of mono at 1000 Hz would become 1683 MB as a clip (stereo at "
                           "44100 Hz); a clip may take at most 64 MB");
  }
  EXPECT_THROW(engine::CheckClipSize("a.wav", kFramesAtLimit + 1, 2, kMixRate), engine::AudioError);
  // Samples made in code meet the same limit (a recipe of long duration).
  const std::vector<float> samples(kFramesAtLimit / 44 + 1000, 0.0f);
  // At 1000 Hz each frame grows into 44.1, so a forty-fourth of the limit plus 1000 frames ends
  // just above it.
  EXPECT_THROW(engine::AudioClip::FromSamples("long", samples, 1, 1000), engine::AudioError);
}

// A clip made later that goes before its turn takes its job off the line: the job is done, and what
// would have made the samples (and written them into the clip) never runs.
TEST(AudioClip, OneGoneBeforeItsTurnIsNeverMade) {
  int calls = 0;
  engine::LaterWork later;
  auto clip = engine::AudioClip::Later("gone", {44100, 1, 16}, [&calls] { return ++calls < 3; },
                                       [&calls] {
                                         ++calls;
                                         return std::vector<float>(100, 0.5f);
                                       });
  const std::shared_ptr<engine::LaterJob> job = clip->Job();
  later.Add(job);
  later.RunFor(0.0);
  EXPECT_EQ(calls, 1);
  clip.reset();
  EXPECT_TRUE(job->Done());
  later.FinishAll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(later.Waiting(), 0u);
}
