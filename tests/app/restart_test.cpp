// Long play across app starts: the bot plays a sequence of levels, the app is quit in the middle of
// a level, and the next start finds the progress as it was at the last save and goes on from there.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/app_run.h"

namespace {

using app_testing::AppRun;
using app_testing::Named;

// The frames a run of --levels N took, from its closing line ("3 level ends in 5259 frames ...").
int FramesOf(const std::string& out) {
  const size_t in = out.find(" level ends in ");
  if (in == std::string::npos) return -1;
  const size_t from = in + std::string(" level ends in ").size();
  const size_t to = out.find(" frames", from);
  if (to == std::string::npos) return -1;
  try {
    return std::stoi(out.substr(from, to - from));
  } catch (const std::exception&) {
    return -1;
  }
}

TEST(Restart, QuitInTheMiddleOfALevelAndTheNextStartGoesOnFromTheLastSave) {
  // How long three levels take from a first start (a run of its own, so the real one starts fresh too).
  int threeLevels = -1;
  {
    AppRun probe;
    const auto run = probe.Play("--headless --autoplay --levels 3");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    threeLevels = FramesOf(run.out);
    ASSERT_GT(threeLevels, 0) << run.out;
  }

  AppRun app;
  // Ten seconds into the fourth level: quit there.
  const auto first = app.Play("--headless --autoplay --frames " + std::to_string(threeLevels + 600) + " --trace '" +
                              app.TracePath("first.jsonl") + "'");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const auto played = app.Trace("first.jsonl");
  const auto wins = Named(played, "level_complete");
  const auto starts = Named(played, "level_start");
  const auto saves = Named(played, "save");
  ASSERT_EQ(wins.size(), 3u);
  ASSERT_EQ(starts.size(), 4u) << "the fourth level was under way when the app quit";
  ASSERT_EQ(saves.size(), 3u);
  for (const auto& s : saves) EXPECT_TRUE(s["ok"].get<bool>());
  EXPECT_GT(starts.back()["frame"].get<int>(), saves.back()["frame"].get<int>()) << "nothing was saved after the last start";
  const int quitTemplate = starts.back()["template"];
  EXPECT_EQ(starts.back()["level"], 4);

  // The save holds the counter after three wins and the level played last.
  const nlohmann::json stored = app.Progress();
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["levelCount"], 4);
  EXPECT_EQ(stored["lastLevelIndex"], starts[2]["template"]);
  EXPECT_EQ(saves.back()["money"], stored["money"]) << "the last save's event names the money stored";

  // The next start: the level the quit one was, with the same counter; then two more wins.
  const auto second = app.Play("--headless --autoplay --levels 2 --trace '" + app.TracePath("second.jsonl") + "'");
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  const auto resumed = app.Trace("second.jsonl");
  const auto spawned = Named(resumed, "level_spawned");
  ASSERT_FALSE(spawned.empty());
  EXPECT_EQ(spawned.front()["level"], 4);
  EXPECT_EQ(spawned.front()["template"], quitTemplate);
  const auto resumedStarts = Named(resumed, "level_start");
  ASSERT_EQ(resumedStarts.size(), 2u);
  EXPECT_EQ(resumedStarts[0]["level"], 4);
  EXPECT_EQ(resumedStarts[1]["level"], 5);
  EXPECT_EQ(Named(resumed, "level_complete").size(), 2u);

  const nlohmann::json after = app.Progress();
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after["levelCount"], 6);
  EXPECT_EQ(after["lastLevelIndex"], resumedStarts[1]["template"]);
  // What the runs did not touch stays as it was stored.
  for (const char* kept : {"unlockHatInfos", "inUseHatIndex", "mute", "haptic"}) EXPECT_EQ(after[kept], stored[kept]) << kept;
}

}  // namespace
