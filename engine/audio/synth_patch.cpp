#include "engine/audio/synth_patch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_error.h"
#include "engine/audio/synth_math.h"
#include "engine/audio/wav_file.h"

namespace engine {

// Linear between points and flat outside them. With points (0, 100) and (2, 300), 0.5 s gives 100
// + 200 * 0.5 / 2 = 150, and 5 s gives 300.
double Breakpoints::At(double seconds) const {
  if (points.empty()) return 0.0;
  if (seconds <= points.front().first) return points.front().second;
  for (size_t i = 1; i < points.size(); ++i) {
    const auto& [t1, v1] = points[i];
    if (seconds < t1) {
      const auto& [t0, v0] = points[i - 1];
      return v0 + (v1 - v0) * (seconds - t0) / (t1 - t0);
    }
  }
  return points.back().second;
}

double SynthEnvelope::At(double t) const {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  t -= attack;
  if (t < hold) return 1.0;
  t -= hold;
  if (t >= decay) return 0.0;
  const double u = t / decay;
  if (!exponential) return 1.0 - u;
  return (synth::Exp(-kFall * u) - kFloor) / (1.0 - kFloor);
}

double SynthPatch::Duration() const {
  if (loop > 0.0) return loop;
  double end = 0.0;
  for (const SynthLayer& l : layers) end = std::max(end, l.start + l.envelope.Length());
  return end;
}

namespace {

class PatchReader {
 public:
  explicit PatchReader(std::string_view file) : file_(file) {}

  // Always throws; the attribute lets callers carry on after a failed check without a return. An
  // empty path stands for the document root.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw AudioError(std::string(file_), path.empty() ? "/" : path, what);
  }

  // Refusing unknown keys turns a misspelt optional setting into an error instead of a silent
  // default. It also proves that the value is an object, which the key lookups after it depend on.
  void OnlyKeys(const nlohmann::json& obj, const std::string& path, std::initializer_list<const char*> keys) const {
    if (!obj.is_object()) Fail(path, "expected an object");
    for (const auto& item : obj.items()) {
      const std::string& key = item.key();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
        std::string known;
        for (const char* k : keys) known += std::string(known.empty() ? "" : ", ") + k;
        Fail(path + "/" + key, "unknown key (expected one of: " + known + ")");
      }
    }
  }

  double Number(const nlohmann::json& obj, const std::string& path, const char* key, double fallback, double min,
                double max) const {
    // Only an absent key takes the fallback, which is not range-checked; a key present as null
    // fails as not a number.
    if (!obj.contains(key)) return fallback;
    return NumberValue(obj.at(key), path + "/" + key, min, max);
  }

  double NumberValue(const nlohmann::json& v, const std::string& path, double min, double max) const {
    if (!v.is_number()) Fail(path, "expected a number");
    const double d = v.get<double>();
    // The finite test is needed because not-a-number compares false against both limits and would
    // pass them.
    if (!std::isfinite(d) || d < min || d > max) {
      Fail(path, "must lie in " + Format(min) + ".." + Format(max) + ", got " + Format(d));
    }
    return d;
  }

  Breakpoints Curve(const nlohmann::json& v, const std::string& path, double min, double max) const {
    Breakpoints out;
    if (v.is_number()) {
      // A plain number becomes a single point, which At returns for every time.
      out.points.emplace_back(0.0, NumberValue(v, path, min, max));
      return out;
    }
    if (!v.is_array() || v.empty()) Fail(path, "expected a number or a list of [seconds, value] pairs");
    for (size_t i = 0; i < v.size(); ++i) {
      const std::string p = path + "/" + std::to_string(i);
      const auto& pair = v[i];
      if (!pair.is_array() || pair.size() != 2) Fail(p, "expected a [seconds, value] pair");
      const double t = NumberValue(pair[0], p + "/0", 0.0, kMaxSynthSeconds);
      const double value = NumberValue(pair[1], p + "/1", min, max);
      // Equal times are refused as well, since At divides by the gap between neighbours.
      if (!out.points.empty() && t <= out.points.back().first) Fail(p + "/0", "times must rise from point to point");
      out.points.emplace_back(t, value);
    }
    return out;
  }

