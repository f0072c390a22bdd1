#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_error.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail shared by every WAVE_FORMAT_EXTENSIBLE sub-format GUID; its first two bytes are the format tag.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would not fit
  // after moving up 24 bits.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Unprintable bytes become '?' so that a damaged chunk id can still be shown in an error message.
std::string FourCc(const uint8_t* p) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(p[i]);
    out += (c >= 32 && c < 127) ? c : '?';
  }
  return out;
}

const char* FormatName(uint16_t tag) {
  switch (tag) {
    case 2: return "Microsoft ADPCM";
    case 3: return "IEEE float";
    case 6: return "A-law";
    case 7: return "mu-law";
    case 0x11: return "IMA ADPCM";
    case 0x55: return "MP3";
    default: return "an unknown encoding";
  }
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

class Reader {
 public:
  Reader(std::string_view name, std::span<const uint8_t> bytes) : name_(name), bytes_(bytes) {}

  [[noreturn]] void Fail(const std::string& what) const { throw AudioError(std::string(name_), what); }

  WavData Read() {
    const Located located = Locate();
    return Decode(located.format, located.data, located.size);
  }

  WavInfo Probe() {
    const Located located = Locate();
    CheckData(located.format, located.size);
    // The division cannot be by zero: ParseFormat accepts only a block align equal to channels *
    // bits / 8, which is 1, 2 or 4. For example, 8820 bytes of 16-bit stereo are 2205 frames.
    return WavInfo{located.format.sampleRate, located.format.channels, located.format.bits,
                   located.size / static_cast<size_t>(located.format.blockAlign)};
  }

 private:
  struct Located {
    Format format;
    const uint8_t* data = nullptr;
    size_t size = 0;
  };

  // The format and the sample bytes, every header checked.
  Located Locate() {
    // The length test comes first so that the comparisons never read past a short buffer.
    if (bytes_.size() < 12 || std::memcmp(bytes_.data(), "RIFF", 4) != 0 || std::memcmp(bytes_.data() + 8, "WAVE", 4) != 0) {
      Fail("not a WAV file (no RIFF/WAVE header)");
    }
    bool haveFormat = false;
    Format format;
    size_t pos = 12;
    // A last chunk of odd size without its padding byte leaves pos one past the end, which ends
    // the loop normally. Inside the loop pos is below the size, so the unsigned subtractions
    // cannot wrap.
    while (pos < bytes_.size()) {
      if (bytes_.size() - pos < 8) {
        Fail("damaged: " + std::to_string(bytes_.size() - pos) + " stray byte(s) at byte " + std::to_string(pos) +
             " where a chunk header should be");
      }
      const uint8_t* header = bytes_.data() + pos;
      const std::string id = FourCc(header);
      const size_t size = U32(header + 4);
      const size_t body = pos + 8;
      // Sizes from the file are compared with what is left, and pos advances only after that
      // check, so a huge claimed size cannot carry it far outside the buffer.
      const size_t remaining = bytes_.size() - body;
      if (id == "fmt ") {
        if (size > remaining) Fail("truncated: the 'fmt ' chunk at byte " + std::to_string(pos) + " is cut short");
        if (haveFormat) Fail("damaged: a second 'fmt ' chunk at byte " + std::to_string(pos));
        format = ParseFormat(bytes_.data() + body, size, pos);
        haveFormat = true;
      } else if (id == "data") {
        if (!haveFormat) Fail("damaged: the 'data' chunk at byte " + std::to_string(pos) + " comes before any 'fmt ' chunk");
        if (size > remaining) {
          Fail("truncated: the 'data' chunk says " + std::to_string(size) + " bytes but " + std::to_string(remaining) +
               " remain");
        }
        // The first 'data' chunk ends the walk; whatever follows it is not examined.
        return Located{format, bytes_.data() + body, size};
      } else if (size > remaining) {
        Fail("truncated: the '" + id + "' chunk at byte " + std::to_string(pos) + " says " + std::to_string(size) +
             " bytes but " + std::to_string(remaining) + " remain");
      }
      pos = body + size + (size & 1);  // chunks are padded to an even length
    }
    Fail(haveFormat ? "damaged: no 'data' chunk" : "damaged: no 'fmt ' chunk");
  }

  Format ParseFormat(const uint8_t* p, size_t size, size_t at) const {
    // The fixed fields read below reach up to byte 15, so 16 bytes must be there before any of
    // them is touched.
    if (size < 16) Fail("damaged: the 'fmt ' chunk at byte " + std::to_string(at) + " is " + std::to_string(size) + " bytes, needs 16");
    Format f;
    f.tag = U16(p);
    f.channels = U16(p + 2);
    const uint32_t rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == kFormatExtensible) {
      // The sub-format GUID starts at byte 24 and takes 16 bytes, hence 40.
      if (size < 40) Fail("damaged: an extensible 'fmt ' chunk of " + std::to_string(size) + " bytes, needs 40");
      const uint8_t* guid = p + 24;
      const uint16_t sub = U16(guid);
      if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) Fail("unsupported sample format: an unknown extensible sub-format");
      // From here an extensible file is judged by its real encoding, exactly like a plain one.
      f.tag = sub;
    }
    if (f.tag != kFormatPcm) {
      Fail(std::string("unsupported sample format: ") + FormatName(f.tag) + " (format " + std::to_string(f.tag) +
           "); only 8-bit and 16-bit PCM can be read");
    }
    if (f.bits != 8 && f.bits != 16) Fail("unsupported: " + std::to_string(f.bits) + "-bit samples; only 8-bit and 16-bit PCM can be read");
    if (f.channels != 1 && f.channels != 2) {
      Fail("unsupported: " + std::to_string(f.channels) + " channels; only mono and stereo can be read");
    }
    // The upper bound also makes the cast to int below lossless.
    if (rate < 1000 || rate > 384000) Fail("unsupported: a sample rate of " + std::to_string(rate) + " Hz (1000..384000 can be read)");
    f.sampleRate = static_cast<int>(rate);
    // Relies on bits and channels having been checked above: 16-bit stereo must give 2 * 16 / 8 =
    // 4.
    if (f.blockAlign != f.channels * f.bits / 8) {
      Fail("damaged: block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
           " channel(s) of " + std::to_string(f.bits) + " bits");
    }
    return f;
  }

  void CheckData(const Format& f, size_t size) const {
    if (size % static_cast<size_t>(f.blockAlign) != 0) {
      Fail("damaged: the 'data' chunk of " + std::to_string(size) + " bytes is not a whole number of " +
           std::to_string(f.blockAlign) + "-byte frames");
    }
    // Zero bytes pass the whole-frame test above, so emptiness needs its own check.
    if (size == 0) Fail("holds no sound (0 frames)");
  }

  WavData Decode(const Format& f, const uint8_t* p, size_t size) const {
    CheckData(f, size);
    WavData out;
    out.sampleRate = f.sampleRate;
    out.channels = f.channels;
    out.bitsPerSample = f.bits;
    const size_t count = size / static_cast<size_t>(f.bits / 8);
    out.samples.resize(count);
    if (f.bits == 8) {
      for (size_t i = 0; i < count; ++i) out.samples[i] = (static_cast<float>(p[i]) - 128.0f) / 128.0f;
    } else {
      for (size_t i = 0; i < count; ++i) out.samples[i] = FromPcm16(static_cast<int16_t>(U16(p + 2 * i)));
    }
    return out;
  }

  std::string_view name_;
  std::span<const uint8_t> bytes_;
};

