#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_error.h"
#include "engine/audio/synth_math.h"
#include "engine/audio/synth_patch.h"
#include "engine/audio/synth_render.h"
#include "engine/audio/wav_file.h"

using engine::AudioError;
using engine::ParseSynthPatch;
using engine::RenderSynthPatch;
using nlohmann::json;

namespace {

// With no attack, the layer is at full level from its first sample and lasts 0.1 s plus the decay,
// 0.3 s by default.
json SineLayer(double hz, double decay = 0.2) {
  return {{"wave", "sine"}, {"frequency", hz}, {"envelope", {{"attack", 0.0}, {"hold", 0.1}, {"decay", decay}}}};
}

// Leaves out "frequency" because the parser refuses a pitch on noise. The long hold and 0.01 s
// linear decay keep the level steady for nearly the whole 0.21 s.
json NoiseLayer(const json& filter = nullptr) {
  json l = {{"wave", "noise"}, {"envelope", {{"hold", 0.2}, {"decay", 0.01}, {"shape", "linear"}}}};
  // A null filter means none, and then the key is left out altogether instead of being stored as
  // null.
  if (!filter.is_null()) l["filter"] = filter;
  return l;
}

// Mean squared step between neighbouring samples over the mean square: high for bright sound.
double Brightness(const std::vector<float>& s) {
  // Dividing by the power cancels loudness, so sounds scaled to the same peak compare fairly.
  // Unfiltered white noise gives about 2, a 500 Hz sine at 44100 Hz about 0.005. The input must
  // not be silent, or this divides zero by zero.
  double steps = 0.0, power = 0.0;
  for (size_t i = 1; i < s.size(); ++i) {
    steps += (s[i] - s[i - 1]) * static_cast<double>(s[i] - s[i - 1]);
    power += s[i] * static_cast<double>(s[i]);
  }
  return steps / power;
}

}  // namespace

TEST(SynthMath, MatchesTheLibraryFunctionsClosely) {
  // The values lie on both sides of zero and up to about 159 full turns away, so reducing the
  // angle to one turn is tested along with the core formula.
  for (double x : {0.0, 0.1, -0.5, 1.5707963, 3.14159, -3.2, 6.3, 17.0, -123.456, 1000.25}) {
    EXPECT_NEAR(engine::synth::Sin(x), std::sin(x), 1e-12) << x;
    EXPECT_NEAR(engine::synth::Cos(x), std::cos(x), 1e-12) << x;
  }
  for (double x : {0.0, 1e-6, -0.01, 0.5, -1.0, 2.5, -6.9, 10.0, -30.0, 40.0}) {
    // The ratio is tested because the results run from about 1e-13 to 1e17, where no single
    // absolute tolerance would mean anything.
    EXPECT_NEAR(engine::synth::Exp(x) / std::exp(x), 1.0, 1e-14) << x;
  }
}

TEST(SynthMath, NoiseIsASeededEvenSpreadOverMinusOneToOne) {
  engine::synth::Noise a(7), b(7), c(8);
  double sum = 0.0, sumSquares = 0.0;
  bool differs = false;
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) {
    const double v = a.Next();
    ASSERT_EQ(v, b.Next());
    // Once a difference is found, the short circuit stops drawing from `c`. Until then `a` and `c`
    // stay in step, so values at the same position are compared.
    differs = differs || v != c.Next();
    ASSERT_GE(v, -1.0);
    ASSERT_LT(v, 1.0);
    sum += v;
    sumSquares += v * v;
  }
  EXPECT_TRUE(differs);
  // The mean of 100000 such values strays by about 0.002, so 0.01 leaves a wide margin.
  EXPECT_NEAR(sum / kCount, 0.0, 0.01);
  EXPECT_NEAR(sumSquares / kCount, 1.0 / 3.0, 0.01);  // the variance of a uniform spread
  // Some generators stay stuck on one value when their state is zero, so seed 0 must still give
  // changing output.
  engine::synth::Noise zero(0);
  EXPECT_NE(zero.Next(), zero.Next());
}

