// Reading and writing the plain field kinds: what each accepts, refuses and writes.

#include <gtest/gtest.h>

#include "engine/data/field_kinds.h"
#include "engine/data/json_view.h"
#include "tests/engine/data/data_fixture.h"

namespace data_test {
namespace {

// Reads text as V; the problem message, or empty when it read.
template <class V>
std::string Problem(const char* text, V* out = nullptr) {
  V value{};
  std::vector<engine::DataProblem> problems;
  engine::FieldContext ctx("f.json", "/A T.f", &problems);
  ctx.Read(nlohmann::json::parse(text), value);
  if (out) *out = value;
  return problems.empty() ? std::string() : problems.front().message;
}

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
  EXPECT_LT(engine::Angle(q, engine::Euler(0, 90, 0)), 0.01f);
  const nlohmann::ordered_json written = engine::WritePlain(q);
  EXPECT_TRUE(JsonNear(written, nlohmann::ordered_json::parse("[0, 90, 0]"))) << written.dump();
}

TEST(FieldKinds, NumbersAreWrittenShort) {
  EXPECT_EQ(engine::WritePlain(0.1f).dump(), "0.1");
  EXPECT_EQ(engine::WritePlain(2.0f).dump(), "2");
  EXPECT_EQ(engine::WritePlain(engine::Vec3(1, 0.5f, -3)).dump(), "[1,0.5,-3]");
  EXPECT_THROW(engine::WritePlain(std::numeric_limits<float>::infinity()), std::domain_error);
}

TEST(JsonView, NamesThePlaceOfEachMistake) {
  const auto json = nlohmann::json::parse(R"({"keys": [{"time": 0}, {"time": "late"}]})");
  const engine::JsonView root(json, "c.curve.json");
  EXPECT_EQ(root["keys"][0]["time"].Float(), 0.0f);
  EXPECT_EQ(root.Get("missing", 5), 5);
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
