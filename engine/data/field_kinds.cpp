/*
 * Converts JSON values to the plain field types and back through overloads picked by C++ type. A
 * reader checks the JSON's shape and range, reports a misfit to the FieldContext instead of
 * throwing, and takes its wording from the matching ExpectedPlain overload. Float-based types
 * funnel through ToFloat on reading and ShortFloat on writing, so range and rounding rules sit in
 * one place. Writers return ordered JSON and throw std::domain_error for NaN or infinity, which
 * JSON cannot express.
 */
#include "engine/data/field_kinds.h"

#include <cmath>
#include <limits>

#include "engine/core/number_text.h"

namespace engine {
namespace {

// On a non-number the problem is reported and out keeps its old value. Integers are accepted too
// and become doubles.
bool ReadNumber(const nlohmann::json& json, double& out, std::string_view what, FieldContext& ctx) {
  if (!json.is_number()) {
    ctx.Expected(what, json);
    return false;
  }
  out = json.get<double>();
  return true;
}

// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half a step (2^128 - 2^103).
// Anything below it, "3.4028235e38" included, rounds to a finite float.
const double kFloatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

// A number of a file as the float it stands for; false when it is beyond every float.
bool ToFloat(double value, float& out) {
  // The comparison is negated so that NaN, which fails every comparison, is rejected along with
  // the large values.
  if (!(std::fabs(value) < kFloatOverflow)) return false;
  constexpr float kMax = std::numeric_limits<float>::max();
  const double limit = static_cast<double>(kMax);
  // Values between the largest float and the overflow limit are clamped by hand, because C++
  // leaves the cast of a double beyond the float range undefined. 3.4028235e38 lies just above the
  // largest float and becomes exactly that float.
  out = value > limit ? kMax : value < -limit ? -kMax : static_cast<float>(value);
  return true;
}

// The shortest decimal that reads back as the same float, so files show 0.1 rather than 0.100000001.
// Files hold doubles: should the shortest form not come back through one (it may lie within a hair
// of the midpoint between two floats), the float's exact value is written instead.
nlohmann::ordered_json ShortFloat(float value) {
  if (!std::isfinite(value)) throw std::domain_error("cannot write a non-finite number to a file");
  double shortest = ReadDouble(ShortestText(value));
  float back = 0.0f;
  if (!ToFloat(shortest, back) || back != value) shortest = static_cast<double>(value);
  // Whole values are written as whole numbers ("2", not "2.0"), as a designer would type them.
  if (std::trunc(shortest) == shortest && std::fabs(shortest) < 1e15) return static_cast<int64_t>(shortest);
  // Fractions, and magnitudes from 1e15 up, stay doubles.
  return shortest;
}

// Checks the length and every item before touching out, so a list of the wrong shape leaves it
// unchanged. A number too large for a float is found only in the second pass: ReadPlain reports
// it, that item becomes 0 and the remaining items are still read.
template <int N, class V>
void ReadFloats(const nlohmann::json& json, V& out, const char* what, FieldContext& ctx) {
  if (!json.is_array() || json.size() != N) return ctx.Expected(what, json);
  for (int i = 0; i < N; ++i) {
    if (!json[i].is_number()) return ctx.Expected(what, json);
  }
  for (int i = 0; i < N; ++i) {
    float f = 0.0f;
    ReadPlain(json[i], f, ctx);
    out[i] = f;
  }
}

template <int N, class V>
nlohmann::ordered_json WriteFloats(const V& value) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int i = 0; i < N; ++i) list.push_back(ShortFloat(value[i]));
  return list;
}

// The value of a hex digit in either case, or -1 for any other character, which callers must test
// before combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void ReadPlain(const nlohmann::json& json, bool& out, FieldContext& ctx) {
  if (!json.is_boolean()) return ctx.Expected(ExpectedPlain(&out), json);
  out = json.get<bool>();
}

void ReadPlain(const nlohmann::json& json, int& out, FieldContext& ctx) {
  double value = 0.0;
  // A float with no fraction counts as whole: 3.0 is read as 3, while 2.5 is reported.
  if (!json.is_number() || (json.is_number_float() && std::trunc(json.get<double>()) != json.get<double>())) {
    return ctx.Expected(ExpectedPlain(&out), json);
  }
  // Unsigned must be tested first, since is_number_integer is also true for unsigned values and
  // reading one above the int64 range as signed would wrap. 3000000000 lands here and is refused
  // because it exceeds 2147483647.
  if (json.is_number_unsigned()) {
    if (json.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      return ctx.Error("the number " + json.dump() + " is too large for a whole-number field");
    }
    out = static_cast<int>(json.get<uint64_t>());
    return;
  }
  if (json.is_number_integer()) {
    const int64_t v = json.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      return ctx.Error("the number " + json.dump() + " is too large for a whole-number field");
    }
    out = static_cast<int>(v);
    return;
  }
  value = json.get<double>();
  // The range is checked before the cast because converting an out-of-range double to int is
  // undefined. 1e10 is whole and so passes the first test, but stops here.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return ctx.Error("the number " + json.dump() + " is too large for a whole-number field");
  }
  out = static_cast<int>(value);
}

void ReadPlain(const nlohmann::json& json, float& out, FieldContext& ctx) {
  double value = 0.0;
  if (!ReadNumber(json, value, ExpectedPlain(&out), ctx)) return;
  if (!ToFloat(value, out)) return ctx.Error("the number " + json.dump() + " is too large for a float field");
}

