#pragma once
// Builds WAV files byte by byte, so tests can make good files of every supported kind and damage
// them in exact places.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

struct WavBuilder {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  int blockAlignDelta = 0;     // added to the right block align
  bool extensible = false;     // a 40-byte WAVE_FORMAT_EXTENSIBLE chunk whose sub-format is `format`
  bool dataFirst = false;      // the data chunk before the fmt chunk
  std::vector<uint8_t> data;   // raw sample bytes
  std::vector<std::vector<uint8_t>> extraChunks;  // raw chunks put between fmt and data

  static void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  static void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
  }
  static void Tag(std::vector<uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }

  // A chunk with its header (and a pad byte after an odd body).
  static std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> c;
    Tag(c, id);
    Put32(c, static_cast<uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2) c.push_back(0);
    return c;
  }

  WavBuilder& Samples16(const std::vector<int16_t>& s) {
    data.clear();
    for (int16_t v : s) Put16(data, static_cast<uint16_t>(v));
    return *this;
  }
  WavBuilder& Samples8(const std::vector<uint8_t>& s) {
    data = s;
    return *this;
  }

  std::vector<uint8_t> FmtChunk() const {
    std::vector<uint8_t> f;
    Put16(f, extensible ? 0xFFFE : format);
    Put16(f, channels);
    Put32(f, rate);
    const uint32_t align = static_cast<uint32_t>(channels * bits / 8 + blockAlignDelta);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    if (extensible) {
      Put16(f, 22);         // extension size
      Put16(f, bits);       // valid bits
      Put32(f, channels == 2 ? 3u : 4u);  // speaker mask
      const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      Put16(f, format);
      f.insert(f.end(), tail, tail + 14);
    }
    return Chunk("fmt ", f);
  }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> body;
    Tag(body, "WAVE");
    const std::vector<uint8_t> fmt = FmtChunk();
    const std::vector<uint8_t> dataChunk = Chunk("data", data);
    if (dataFirst) body.insert(body.end(), dataChunk.begin(), dataChunk.end());
    body.insert(body.end(), fmt.begin(), fmt.end());
    for (const auto& c : extraChunks) body.insert(body.end(), c.begin(), c.end());
    if (!dataFirst) body.insert(body.end(), dataChunk.begin(), dataChunk.end());
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

}  // namespace audio_test
