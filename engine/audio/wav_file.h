#pragma once
// WAV files: reading 8-bit and 16-bit PCM (mono or stereo, any common rate) into clips, and writing
// 16-bit PCM. Every error names the file and what is wrong with it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// The samples of a WAV file as it is, before conversion to the mixer's format.
struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<float> samples;  // interleaved, -1..1
  size_t FrameCount() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// What a WAV file holds, from its headers alone (the samples are not decoded).
struct WavInfo {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  size_t frames = 0;
};
// Checks the file as ReadWav does, short of decoding the samples; the same errors.
WavInfo ProbeWav(std::string_view name, std::span<const uint8_t> bytes);

// Parses a RIFF/WAVE file. `name` (a path) is put in front of every error. Throws AudioError for a
// damaged file (truncated, chunks out of order, inconsistent sizes) or an unsupported one (compressed,
// float, 24-bit, more than two channels, a rate outside 1000..384000 Hz, no frames at all).
WavData ReadWav(std::string_view name, std::span<const uint8_t> bytes);

// Reads a WAV and converts it to the mixer's format; the clip is called `name`. A file whose clip
// would take more than kMaxClipBytes is refused before anything is decoded.
std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes);
// Reads a WAV file from disk; the clip is called `name`, or the path when `name` is empty.
std::shared_ptr<AudioClip> LoadWavFile(const std::string& path, std::string name = {});

// One sample to and from 16-bit PCM, as the writer and the reader do it: rounded to nearest (beyond
// -1..1 is clipped) on the way in, divided by 32768 on the way out.
int16_t ToPcm16(float sample);
inline float FromPcm16(int16_t value) { return static_cast<float>(value) / 32768.0f; }

// Interleaved samples (-1..1; beyond is clipped) as a canonical 44-byte-header 16-bit PCM WAV.
// Rounds to nearest, so the same samples always give the same bytes.
std::vector<uint8_t> EncodeWav16(std::span<const float> interleaved, int channels, int sampleRate);

// Whole-file helpers shared by the loaders and the sound generator.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace engine
