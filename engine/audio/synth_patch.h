#pragma once
// SynthPatch: a recipe for a short sound effect, read from a ".synth.json" file: layers of noise or
// tones, each with an envelope and an optional sweeping filter, mixed and scaled to a peak.
//
//   { "sampleRate": 44100, "peak": 0.8, "seed": 7, "loop": 8.0, "atLoad": false,
//     "layers": [ { "wave": "noise" | "sine", "start": 0.0, "gain": 1.0,
//                   "frequency": 440 or [[seconds, hz], ...],     (sine only)
//                   "notes": [[seconds, hz], ...],                (sine only, instead of frequency)
//                   "harmonics": [1.0, 0.3],                      (sine only: partial 1, 2, ...)
//                   "envelope": { "attack": 0.01, "hold": 0.0, "decay": 0.3,
//                                 "shape": "exponential" | "linear" },
//                   "filter": { "type": "lowpass" | "highpass" | "bandpass",
//                               "frequency": 1000 or [[seconds, hz], ...], "q": 0.707 } } ] }
//
// A layer with notes sounds once per note, from the layer's start plus the note's time, at the
// note's pitch: a tune in one layer. With "loop" the sound lasts exactly that many seconds and what
// rings on past the end is laid over the beginning, so the sound repeats without a seam.
// With "atLoad" the game synthesises the sound when it loads the recipe and no WAV of it is shipped
// (`keltrona gen-sounds` leaves it out unless asked for every recipe): for long sounds such as music,
// whose WAVs would be large and whose recipes are a few kilobytes.
// Times inside a layer count from the layer's start. A layer lasts attack + hold + decay; the
// exponential decay falls 60 dB and ends at exactly zero.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A value over time: linear between points, held before the first and after the last.
struct Breakpoints {
  std::vector<std::pair<double, double>> points;  // (seconds, value), times ascending
  double At(double seconds) const;
};

struct SynthEnvelope {
  double attack = 0.0;
  double hold = 0.0;
  double decay = 0.1;
  bool exponential = true;
  double Length() const { return attack + hold + decay; }
  double At(double seconds) const;  // 0..1
  // The exponential decay is e^(-kFall u) over u = 0..1 of the decay, falling to kFloor (-60 dB),
  // shifted down by kFloor so that it lands on zero.
  static constexpr double kFloor = 0.001;
  static constexpr double kFall = 6.907755278982137;  // ln(1 / kFloor)
};

enum class SynthWave { Noise, Sine };
enum class SynthFilter { None, LowPass, HighPass, BandPass };

struct SynthLayer {
  SynthWave wave = SynthWave::Noise;
  double start = 0.0;
  double gain = 1.0;
  Breakpoints frequency;           // sine: the fundamental in Hz
  std::vector<double> harmonics{1.0};
  SynthEnvelope envelope;
  SynthFilter filter = SynthFilter::None;
  Breakpoints cutoff;              // the filter's corner or centre in Hz
  double q = 0.7071067811865476;
};

struct SynthPatch {
  std::string name;                // the file it came from, for errors
  int sampleRate = 44100;
  double peak = 0.8;               // the loudest sample after scaling, 0 < peak <= 1
  uint64_t seed = 1;               // for the noise layers
  double loop = 0.0;               // seconds of a seamless loop; 0: the sound ends with its last layer
  bool atLoad = false;             // synthesised when it loads; no WAV of it is kept
  std::vector<SynthLayer> layers;
  double Duration() const;         // the loop, or else the end of the last layer
};

inline constexpr double kMaxSynthSeconds = 10.0;

// Reads a recipe; throws AudioError naming `fileName` and the JSON path of any mistake (an unknown
// key, a wrong type, a value out of range, an unsorted curve).
SynthPatch ParseSynthPatch(const nlohmann::json& doc, std::string_view fileName);
SynthPatch LoadSynthPatch(const std::string& path);

}  // namespace engine