TEST(SynthPatch, EnvelopesAndCurvesHaveTheirShapes) {
  // The values are attack, hold and decay in seconds, then the exponential flag: rising until 0.1,
  // full until 0.3, falling until 0.8.
  engine::SynthEnvelope e{0.1, 0.2, 0.5, true};
  EXPECT_DOUBLE_EQ(e.Length(), 0.8);
  EXPECT_DOUBLE_EQ(e.At(-0.1), 0.0);
  EXPECT_DOUBLE_EQ(e.At(0.05), 0.5);
  EXPECT_DOUBLE_EQ(e.At(0.2), 1.0);
  EXPECT_NEAR(e.At(0.3), 1.0, 1e-12);
  // The exponential falls to 0.001 and is then shifted and stretched to run from exactly 1 to
  // exactly 0. Half-way, 0.0316 becomes (0.0316 - 0.001) / 0.999, about 0.031.
  EXPECT_NEAR(e.At(0.55), (std::pow(0.001, 0.5) - 0.001) / 0.999, 1e-12);  // half-way down: -30 dB
  EXPECT_NEAR(e.At(0.8 - 1e-9), 0.0, 1e-6);
  EXPECT_DOUBLE_EQ(e.At(0.9), 0.0);
  e.exponential = false;
  EXPECT_DOUBLE_EQ(e.At(0.55), 0.5);

  // Values are interpolated linearly between points and held flat outside them: 0.2 s is half-way
  // from 100 to 300, so 200, and 9 s keeps the last value.
  engine::Breakpoints curve{{{0.1, 100.0}, {0.3, 300.0}, {0.4, 0.0}}};
  EXPECT_DOUBLE_EQ(curve.At(0.0), 100.0);
  EXPECT_DOUBLE_EQ(curve.At(0.2), 200.0);
  EXPECT_DOUBLE_EQ(curve.At(0.35), 150.0);
  EXPECT_DOUBLE_EQ(curve.At(9.0), 0.0);
}