// Writes only the low 16 bits of v, low byte first; Put32 relies on this for both halves.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Copies exactly four characters without a terminator, so the tag must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

WavData ReadWav(std::string_view name, std::span<const uint8_t> bytes) { return Reader(name, bytes).Read(); }

WavInfo ProbeWav(std::string_view name, std::span<const uint8_t> bytes) { return Reader(name, bytes).Probe(); }

std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes) {
  const WavInfo info = ProbeWav(name, bytes);
  CheckClipSize(name, info.frames, info.channels, info.sampleRate);
  WavData wav = ReadWav(name, bytes);
  // The name is moved only here, after the probe, the size check and the read have used it in
  // their errors.
  return AudioClip::FromSamples(std::move(name), wav.samples, wav.channels, wav.sampleRate, wav.bitsPerSample);
}

std::shared_ptr<AudioClip> LoadWavFile(const std::string& path, std::string name) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return DecodeWav(name.empty() ? path : std::move(name), bytes);
}

int16_t ToPcm16(float sample) {
  const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
  return static_cast<int16_t>(std::floor(static_cast<double>(clipped) * 32767.0 + 0.5));
}

std::vector<uint8_t> EncodeWav16(std::span<const float> interleaved, int channels, int sampleRate) {
  if (channels < 1 || channels > 2) throw std::invalid_argument("a WAV is written with 1 or 2 channels, not " + std::to_string(channels));
  if (sampleRate < 1000 || sampleRate > 384000) throw std::invalid_argument("sample rate " + std::to_string(sampleRate) + " Hz is outside 1000..384000");
  if (interleaved.size() % static_cast<size_t>(channels) != 0) throw std::invalid_argument("samples are not a whole number of frames");
  const size_t dataBytes = interleaved.size() * 2;
  if (dataBytes > 0xFFFFFFFFu - 36) throw std::invalid_argument("too many samples for one WAV file");
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(36 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<uint32_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(dataBytes));
  for (float s : interleaved) Put16(out, static_cast<uint16_t>(ToPcm16(s)));
  return out;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AudioError(path, "cannot be opened for reading");
  // The extra parentheses around the first argument stop this line from being parsed as a function
  // declaration. An empty file yields an empty vector, not an error.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw AudioError(path, "read failed");
  return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  // Written beside the target and renamed over it, so a failed write never leaves half a file.
  const std::string temp = path + ".part";
  {
    // The enclosing block closes the stream before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw AudioError(path, "cannot be opened for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a full disk shows up in the test below and not
    // unnoticed in the destructor.
    out.flush();
    if (!out) {
      // Closed first because some platforms refuse to remove a file that is still open.
      out.close();
      std::remove(temp.c_str());
      throw AudioError(path, "write failed");
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw AudioError(path, "could not replace the file");
  }
}

}  // namespace engine
