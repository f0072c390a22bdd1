/*
 * Tests WAV reading, probing and writing, mostly on bytes that WavBuilder assembles in memory.
 * Supported kinds must decode to exact sample values, while damaged or unsupported ones must fail
 * with a message that names the file and the fault. Reading and probing get the same broken inputs
 * and must report the same message. The last tests encode samples and read them back, once through
 * a real file loaded as a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_error.h"
#include "engine/audio/wav_file.h"
#include "tests/engine/audio/wav_builder.h"

using audio_test::WavBuilder;
using engine::AudioError;
using engine::ReadWav;

namespace {

// Returns the error text, or a marker that cannot pass the file-name check of the damage test.
// Only AudioError is caught, so an exception of another type fails the calling test.
std::string ErrorOf(const std::vector<uint8_t>& bytes, const char* name = "sounds/broken.wav") {
  try {
    ReadWav(name, bytes);
  } catch (const AudioError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(WavFile, ReadsEachSupportedKindOfPcm) {
  struct Case {
    const char* label;
    WavBuilder wav;
    std::vector<float> expected;
  };
  WavBuilder mono16;
  // 16-bit samples are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1, while the
  // highest value, 32767, stays just below 1.
  mono16.Samples16({0, 16384, -32768, 32767});
  WavBuilder stereo16;
  stereo16.channels = 2;
  stereo16.rate = 48000;
  stereo16.Samples16({1000, -1000, 8192, -8192});
  WavBuilder mono8;
  mono8.bits = 8;
  mono8.rate = 22050;
  // 8-bit samples are unsigned with silence at 128, so 64 becomes (64 - 128) / 128 = -0.5 and 255
  // becomes 127/128.
  mono8.Samples8({0, 64, 128, 255});
  WavBuilder stereo8;
  stereo8.bits = 8;
  stereo8.channels = 2;
  stereo8.rate = 11025;
  stereo8.Samples8({128, 0, 192, 255});
  // Here the format field only says "extensible", and the reader has to find plain PCM in the
  // sub-format.
  WavBuilder extensible;
  extensible.extensible = true;
  extensible.channels = 2;
  extensible.Samples16({-16384, 16384});
  const std::vector<Case> cases = {
      {"16-bit mono", mono16, {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
      {"16-bit stereo 48 kHz", stereo16, {1000 / 32768.0f, -1000 / 32768.0f, 0.25f, -0.25f}},
      {"8-bit mono 22.05 kHz", mono8, {-1.0f, -0.5f, 0.0f, 127.0f / 128.0f}},
      {"8-bit stereo 11.025 kHz", stereo8, {0.0f, -1.0f, 0.5f, 127.0f / 128.0f}},
      {"extensible 16-bit stereo", extensible, {-0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const engine::WavData wav = ReadWav("test.wav", c.wav.Build());
    EXPECT_EQ(wav.sampleRate, static_cast<int>(c.wav.rate));
    EXPECT_EQ(wav.channels, c.wav.channels);
    EXPECT_EQ(wav.bitsPerSample, c.wav.bits);
    ASSERT_EQ(wav.samples.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(wav.samples[i], c.expected[i]) << "sample " << i;
  }
}

TEST(WavFile, SkipsUnknownChunksIncludingOddSizedOnes) {
  WavBuilder wav;
  wav.Samples16({100, 200});
  // The size field says 5 but 6 bytes follow. A reader that skipped only 5 would take the pad byte
  // for the start of the next chunk's tag.
  wav.extraChunks.push_back(WavBuilder::Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}));  // odd: padded
  wav.extraChunks.push_back(WavBuilder::Chunk("fact", {2, 0, 0, 0}));
  const engine::WavData data = ReadWav("tagged.wav", wav.Build());
  ASSERT_EQ(data.FrameCount(), 2u);
  EXPECT_FLOAT_EQ(data.samples[1], 200 / 32768.0f);
}

TEST(WavFile, DamagedAndUnsupportedFilesNameTheFileAndTheFault) {
  // The sound base file is 52 bytes: 12 for the RIFF header, 24 for the fmt chunk, 8 for the data
  // header and 8 for four samples. The data chunk therefore starts at byte 36, the position the
  // cuts and messages below rely on.
  auto good = [] {
    WavBuilder w;
    w.Samples16({1, 2, 3, 4});
    return w;
  };
  struct Case {
    const char* label;
    std::function<std::vector<uint8_t>()> make;
    const char* fragment;
  };
  // Most cases keep everything else consistent so that only one fault can be reported: the 24-bit
  // case has 12 data bytes, four whole frames, and six channels get 24 bytes, two whole frames. A
  // cut to 40 bytes leaves half a data header, while a cut to 36 removes the chunk entirely.
  const std::vector<Case> cases = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "not a WAV file"},
      {"text", [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}; }, "not a WAV file"},
      {"truncated data", [&] { auto b = good().Build(); b.resize(b.size() - 3); return b; }, "truncated: the 'data' chunk says 8 bytes but 5 remain"},
      {"truncated header", [&] { auto b = good().Build(); b.resize(40); return b; }, "stray byte(s) at byte 36"},
      {"data before fmt", [&] { auto w = good(); w.dataFirst = true; return w.Build(); }, "comes before any 'fmt ' chunk"},
      {"no data", [&] { auto b = good().Build(); b.resize(36); return b; }, "no 'data' chunk"},
      {"float samples", [&] { auto w = good(); w.format = 3; w.bits = 32; return w.Build(); }, "unsupported sample format: IEEE float"},
      {"ADPCM", [&] { auto w = good(); w.format = 2; w.bits = 4; return w.Build(); }, "Microsoft ADPCM"},
      {"extensible float", [&] { auto w = good(); w.extensible = true; w.format = 3; w.bits = 32; return w.Build(); }, "IEEE float"},
      {"24-bit", [&] { auto w = good(); w.bits = 24; w.data.resize(12); return w.Build(); }, "24-bit samples"},
      {"six channels", [&] { auto w = good(); w.channels = 6; w.data.resize(24); return w.Build(); }, "6 channels"},
      {"no channels", [&] { auto w = good(); w.channels = 0; return w.Build(); }, "0 channels"},
      {"rate zero", [&] { auto w = good(); w.rate = 0; return w.Build(); }, "a sample rate of 0 Hz"},
      {"absurd rate", [&] { auto w = good(); w.rate = 5000000; return w.Build(); }, "a sample rate of 5000000 Hz"},
      {"wrong block align", [&] { auto w = good(); w.blockAlignDelta = 1; return w.Build(); }, "block align 3 does not match 1 channel(s) of 16 bits"},
      {"partial frame", [&] { auto w = good(); w.channels = 2; w.data.resize(6); return w.Build(); }, "not a whole number of 4-byte frames"},
      {"no frames", [&] { auto w = good(); w.data.clear(); return w.Build(); }, "holds no sound"},
      {"second fmt", [&] { auto w = good(); w.extraChunks.push_back(w.FmtChunk()); return w.Build(); }, "a second 'fmt ' chunk"},
      {"short fmt", [&] {
         WavBuilder w = good();
         auto b = w.Build();
         // Byte 16 is the low byte of the fmt size, after the 12-byte RIFF header and the 4-byte
         // tag. The chunk's body keeps its 16 bytes; only the claim changes.
         b[16] = 10;  // the fmt chunk claims 10 bytes
         return b;
       }, "is 10 bytes, needs 16"},
      {"oversized chunk", [&] { auto w = good(); auto c = WavBuilder::Chunk("junk", {1, 2}); c[4] = 0xFF; c[5] = 0xFF; w.extraChunks.push_back(c); return w.Build(); }, "the 'junk' chunk at byte 36 says 65535 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string message = ErrorOf(c.make());
    // rfind with position 0 can match only at the start, so the message must begin with the file
    // name.
    EXPECT_EQ(message.rfind("sounds/broken.wav: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    // Probing the headers finds the same fault.
    std::string probed = "(no error)";
    try {
      engine::ProbeWav("sounds/broken.wav", c.make());
    } catch (const AudioError& e) {
      probed = e.what();
    }
    // The full texts are compared, so the two functions must agree on which fault comes first and
    // on its wording.
    EXPECT_EQ(probed, message);
  }
}

TEST(WavFile, ProbingTellsTheFormatAndFramesWithoutDecoding) {
  WavBuilder w;
  w.channels = 2;
  w.rate = 22050;
  w.Samples16({1, 2, 3, 4, 5, 6});
  const engine::WavInfo info = engine::ProbeWav("a.wav", w.Build());
  EXPECT_EQ(info.sampleRate, 22050);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.bitsPerSample, 16);
  // Six interleaved samples in two channels are three frames: 12 data bytes at 4 bytes a frame.
  EXPECT_EQ(info.frames, 3u);
}

// A low-rate file is refused on its headers, naming the file, its rate and what it would become.
TEST(WavFile, ALowRateFileTooLargeAsAClipIsRefusedBeforeDecoding) {
  WavBuilder w;
  w.rate = 1000;
  w.bits = 8;
  // One byte per frame makes 2000 s of sound in a file of only 2 MB. At 44100 Hz, with two 4-byte
  // floats a frame, it would grow to 705,600,000 bytes, which is 673 MB when counted in units of
  // 1024 * 1024.
  w.data.assign(2'000'000, 128);
  try {
    engine::DecodeWav("sounds/low.wav", w.Build());
    ADD_FAILURE() << "decoded";
  } catch (const AudioError& e) {
    EXPECT_STREQ(e.what(), "sounds/low.wav: 2000000 frames of mono at 1000 Hz would become 673 MB as a clip (stereo at "
                           "44100 Hz); a clip may take at most 64 MB");
  }
}

TEST(WavFile, EncodesSixteenBitWithRoundingAndClipping) {
  // Covers exact halves, full scale, values beyond it, a NaN and a value just under half a step,
  // which must round to 0.
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, NAN, 1.0f / 32767.0f * 0.49f};
  const std::vector<uint8_t> bytes = engine::EncodeWav16(samples, 1, 44100);
  ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  const engine::WavData back = ReadWav("round.wav", bytes);
  // Samples are scaled by 32767 and halves round upwards: 16383.5 becomes 16384 but -16383.5
  // becomes -16383. Values outside -1..1 are clipped first, so the lowest result is -32767, and
  // NaN is written as 0.
  const std::vector<int> expected = {0, 16384, -16383, 32767, -32767, 32767, -32767, 0, 0};
  ASSERT_EQ(back.samples.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Multiplying by 32768 undoes the reader's division and gives back the stored integer.
    EXPECT_EQ(static_cast<int>(std::lround(back.samples[i] * 32768.0f)), expected[i]) << "sample " << i;
  }
  // Nine samples would divide evenly into three channels, so it is the channel count itself that
  // is refused.
  EXPECT_THROW(engine::EncodeWav16(samples, 3, 44100), std::invalid_argument);
  // Three samples cannot fill whole stereo frames. Both mistakes are the caller's, hence
  // invalid_argument and not an AudioError about a file.
  const std::vector<float> three(3, 0.0f);
  EXPECT_THROW(engine::EncodeWav16(three, 2, 44100), std::invalid_argument);
}

TEST(WavFile, FilesRoundTripAndAMissingFileIsNamed) {
  const std::string path = ::testing::TempDir() + "/wav_round_trip_" + std::to_string(::getpid()) + ".wav";
  const std::vector<float> stereo = {0.25f, -0.25f, 0.75f, -0.75f};
  engine::WriteFileBytes(path, engine::EncodeWav16(stereo, 2, 22050));
  // The second argument becomes the clip's name in place of the path on disk.
  auto clip = engine::LoadWavFile(path, "sounds/round.wav");
  EXPECT_EQ(clip->Name(), "sounds/round.wav");
  // Source() keeps the format of the file, although the clip's samples have been converted to
  // 44100 Hz.
  EXPECT_EQ(clip->Source().sampleRate, 22050);
  EXPECT_EQ(clip->Source().channels, 2);
  EXPECT_EQ(clip->Source().bitsPerSample, 16);
  EXPECT_EQ(clip->FrameCount(), 4u);  // two frames at 22.05 kHz become four at 44.1 kHz
  // Samples are interleaved, so the first two are the left and right of frame 0, which resampling
  // must leave in place. The tolerance is about three 16-bit steps.
  EXPECT_NEAR(clip->Samples()[0], 0.25f, 1e-4f);
  EXPECT_NEAR(clip->Samples()[1], -0.25f, 1e-4f);
  std::remove(path.c_str());

  try {
    // The file was just removed, so the same path now serves as the missing file. Without a second
    // argument the error names the path itself.
    engine::LoadWavFile(path);
    FAIL() << "no error for a missing file";
  } catch (const AudioError& e) {
    EXPECT_EQ(e.File(), path);
    EXPECT_NE(std::string(e.what()).find("cannot be opened"), std::string::npos);
  }
}