  SynthEnvelope Envelope(const nlohmann::json& v, const std::string& path) const {
    OnlyKeys(v, path, {"attack", "hold", "decay", "shape"});
    SynthEnvelope e;
    e.attack = Number(v, path, "attack", 0.0, 0.0, kMaxSynthSeconds);
    e.hold = Number(v, path, "hold", 0.0, 0.0, kMaxSynthSeconds);
    if (!v.contains("decay")) Fail(path, "missing 'decay' (seconds)");
    // The lower limit keeps the envelope's division by decay away from zero.
    e.decay = Number(v, path, "decay", 0.1, 1e-4, kMaxSynthSeconds);
    if (v.contains("shape")) {
      const std::string shape = Text(v.at("shape"), path + "/shape");
      if (shape == "exponential") {
        e.exponential = true;
      } else if (shape == "linear") {
        e.exponential = false;
      } else {
        Fail(path + "/shape", "unknown shape '" + shape + "' (expected exponential or linear)");
      }
    }
    return e;
  }

  std::string Text(const nlohmann::json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
  }

  // A layer, or one per note of a layer with notes.
  void Layers(const nlohmann::json& v, const std::string& path, int sampleRate, std::vector<SynthLayer>& out) const {
    OnlyKeys(v, path, {"wave", "start", "gain", "frequency", "notes", "harmonics", "envelope", "filter"});
    if (!v.contains("notes")) {
      out.push_back(Layer(v, path, sampleRate));
      return;
    }
    const std::string np = path + "/notes";
    if (v.contains("frequency")) Fail(np, "a layer has either a frequency or notes, not both");
    const auto& notes = v.at("notes");
    if (!notes.is_array() || notes.empty()) Fail(np, "expected a list of [seconds, hz] notes");
    nlohmann::json one = v;
    one.erase("notes");
    one["frequency"] = 440.0;  // replaced by each note's pitch below
    const SynthLayer shape = Layer(one, path, sampleRate);
    if (shape.wave != SynthWave::Sine) Fail(np, "only a sine layer plays notes");
    for (size_t i = 0; i < notes.size(); ++i) {
      const std::string p = np + "/" + std::to_string(i);
      const auto& note = notes[i];
      if (!note.is_array() || note.size() != 2) Fail(p, "expected a [seconds, hz] note");
      SynthLayer l = shape;
      l.start += NumberValue(note[0], p + "/0", 0.0, kMaxSynthSeconds);
      l.frequency.points = {{0.0, NumberValue(note[1], p + "/1", 1.0, sampleRate / 2.0)}};
      out.push_back(std::move(l));
    }
  }