TEST(SynthPatch, MistakesNameTheFileAndTheJsonPath) {
  // The inner braces make a one-element array, which is why the paths below start with /layers/0.
  const json good = {{"layers", {SineLayer(440)}}};
  struct Case {
    const char* label;
    json doc;
    const char* where;
    const char* fragment;
  };
  // Assigning through a JSON pointer creates a key that is not there yet, so this also serves for
  // the unknown-key case.
  auto with = [&](const char* pointer, json value) {
    json d = good;
    d[json::json_pointer(pointer)] = std::move(value);
    return d;
  };
  // A missing key has no path of its own, so these cases expect the error at the parent object.
  auto without = [&](const char* parent, const char* key) {
    json d = good;
    d[json::json_pointer(parent)].erase(key);
    return d;
  };
  // The recipe sets no rate, so the pitch limit of 22050 is half the default 44100. In the "too
  // long" case hold and decay are each acceptable, but together they reach 10.19 s, so the error
  // points at /layers.
  const std::vector<Case> cases = {
      {"not an object", json::array(), "/", "expected an object"},
      {"unknown key", with("/volume", 1), "/volume", "unknown key"},
      {"no layers", json::object(), "/layers", "at least one layer"},
      {"empty layers", with("/layers", json::array()), "/layers", "at least one layer"},
      {"peak too high", with("/peak", 1.5), "/peak", "must lie in 0.001..1, got 1.5"},
      {"rate too low", with("/sampleRate", 100), "/sampleRate", "must lie in 8000..96000"},
      {"fractional rate", with("/sampleRate", 44100.5), "/sampleRate", "whole number"},
      {"negative seed", with("/seed", -1), "/seed", "whole number 0 or more"},
      {"unknown wave", with("/layers/0/wave", "saw"), "/layers/0/wave", "unknown wave 'saw'"},
      {"no wave", without("/layers/0", "wave"), "/layers/0", "missing 'wave'"},
      {"sine without pitch", without("/layers/0", "frequency"), "/layers/0", "missing 'frequency'"},
      {"pitch above Nyquist", with("/layers/0/frequency", 30000), "/layers/0/frequency", "must lie in 1..22050"},
      {"unsorted curve", with("/layers/0/frequency", json::parse("[[0.2, 100], [0.1, 200]]")), "/layers/0/frequency/1/0", "times must rise"},
      {"curve point not a pair", with("/layers/0/frequency", json::parse("[[0.2, 100, 3]]")), "/layers/0/frequency/0", "[seconds, value] pair"},
      {"no envelope", without("/layers/0", "envelope"), "/layers/0", "missing 'envelope'"},
      {"no decay", without("/layers/0/envelope", "decay"), "/layers/0/envelope", "missing 'decay'"},
      {"bad shape", with("/layers/0/envelope/shape", "cubic"), "/layers/0/envelope/shape", "unknown shape 'cubic'"},
      {"negative attack", with("/layers/0/envelope/attack", -0.1), "/layers/0/envelope/attack", "must lie in 0..10"},
      {"text for a number", with("/layers/0/gain", "loud"), "/layers/0/gain", "expected a number"},
      {"unknown filter", with("/layers/0/filter", {{"type", "comb"}, {"frequency", 100}}), "/layers/0/filter/type", "unknown filter 'comb'"},
      {"filter without frequency", with("/layers/0/filter", {{"type", "lowpass"}}), "/layers/0/filter", "missing 'frequency'"},
      {"pitched noise", with("/layers/0", [] { json l = NoiseLayer(); l["frequency"] = 200; return l; }()), "/layers/0/frequency", "no pitch"},
      {"too long", with("/layers/0/envelope/hold", 9.99), "/layers", "over the limit of 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      ParseSynthPatch(c.doc, "assets/sounds/test.synth.json");
      ADD_FAILURE() << "no error";
    } catch (const AudioError& e) {
      EXPECT_EQ(e.File(), "assets/sounds/test.synth.json");
      EXPECT_EQ(e.Where(), c.where) << e.what();
      EXPECT_NE(e.Message().find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(SynthRender, ASineHasItsPitchLengthAndPeak) {
  const auto patch = ParseSynthPatch({{"sampleRate", 44100}, {"peak", 0.5}, {"layers", {SineLayer(441.0, 0.1)}}}, "sine");
  const std::vector<float> s = RenderSynthPatch(patch);
  EXPECT_EQ(s.size(), 8820u);  // 0.1 s hold + 0.1 s decay
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, 0.5f);
  int rising = 0;  // upward zero crossings while the tone holds: one per cycle
  // 4410 samples are the 0.1 s hold, and 441 Hz makes 44.1 cycles in that time. The decay is left
  // out of the count.
  for (size_t i = 1; i < 4410; ++i) rising += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
  EXPECT_NEAR(rising, 44, 1);
  EXPECT_NEAR(s.back(), 0.0f, 1e-3f);  // the decay ends at silence, with no click
}

TEST(SynthRender, LayersStartOnTimeAndFiltersShapeTheNoise) {
  json late = SineLayer(1000.0, 0.05);
  late["start"] = 0.25;
  const std::vector<float> s = RenderSynthPatch(ParseSynthPatch({{"layers", {late}}}, "late"));
  // 0.25 s start, 0.1 s hold and 0.05 s decay make 0.4 s, or 17640 samples; adding 0.5 rounds
  // before the cast truncates.
  EXPECT_EQ(s.size(), static_cast<size_t>(0.4 * 44100 + 0.5));
  for (size_t i = 0; i < 11025; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  // The layer starts at sample 11025, but a sine starting at phase zero is 0 there, so the next
  // sample is checked.
  EXPECT_NE(s[11026], 0.0f);

  // No seed is given, so all the renders share the default one and differ only by their filter.
  const auto render = [](const json& filter) { return RenderSynthPatch(ParseSynthPatch({{"layers", {NoiseLayer(filter)}}}, "noise")); };
  const double open = Brightness(render(nullptr));
  const double low = Brightness(render({{"type", "lowpass"}, {"frequency", 500}}));
  const double high = Brightness(render({{"type", "highpass"}, {"frequency", 8000}}));
  const double band = Brightness(render({{"type", "bandpass"}, {"frequency", 2000}, {"q", 4}}));
  EXPECT_LT(low, open / 20);
  EXPECT_GT(high, open);
  EXPECT_LT(band, open / 4);
  EXPECT_GT(band, low);
}

TEST(SynthRender, OneRecipeGivesOneFileAndSilenceIsAnError) {
  const json doc = {{"seed", 3}, {"layers", {NoiseLayer({{"type", "bandpass"}, {"frequency", json::parse("[[0, 300], [0.2, 3000]]")}})}}};
  const auto patch = ParseSynthPatch(doc, "a");
  // Equal bytes from a second parse under another name show that noise restarts from the seed on
  // each render and that the name does not reach the output.
  EXPECT_EQ(engine::RenderSynthWav(patch), engine::RenderSynthWav(ParseSynthPatch(doc, "b")));
  json other = doc;
  other["seed"] = 4;
  EXPECT_NE(engine::RenderSynthWav(patch), engine::RenderSynthWav(ParseSynthPatch(other, "c")));

  json quiet = {{"layers", {SineLayer(440)}}};
  // A gain of 0 passes the parser; the error comes from rendering, where silence has no loudest
  // sample to bring up to the peak.
  quiet["layers"][0]["gain"] = 0;
  try {
    RenderSynthPatch(ParseSynthPatch(quiet, "quiet.synth.json"));
    FAIL() << "no error";
  } catch (const AudioError& e) {
    EXPECT_NE(std::string(e.what()).find("quiet.synth.json: /layers: the recipe renders silence"), std::string::npos) << e.what();
  }
}

TEST(SynthPatch, AFileThatIsNotJsonIsNamed) {
  const std::string path = ::testing::TempDir() + "/broken_recipe.synth.json";
  const std::string text = "{ \"layers\": [ ";
  engine::WriteFileBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  try {
    // The parser's failure must arrive as an AudioError carrying the path; an exception of another
    // type would miss the catch and fail the test.
    engine::LoadSynthPatch(path);
    FAIL() << "no error";
  } catch (const AudioError& e) {
    EXPECT_EQ(e.File(), path);
    EXPECT_NE(e.Message().find("not valid JSON"), std::string::npos);
  }
  std::remove(path.c_str());
}

TEST(SynthPatch, ALayerOfNotesSoundsOncePerNoteAtItsPitch) {
  json tune = {{"wave", "sine"},
               {"start", 0.1},
               {"notes", json::parse("[[0.0, 441], [0.3, 882]]")},
               {"envelope", {{"hold", 0.1}, {"decay", 0.05}}}};
  const auto patch = ParseSynthPatch({{"layers", {tune}}}, "tune");
  ASSERT_EQ(patch.layers.size(), 2u);
  EXPECT_DOUBLE_EQ(patch.layers[0].start, 0.1);
  EXPECT_DOUBLE_EQ(patch.layers[1].start, 0.4);
  const std::vector<float> s = RenderSynthPatch(patch);
  // Upward zero crossings in the first 0.1 s of each note: one per cycle.
  const auto cycles = [&](double from) {
    int rising = 0;
    const size_t a = static_cast<size_t>(from * 44100), b = a + 4410;
    for (size_t i = a + 1; i < b; ++i) rising += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
    return rising;
  };
  EXPECT_NEAR(cycles(0.1), 44, 1);
  EXPECT_NEAR(cycles(0.4), 88, 1);

  for (const auto& [name, layer, message] : {
           std::tuple{"both", json{{"wave", "sine"}, {"frequency", 440}, {"notes", json::parse("[[0, 440]]")}, {"envelope", {{"decay", 0.1}}}},
                      "/layers/0/notes: a layer has either a frequency or notes"},
           std::tuple{"noise", json{{"wave", "noise"}, {"notes", json::parse("[[0, 440]]")}, {"envelope", {{"decay", 0.1}}}},
                      "/layers/0"},
           std::tuple{"pair", json{{"wave", "sine"}, {"notes", json::parse("[[0, 440, 3]]")}, {"envelope", {{"decay", 0.1}}}},
                      "/layers/0/notes/0: expected a [seconds, hz] note"},
       }) {
    try {
      ParseSynthPatch({{"layers", {layer}}}, name);
      ADD_FAILURE() << name << ": no error";
    } catch (const AudioError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << name << ": " << e.what();
    }
  }
}

TEST(SynthRender, ALoopLastsItsLengthAndWhatRingsPastTheEndComesRoundToTheStart) {
  json late = SineLayer(441.0, 0.3);  // 0.1 s hold, 0.3 s decay
  late["start"] = 0.3;
  const auto patch = ParseSynthPatch({{"loop", 0.5}, {"layers", {late}}}, "loop");
  const std::vector<float> s = RenderSynthPatch(patch);
  EXPECT_EQ(s.size(), 22050u);
  // The layer's tail (0.5 .. 0.7 s) is laid over the first 0.2 s; after that, silence until 0.3 s.
  float tail = 0.0f;
  for (size_t i = 0; i < 4410; ++i) tail = std::max(tail, std::fabs(s[i]));
  EXPECT_GT(tail, 0.05f);
  for (size_t i = 8830; i < 13230; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  // Going round is seamless: the last sample and the first are neighbours of one wave.
  EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);

  try {
    ParseSynthPatch({{"loop", 0.2}, {"layers", {late}}}, "short.synth.json");
    FAIL() << "no error";
  } catch (const AudioError& e) {
    EXPECT_NE(std::string(e.what()).find("/loop: a layer (or note) starts at 0.3 s, past the loop's end"), std::string::npos) << e.what();
  }
}
