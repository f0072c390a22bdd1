/*
 * Checks curve evaluation first and then the reading and writing of curves as JSON. A curve is a
 * list of keys with rising times, each with a value and a slope on either side, joined by cubic
 * Hermite pieces and flat outside the keys. The JSON tests collect problems in a list through a
 * field context, so a mistake is reported with its file and place and does not throw. The last
 * test reads through the context itself, to show that component fields get the same reader.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/animation/animation_curve.h"
#include "engine/animation/curve_json.h"
#include "engine/data/data_error.h"
#include "engine/data/field_kinds.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EvaluatesAtBetweenAndOutsideItsKeys) {
  // Flat at both keys: a smooth step from 0 to 10 over 2 seconds.
  const AnimationCurve step({Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, Keyframe{2.0f, 10.0f, 0.0f, 0.0f}});
  // With matching slopes the curve is a straight line.
  const AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
  // Three keys, the middle one with slope 1 on both sides.
  const AnimationCurve bump({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 1, 1}, Keyframe{2, 0, 0, 0}});

  struct Case {
    const char* what;
    const AnimationCurve* curve;
    float time, value;
  };
  // Worked values: at a quarter, the smooth step gives 10 * (0.1875 - 0.03125) = 1.5625, below the
  // 2.5 of a straight line. The line at 1.5 is a quarter of the way from 2 to 6, so 3. On the
  // bump, the middle key's slope of 1 pulls the curve down to 0.375 before the key and lifts it to
  // 0.625 after it.
  const Case cases[] = {
      {"first key", &step, 0.0f, 0.0f},
      {"last key", &step, 2.0f, 10.0f},
      {"middle of a smooth step", &step, 1.0f, 5.0f},
      {"quarter of a smooth step", &step, 0.5f, 10.0f * (3 * 0.0625f - 2 * 0.015625f)},
      {"before the keys", &step, -5.0f, 0.0f},
      {"after the keys", &step, 100.0f, 10.0f},
      {"line at a quarter", &line, 1.5f, 3.0f},
      {"line past the end is flat", &line, 4.0f, 6.0f},
      {"middle key", &bump, 1.0f, 1.0f},
      // h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1 at s = 0.5 from (0, 0, out 0) to (1, 1, in 1).
      {"between keys with a tangent", &bump, 0.5f, 0.5f - 0.125f},
      {"after the middle key", &bump, 1.5f, 0.5f + 0.125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f) << c.what;
}

TEST(AnimationCurve, WithoutKeysIsZeroAndWithOneKeyIsConstant) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  EXPECT_TRUE(AnimationCurve().Empty());
  const AnimationCurve one = AnimationCurve::Constant(4.0f);
  for (float t : {-1.0f, 0.0f, 7.0f}) EXPECT_EQ(one.Evaluate(t), 4.0f);
  // NaN compares false with any key time, so a search by time could fall through. The result must
  // still be the key's value.
  EXPECT_EQ(one.Evaluate(std::numeric_limits<float>::quiet_NaN()), 4.0f);
}

// Key times must strictly rise: an equal time is refused just like a falling one, since a piece of
// zero length has no slope. Values must be finite as well.
TEST(AnimationCurve, RejectsKeysOutOfOrderOrNotFinite) {
  EXPECT_THROW(AnimationCurve({Keyframe{1, 0}, Keyframe{1, 1}}), std::invalid_argument);
  EXPECT_THROW(AnimationCurve({Keyframe{2, 0}, Keyframe{1, 1}}), std::invalid_argument);
  EXPECT_THROW(AnimationCurve({Keyframe{0, std::numeric_limits<float>::infinity()}}), std::invalid_argument);
}

namespace {

// Reads a curve as if it were a component's field and returns what was wrong; an empty list means
// that `out` was filled. The file and field names given here are the prefix of each reported
// place.
std::vector<engine::DataProblem> ReadProblems(const nlohmann::json& json, AnimationCurve& out) {
  std::vector<engine::DataProblem> problems;
  engine::FieldContext ctx("assets/levels/a.json", "/Rope GrappleEffect.ropeCurve", &problems);
  engine::ReadCurveJson(json, out, ctx);
  return problems;
}

}  // namespace

TEST(CurveJson, ReadsLongAndShortKeysAndWritesThemBack) {
  AnimationCurve curve;
  const auto json = nlohmann::json::parse(
      R"({"keys": [{"time": 0, "value": 1, "outTangent": 2}, [0.5, 3], [1, 0, -1, -2]]})");
  ASSERT_TRUE(ReadProblems(json, curve).empty());
  ASSERT_EQ(curve.Keys().size(), 3u);
  // Keys may be objects or lists of two or four numbers. A tangent left out is 0, as the in
  // tangent is here.
  EXPECT_EQ(curve.Keys()[0], (Keyframe{0, 1, 0, 2}));
  EXPECT_EQ(curve.Keys()[1], (Keyframe{0.5f, 3, 0, 0}));
  EXPECT_EQ(curve.Keys()[2], (Keyframe{1, 0, -1, -2}));

  AnimationCurve again;
  // What the writer produces has to be read back without problems and give an equal curve.
  ASSERT_TRUE(ReadProblems(engine::WriteCurveJson(curve), again).empty());
  EXPECT_EQ(again, curve);

  // A bare list of keys is a curve too.
  AnimationCurve bare;
  ASSERT_TRUE(ReadProblems(nlohmann::json::parse("[[0, 0], [1, 1]]"), bare).empty());
  EXPECT_EQ(bare.Keys().size(), 2u);
}

TEST(CurveJson, NamesThePlaceOfEachMistake) {
  struct Case {
    const char* json;
    const char* where;
    const char* fragment;
  };
  // Places are relative to the field, and the empty one stands for the field itself, as when the
  // JSON is a bare number.
  const Case cases[] = {
      {R"({"keys": [[0, 0], [0, 1]]})", "keys[1].time", "must rise"},
      {R"({"keys": [[0, 0], {"time": "soon", "value": 1}]})", "keys[1].time", "expected a number"},
      {R"({"keys": [{"value": 1}]})", "keys[0]", "needs a \"time\""},
      {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", "keys[0].slope", "unknown member"},
      {R"({"keys": [[0]]})", "keys[0]", "expected a key"},
      {R"({"points": []})", "points", "unknown member"},
      {R"(7)", "", "expected a curve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A value that none of the texts contains, so a partial write by a failed read would show.
    AnimationCurve curve = AnimationCurve::Constant(9.0f);
    const auto problems = ReadProblems(nlohmann::json::parse(c.json), curve);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, "assets/levels/a.json");
    // The dot is added only when there is a place below the field.
    EXPECT_EQ(problems[0].where, std::string("/Rope GrappleEffect.ropeCurve") + (*c.where ? "." : "") + c.where);
    EXPECT_NE(problems[0].message.find(c.fragment), std::string::npos) << problems[0].message;
    EXPECT_EQ(curve, AnimationCurve::Constant(9.0f)) << "a broken curve leaves the field as it was";
  }
}

TEST(CurveJson, IsTheRegisteredReaderOfCurveFields) {
  // A component's inline curve field goes through the registry's value type.
  std::vector<engine::DataProblem> problems;
  engine::FieldContext ctx("assets/prefabs/rope.json", "/Rope GrappleEffect.ropeCurve", &problems);
  AnimationCurve curve;
  EXPECT_TRUE(ctx.Read(nlohmann::json::parse("[[0, 1], [2, 3]]"), curve));
  EXPECT_EQ(curve.Keys().size(), 2u);
  EXPECT_FALSE(ctx.Read(nlohmann::json::parse("[[2, 1], [0, 3]]"), curve));
  // The context keeps adding to one list, so a count of 1 also shows that the first read reported
  // nothing.
  ASSERT_EQ(problems.size(), 1u);
  // A bare list has no "keys" member, so the index follows the field name directly.
  EXPECT_EQ(problems[0].where, "/Rope GrappleEffect.ropeCurve[1].time");
}