  SynthLayer Layer(const nlohmann::json& v, const std::string& path, int sampleRate) const {
    SynthLayer l;
    if (!v.contains("wave")) Fail(path, "missing 'wave' (noise or sine)");
    const std::string wave = Text(v.at("wave"), path + "/wave");
    if (wave == "noise") {
      l.wave = SynthWave::Noise;
    } else if (wave == "sine") {
      l.wave = SynthWave::Sine;
    } else {
      Fail(path + "/wave", "unknown wave '" + wave + "' (expected noise or sine)");
    }
    l.start = Number(v, path, "start", 0.0, 0.0, kMaxSynthSeconds);
    l.gain = Number(v, path, "gain", 1.0, 0.0, 10.0);
    const double nyquist = sampleRate / 2.0;
    if (l.wave == SynthWave::Sine) {
      if (!v.contains("frequency")) Fail(path, "missing 'frequency' of the sine (Hz)");
      l.frequency = Curve(v.at("frequency"), path + "/frequency", 1.0, nyquist);
      if (v.contains("harmonics")) {
        const auto& h = v.at("harmonics");
        if (!h.is_array() || h.empty()) Fail(path + "/harmonics", "expected a list of partial amplitudes");
        l.harmonics.clear();
        for (size_t i = 0; i < h.size(); ++i) l.harmonics.push_back(NumberValue(h[i], path + "/harmonics/" + std::to_string(i), 0.0, 10.0));
      }
    } else {
      for (const char* key : {"frequency", "harmonics"}) {
        if (v.contains(key)) Fail(path + "/" + key, "a noise layer has no pitch; put a filter on it instead");
      }
    }
    if (!v.contains("envelope")) Fail(path, "missing 'envelope'");
    l.envelope = Envelope(v.at("envelope"), path + "/envelope");
    if (v.contains("filter")) {
      const std::string fp = path + "/filter";
      const auto& f = v.at("filter");
      OnlyKeys(f, fp, {"type", "frequency", "q"});
      if (!f.contains("type")) Fail(fp, "missing 'type' (lowpass, highpass or bandpass)");
      const std::string type = Text(f.at("type"), fp + "/type");
      if (type == "lowpass") {
        l.filter = SynthFilter::LowPass;
      } else if (type == "highpass") {
        l.filter = SynthFilter::HighPass;
      } else if (type == "bandpass") {
        l.filter = SynthFilter::BandPass;
      } else {
        Fail(fp + "/type", "unknown filter '" + type + "' (expected lowpass, highpass or bandpass)");
      }
      if (!f.contains("frequency")) Fail(fp, "missing 'frequency' (Hz)");
      l.cutoff = Curve(f.at("frequency"), fp + "/frequency", 10.0, nyquist * 0.9);
      l.q = Number(f, fp, "q", l.q, 0.1, 50.0);
    }
    return l;
  }

  SynthPatch Patch(const nlohmann::json& doc) const {
    OnlyKeys(doc, "", {"sampleRate", "peak", "seed", "loop", "atLoad", "layers"});
    SynthPatch p;
    p.name = std::string(file_);
    p.sampleRate = static_cast<int>(Number(doc, "", "sampleRate", 44100, 8000, 96000));
    if (p.sampleRate != Number(doc, "", "sampleRate", 44100, 8000, 96000)) Fail("/sampleRate", "must be a whole number");
    p.peak = Number(doc, "", "peak", 0.8, 1e-3, 1.0);
    if (doc.contains("seed")) {
      const auto& s = doc.at("seed");
      if (!s.is_number_integer() || s.get<int64_t>() < 0) Fail("/seed", "expected a whole number 0 or more");
      p.seed = s.get<uint64_t>();
    }
    if (doc.contains("atLoad")) {
      if (!doc.at("atLoad").is_boolean()) Fail("/atLoad", "expected true or false");
      p.atLoad = doc.at("atLoad").get<bool>();
    }
    if (!doc.contains("layers") || !doc.at("layers").is_array() || doc.at("layers").empty()) {
      Fail("/layers", "expected a list of at least one layer");
    }
    const auto& layers = doc.at("layers");
    for (size_t i = 0; i < layers.size(); ++i) Layers(layers[i], "/layers/" + std::to_string(i), p.sampleRate, p.layers);
    p.loop = Number(doc, "", "loop", 0.0, 0.05, kMaxSynthSeconds);
    if (p.loop > 0.0) {
      for (size_t i = 0; i < p.layers.size(); ++i) {
        if (p.layers[i].start >= p.loop) Fail("/loop", "a layer (or note) starts at " + Format(p.layers[i].start) + " s, past the loop's end");
      }
    }
    if (p.Duration() > kMaxSynthSeconds) Fail("/layers", "the sound would last " + Format(p.Duration()) + " s, over the limit of " + Format(kMaxSynthSeconds));
    return p;
  }

 private:
  static std::string Format(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
  }

  // A view, not a copy: the caller's file name must outlive the reader.
  std::string_view file_;
};

}  // namespace

SynthPatch ParseSynthPatch(const nlohmann::json& doc, std::string_view fileName) { return PatchReader(fileName).Patch(doc); }

SynthPatch LoadSynthPatch(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::parse_error& e) {
    // Rethrown as an AudioError so that a syntax error names the recipe file, as the reader's own
    // failures do.
    throw AudioError(path, std::string("not valid JSON (") + e.what() + ")");
  }
  return ParseSynthPatch(doc, path);
}

}  // namespace engine