void ReadPlain(const nlohmann::json& json, double& out, FieldContext& ctx) {
  ReadNumber(json, out, ExpectedPlain(&out), ctx);
}

void ReadPlain(const nlohmann::json& json, std::string& out, FieldContext& ctx) {
  if (!json.is_string()) return ctx.Expected(ExpectedPlain(&out), json);
  out = json.get<std::string>();
}

void ReadPlain(const nlohmann::json& json, Vec2& out, FieldContext& ctx) { ReadFloats<2>(json, out, ExpectedPlain(&out), ctx); }
void ReadPlain(const nlohmann::json& json, Vec3& out, FieldContext& ctx) { ReadFloats<3>(json, out, ExpectedPlain(&out), ctx); }
void ReadPlain(const nlohmann::json& json, Vec4& out, FieldContext& ctx) { ReadFloats<4>(json, out, ExpectedPlain(&out), ctx); }

// Reads the angles into a temporary and converts them only if no error was added meanwhile.
// ReadFloats returns nothing, so the error count is the signal; comparing it with the earlier
// count ignores problems already reported for other fields. On failure out keeps its old rotation.
void ReadPlain(const nlohmann::json& json, Quat& out, FieldContext& ctx) {
  Vec3 degrees(0.0f);
  const size_t before = ctx.ErrorCount();
  ReadFloats<3>(json, degrees, ExpectedPlain(&out), ctx);
  if (ctx.ErrorCount() == before) out = Euler(degrees);
}

// Takes hex text or a list of numbers. Either way the channels are gathered locally and out is
// assigned once all are valid, so a bad colour never leaves a half-changed value.
void ReadPlain(const nlohmann::json& json, Color& out, FieldContext& ctx) {
  const char* what = ExpectedPlain(&out);
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    // Seven characters are the hash and three pairs, nine add an alpha pair. Both lengths are odd,
    // so the loop below always finds a second digit at i + 1.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return ctx.Expected(what, json);
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
      const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
      if (hi < 0 || lo < 0) return ctx.Expected(what, json);
      // Each pair maps 0..255 onto 0..1. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0;
      // with no fourth pair, alpha stays at its initial 1.
      channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return;
  }
  if (!json.is_array() || (json.size() != 3 && json.size() != 4)) return ctx.Expected(what, json);
  // Starting from ones makes a three-item list opaque.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_number()) return ctx.Expected(what, json);
    const double v = json[i].get<double>();
    if (v < 0.0 || v > 1.0) {
      // The scope must stay alive until Error has run, so the problem is reported against this
      // item and not the whole list.
      auto scope = ctx.Enter(i);
      return ctx.Error("colour channels lie in 0..1, got " + json[i].dump());
    }
    channels[i] = static_cast<float>(v);
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
}

nlohmann::ordered_json WritePlain(bool value) { return value; }
nlohmann::ordered_json WritePlain(int value) { return value; }
nlohmann::ordered_json WritePlain(float value) { return ShortFloat(value); }
// Doubles need no search for a shorter form, as the file holds doubles already. Whole values below
// 1e15 become integers; that bound is under 2^53, so the cast is exact and cannot overflow.
nlohmann::ordered_json WritePlain(double value) {
  if (!std::isfinite(value)) throw std::domain_error("cannot write a non-finite number to a file");
  if (std::trunc(value) == value && std::fabs(value) < 1e15) return static_cast<int64_t>(value);
  return value;
}
nlohmann::ordered_json WritePlain(const std::string& value) { return value; }
nlohmann::ordered_json WritePlain(const Vec2& value) { return WriteFloats<2>(value); }
nlohmann::ordered_json WritePlain(const Vec3& value) { return WriteFloats<3>(value); }
nlohmann::ordered_json WritePlain(const Vec4& value) { return WriteFloats<4>(value); }
// Written as three Euler angles, the form the Quat reader takes, so the four components never
// reach the file.
nlohmann::ordered_json WritePlain(const Quat& value) { return WriteFloats<3>(EulerAngles(value)); }
// Alpha is written even when it is 1, so the result has four items although the reader also
// accepts three.
nlohmann::ordered_json WritePlain(const Color& value) {
  return nlohmann::ordered_json::array({ShortFloat(value.r), ShortFloat(value.g), ShortFloat(value.b), ShortFloat(value.a)});
}

// The pointer in these overloads only selects the type and is never followed, so callers may pass
// null, as PlainFieldKind::Expected does.
const char* ExpectedPlain(const bool*) { return "true or false"; }
const char* ExpectedPlain(const int*) { return "a whole number"; }
const char* ExpectedPlain(const float*) { return "a number"; }
const char* ExpectedPlain(const double*) { return "a number"; }
const char* ExpectedPlain(const std::string*) { return "a string"; }
const char* ExpectedPlain(const Vec2*) { return "a list of 2 numbers"; }
const char* ExpectedPlain(const Vec3*) { return "a list of 3 numbers"; }
const char* ExpectedPlain(const Vec4*) { return "a list of 4 numbers"; }
const char* ExpectedPlain(const Quat*) { return "Euler degrees as a list of 3 numbers"; }
const char* ExpectedPlain(const Color*) { return "a colour ([r, g, b], [r, g, b, a] in 0..1, or \"#rrggbb\")"; }

// False means the problem is already reported, so the caller should just return without adding
// another error.
bool ExpectList(const nlohmann::json& json, std::string_view what, FieldContext& ctx) {
  if (json.is_array()) return true;
  ctx.Expected(what, json);
  return false;
}

}  // namespace engine
