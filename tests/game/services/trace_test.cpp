/*
 * Tests the game's event trace in its two forms: lines of JSON written to a file, and lines kept
 * in memory for other tests to query. The trace is reached through static calls, so its on or off
 * state is shared, and a test that opens a file closes it before reading it back. The harness
 * supplies the frame number and time that each written line begins with.
 */
#include "game/services/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/harness.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(Trace, WritesOneOrderedObjectALineWithFrameTimeAndEvent) {
  testing_support::Harness h;
  const std::string path = h.DataDir() + "/trace.jsonl";
  game::Trace::Open(path);
  h.Step(3);
  game::Trace::Event("zone", {{"index", 2}, {"name", "Slow"}});
  h.Step(57);
  game::Trace::Event("level_start");
  game::Trace::Close();
  EXPECT_FALSE(game::Trace::On());
  game::Trace::Event("after_close");  // nothing is written once closed

  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  // Three frames at 60 a second are 0.05 s, and 57 more make frame 60 at 1.0 s.
  EXPECT_EQ(lines[0], R"({"frame":3,"t":0.05,"event":"zone","index":2,"name":"Slow"})");
  EXPECT_EQ(lines[1], R"({"frame":60,"t":1.0,"event":"level_start"})");
}

TEST(Trace, CaptureKeepsLinesForTestsAndFiltersByEvent) {
  testing_support::Harness h;
  game::ScopedTraceCapture capture;
  game::Trace::Event("camera", {{"live", "CM vcam1"}});
  game::Trace::Event("button", {{"name", "StartButton"}});
  game::Trace::Event("camera", {{"live", "CM Underwater"}});
  const auto cams = game::Trace::Events("camera");
  ASSERT_EQ(cams.size(), 2u);
  EXPECT_EQ(cams[1]["live"], "CM Underwater");
  EXPECT_EQ(game::Trace::Lines().size(), 3u);
}

TEST(Trace, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  try {
    game::Trace::Open("/nonexistent-folder/trace.jsonl");
    FAIL() << "opened a file in a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/trace.jsonl"), std::string::npos) << e.what();
  }
  // A failed open must leave the trace off.
  EXPECT_FALSE(game::Trace::On());
}

}  // namespace
