// Reading and writing the plain field kinds: what each accepts, refuses and writes.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/data/component_type.h"
#include "engine/data/field_kinds.h"
#include "engine/data/json_view.h"
#include "tests/engine/data/data_fixture.h"

namespace data_test {
namespace {

// Reads text as V; the problem message, or empty when it read.
template <class V>
std::string Problem(const char* text, V* out = nullptr) {
  // The value starts zeroed and is handed out even when the read was refused, so look at the
  // message before trusting it. Only the first problem is returned, and malformed JSON throws from
  // the parse instead of giving a message.
  V value{};
  std::vector<engine::DataProblem> problems;
  engine::FieldContext ctx("f.json", "/A T.f", &problems);
  ctx.Read(nlohmann::json::parse(text), value);
  if (out) *out = value;
  return problems.empty() ? std::string() : problems.front().message;
}

// A whole number may be spelled with a fraction of zero, so 3.0 reads as 3. The limits are those
// of a 32-bit int: -2147483648 still fits, while 2147483648 is one past the largest. 1e12 is
// parsed as a floating-point number, which is why its message ends in ".0".
TEST(FieldKinds, WholeNumbers) {
  int v = 0;
  EXPECT_EQ(Problem<int>("3.0", &v), "");
  EXPECT_EQ(v, 3);
  EXPECT_EQ(Problem<int>("-2147483648", &v), "");
  EXPECT_EQ(v, -2147483648);
  EXPECT_EQ(Problem<int>("2147483648"), "the number 2147483648 is too large for a whole-number field");
  EXPECT_EQ(Problem<int>("1e12"), "the number 1000000000000.0 is too large for a whole-number field");
  EXPECT_EQ(Problem<int>("true"), "expected a whole number, got true");
}

// Without a fourth component or a fourth hex pair, alpha is 1. A hex pair is divided by 255, so
// the final 80 is 128 / 255, about 0.502. Five digits, digits outside 0-9 and a-f, and a list of
// two numbers are all refused with the same wording.
TEST(FieldKinds, ColoursAsListsOrHex) {
  engine::Color c;
  EXPECT_EQ(Problem<engine::Color>("[1, 0, 0]", &c), "");
  EXPECT_EQ(c, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(Problem<engine::Color>(R"("#00ff00")", &c), "");
  EXPECT_EQ(c, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(Problem<engine::Color>(R"("#0000ff80")", &c), "");
  EXPECT_EQ(c, engine::Color(0, 0, 1, 128 / 255.0f));
  const std::string expected = R"(expected a colour ([r, g, b], [r, g, b, a] in 0..1, or "#rrggbb"), got )";
  EXPECT_EQ(Problem<engine::Color>(R"("#00ff0")"), expected + R"("#00ff0")");
  EXPECT_EQ(Problem<engine::Color>(R"("#00gg00")"), expected + R"("#00gg00")");
  EXPECT_EQ(Problem<engine::Color>("[1, 0]"), expected + "[1,0]");
}

TEST(FieldKinds, RotationsAreEulerDegrees) {
  engine::Quat q;
  EXPECT_EQ(Problem<engine::Quat>("[0, 90, 0]", &q), "");
  // The rotations are compared by the angle between them, which leaves room for rounding in the
  // conversion from degrees.
  EXPECT_LT(engine::Angle(q, engine::Euler(0, 90, 0)), 0.01f);
  const nlohmann::ordered_json written = engine::WritePlain(q);
  EXPECT_TRUE(JsonNear(written, nlohmann::ordered_json::parse("[0, 90, 0]"))) << written.dump();
}

// A float is written with the digits a float needs: 0.1f widened to double would print as
// 0.10000000149011612. Whole values lose their ".0". JSON has no spelling for infinity, so writing
// it throws.
TEST(FieldKinds, NumbersAreWrittenShort) {
  EXPECT_EQ(engine::WritePlain(0.1f).dump(), "0.1");
  EXPECT_EQ(engine::WritePlain(2.0f).dump(), "2");
  EXPECT_EQ(engine::WritePlain(engine::Vec3(1, 0.5f, -3)).dump(), "[1,0.5,-3]");
  EXPECT_THROW(engine::WritePlain(std::numeric_limits<float>::infinity()), std::domain_error);
}

// Every float comes back bit for bit from the text written for it, the extremes included.
TEST(FieldKinds, FloatsRoundTripThroughTheirText) {
  using L = std::numeric_limits<float>;
  // Besides the extremes these include the smallest subnormal, the float just above 1, and
  // 16777216, from which on floats can no longer hold every whole number.
  const float values[] = {L::max(),       -L::max(),      L::min(),   L::denorm_min(), -L::denorm_min(),
                          L::epsilon(),   0.1f,           1.0f / 3.0f, 16777215.0f,    16777216.0f,
                          3.4028233e38f,  1.00000012f,    -0.0f,      9.99999944e14f,  1e15f,
                          123456.789f,    7.038531e-26f};
  for (float value : values) {
    const std::string text = engine::WritePlain(value).dump();
    float back = 1.0f;
    EXPECT_EQ(Problem<float>(text.c_str(), &back), "") << text;
    // Bits are compared because == cannot tell -0 from 0. Negative zero is the one exception to
    // the round trip: it is expected back as positive zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value == 0.0f ? 0.0f : value)) << value << " as " << text;
  }
  EXPECT_EQ(engine::WritePlain(L::max()).dump(), "3.4028235e+38");
}

// The limit lies halfway between the largest float, about 3.40282347e38, and the next power of
// two, about 3.40282367e38. Thus 3.40282356e38 still rounds down to the largest float, while
// 3.4028236e38 is past the middle. The writer depends on this, since its short text 3.4028235e+38
// is slightly above the largest float.
TEST(FieldKinds, FloatsAreThoseEveryNumberUpToTheLargestRoundsTo) {
  float v = 0.0f;
  EXPECT_EQ(Problem<float>("3.4028234e38", &v), "");
  EXPECT_EQ(v, std::numeric_limits<float>::max());
  EXPECT_EQ(Problem<float>("3.4028235e38", &v), "");  // how the largest float is written
  EXPECT_EQ(v, std::numeric_limits<float>::max());
  EXPECT_EQ(Problem<float>("-3.40282356e38", &v), "");
  EXPECT_EQ(v, -std::numeric_limits<float>::max());
  EXPECT_EQ(Problem<float>("3.4028236e38"), "the number 3.4028236e+38 is too large for a float field");  // rounds to infinity
  EXPECT_EQ(Problem<float>("-1e39"), "the number -1e+39 is too large for a float field");
}

// The words of a field's range in messages.
TEST(FieldRules, BoundsAreDescribedAsTheyAreSet) {
  // The bounds are lower, upper, then two flags that exclude the lower and the upper end. A bound
  // that is not set drops out of the wording.
  struct Case {
    engine::detail::NumberBounds bounds;
    const char* text;
  };
  const Case cases[] = {
      {{0.0, 100000.0, false, false}, "in 0..100000"},
      {{0.0, 180.0, true, true}, "above 0 and below 180"},
      {{1.0, std::nullopt, false, false}, "of at least 1"},
      {{std::nullopt, 2.5, false, false}, "of at most 2.5"},
      {{-1.0, 1.0, true, false}, "above -1 and at most 1"},
      {{0.0, std::nullopt, true, false}, "above 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bounds.Describe(), c.text);
  // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
  EXPECT_TRUE((engine::detail::NumberBounds{0.0, 180.0, true, true}.Holds(179.9)));
  EXPECT_FALSE((engine::detail::NumberBounds{0.0, 180.0, true, true}.Holds(0.0)));
  // Each ordered comparison with NaN is false, so a check that only looked for values outside the
  // range would let it through.
  EXPECT_FALSE((engine::detail::NumberBounds{0.0, 180.0, false, false}.Holds(std::nan(""))));
}

TEST(JsonView, NamesThePlaceOfEachMistake) {
  const auto json = nlohmann::json::parse(R"({"keys": [{"time": 0}, {"time": "late"}]})");
  const engine::JsonView root(json, "c.curve.json");
  EXPECT_EQ(root["keys"][0]["time"].Float(), 0.0f);
  EXPECT_EQ(root.Get("missing", 5), 5);
  // The place is collected while indexing, so the error at the end can name the whole way,
  // keys[1].time. The next two checks read no value: a bad index or a missing key already throws
  // in the lookup itself.
  EXPECT_EQ(ProblemLines([&] { root["keys"][1]["time"].Float(); }),
            std::vector<std::string>{R"(c.curve.json: keys[1].time: expected a number, got "late")"});
  EXPECT_EQ(ProblemLines([&] { root["keys"][2]; }),
            std::vector<std::string>{"c.curve.json: keys: has 2 items, item 2 was asked for"});
  EXPECT_EQ(ProblemLines([&] { root["key"]; }), std::vector<std::string>{R"(c.curve.json: missing "key")"});
  EXPECT_EQ(ProblemLines([&] { root["keys"].Members(); }),
            std::vector<std::string>{R"(c.curve.json: keys: expected an object, got [{"time":0},{"time":"late"}])"});
}

}  // namespace
}  // namespace data_test
