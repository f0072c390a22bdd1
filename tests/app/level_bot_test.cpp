// The bot wins every level template of the game scene's list through the real executable: it taps
// start through the pointer path, the diver runs the template's path, every zone acts once and in
// path order, and the end zone completes the level with its goals met; the template asks for a
// catch, each of its hunts gives the bot a shot and ends soon after its last, and every shot meets
// its catch some way out along the aim line. One test per template.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/app_run.h"
#include "tests/app/level_list.h"
#include "tests/support/case_name.h"
#include "tests/support/harness.h"

namespace {

using app_testing::AppRun;
using app_testing::Named;

// The names of the zones of a template in hierarchy order, which is the order of its path.
void ZoneNames(const nlohmann::json& node, std::vector<std::string>& names) {
  for (const auto& component : node.value("components", nlohmann::json::array())) {
    if (component.value("type", "") == "MoveModifier") names.push_back(node["name"]);
  }
  for (const auto& child : node.value("children", nlohmann::json::array())) ZoneNames(child, names);
}

using level_list::FindComponent;
using level_list::GameLevels;
using level_list::ReadJson;
using level_list::Template;

class BotWinsTemplate : public testing::TestWithParam<Template> {};

TEST_P(BotWinsTemplate, EveryZoneActsOnceInPathOrderAndTheEndZoneCompletesTheLevel) {
  const Template& t = GetParam();
  const nlohmann::json level = ReadJson(t.file);
  std::vector<std::string> zones;
  ZoneNames(level, zones);
  const nlohmann::json* goals = FindComponent(level, "Level");
  ASSERT_NE(goals, nullptr) << t.file << " has no Level component";
  ASSERT_FALSE(zones.empty());
  ASSERT_EQ(zones.back(), "EndZone") << t.file << ": the end zone is the last zone on the path";

  AppRun app;
  const auto run = app.Play("--headless --autoplay --level " + std::to_string(t.index) + " --levels 1 --trace '" +
                            app.TracePath("trace.jsonl") + "'");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("1 level end in"), std::string::npos) << run.out;
  const auto events = app.Trace("trace.jsonl");

  const auto starts = Named(events, "level_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["template"], t.index) << "the template played is the one asked for";
  std::vector<std::string> entered;
  for (const auto& e : Named(events, "zone")) entered.push_back(e["name"]);
  EXPECT_EQ(entered, zones) << t.file;

  EXPECT_TRUE(Named(events, "level_fail").empty()) << t.file;
  const auto complete = Named(events, "level_complete");
  ASSERT_EQ(complete.size(), 1u) << t.file;
  EXPECT_EQ(complete[0]["targetFish"], goals->value("targetFishCount", 0));
  EXPECT_EQ(complete[0]["targetGems"], goals->value("targetGemCount", 0));
  EXPECT_GE(complete[0]["fish"].get<int>(), complete[0]["targetFish"].get<int>());
  EXPECT_GE(complete[0]["gems"].get<int>(), complete[0]["targetGems"].get<int>());
  EXPECT_GE(goals->value("targetFishCount", 0) + goals->value("targetGemCount", 0), 1) << t.file << " asks for no catch";
  // Every hunt (slow motion from a time scale below 1 to the next change back to 1) gives a shot:
  // the bot taps the shoot button only when a catchable is in line. And it ends soon after the
  // last: the bot shoots whenever one comes in line, so after its last shot and catch nothing did,
  // and slow motion from then on is waiting.
  constexpr double kMostIdleSeconds = 4.0;
  int hunts = 0;
  int shotsInHunt = 0;
  bool inHunt = false;
  double lastAction = 0.0;
  for (const auto& e : events) {
    const std::string kind = e.value("event", "");
    const double now = e.value("t", 0.0);
    if (kind == "time_scale") {
      const double to = e.value("to", 1.0);
      if (to < 1.0 && !inHunt) {
        inHunt = true;
        shotsInHunt = 0;
        lastAction = now;
      } else if (to == 1.0 && inHunt) {
        inHunt = false;
        ++hunts;
        EXPECT_GE(shotsInHunt, 1) << t.file << ": hunt " << hunts << " (ended at frame " << e.value("frame", 0)
                                  << ") never had a catchable in line";
        EXPECT_LE(now - lastAction, kMostIdleSeconds)
            << t.file << ": hunt " << hunts << " ran on in slow motion with nothing left to shoot";
      }
    } else if (kind == "button" && inHunt && e.value("name", "") == "ShootButton") {
      ++shotsInHunt;
      lastAction = now;
    } else if (kind == "catch" && inHunt) {
      lastAction = now;
    }
  }
  EXPECT_GE(hunts, 1) << t.file << " has no hunt";
  // Each shot at a catchable meets it well out along the bold aim line, not at the gun, so the
  // player sees the line reach what it will catch (the trace's shot target: the distance from the
  // muzzle to where the line meets the catchable; null for a shot that left with nothing in line).
  constexpr double kLeastTargetDistance = 3.0;
  int aimed = 0;
  for (const auto& shot : Named(events, "shot")) {
    if (shot["target"].is_null()) continue;
    ++aimed;
    EXPECT_GE(shot["target"].get<double>(), kLeastTargetDistance)
        << t.file << ": the shot at frame " << shot["frame"] << " met its catch near the gun";
  }
  EXPECT_GE(aimed, 1) << t.file << ": no shot had a catchable in line";
  // The win moved the counter on and the way out of the end screen saved it.
  const nlohmann::json progress = app.Progress();
  ASSERT_TRUE(progress.is_object());
  EXPECT_EQ(progress["levelCount"], 2);
  EXPECT_EQ(progress["lastLevelIndex"], t.index) << "the save names the template played, not the handler's pick";
}

INSTANTIATE_TEST_SUITE_P(GameLevels, BotWinsTemplate, testing::ValuesIn(GameLevels()), testing_support::NamedByValue());

// Every level of a run with --level K is template K, and each save on the way records K: the
// handler's picks at every level change are not what was played.
TEST(LevelOption, EveryLevelOfTheRunIsTheTemplateAskedForAndEverySaveNamesIt) {
  const int count = static_cast<int>(GameLevels().size());
  for (const int k : {3, count - 1}) {
    SCOPED_TRACE("--level " + std::to_string(k));
    AppRun app;
    const auto run = app.Play("--headless --autoplay --level " + std::to_string(k) + " --levels 3 --trace '" +
                              app.TracePath("trace.jsonl") + "'");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto events = app.Trace("trace.jsonl");
    const auto starts = Named(events, "level_start");
    ASSERT_EQ(starts.size(), 3u);
    for (const auto& s : starts) EXPECT_EQ(s["template"], k);
    EXPECT_EQ(Named(events, "save").size(), 3u);
    const nlohmann::json progress = app.Progress();
    ASSERT_TRUE(progress.is_object());
    EXPECT_EQ(progress["lastLevelIndex"], k);
    EXPECT_EQ(progress["levelCount"], 1 + static_cast<int>(Named(events, "level_complete").size()));
  }
}

// A new player's first levels come to the point: from a first start, in each of the first five
// levels the bot's first shot (it shoots at the first catchable in line) leaves within 6 s of the
// start button, in the trace's real seconds.
TEST(FirstLevels, TheFirstShotComesWithinSixSecondsOfStartInEachOfTheFirstFive) {
  constexpr int kLevels = 5;
  constexpr double kFirstShotSeconds = 6.0;
  AppRun app;
  const auto run = app.Play("--headless --autoplay --levels " + std::to_string(kLevels) + " --trace '" +
                            app.TracePath("trace.jsonl") + "'");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto events = app.Trace("trace.jsonl");
  ASSERT_EQ(Named(events, "level_start").size(), static_cast<size_t>(kLevels));
  int level = 0;
  double start = 0.0;
  bool shot = true;
  int templateIndex = -1;
  auto check = [&] {
    EXPECT_TRUE(shot) << "level " << level << " (template " << templateIndex << ") had no shot";
  };
  for (const auto& e : events) {
    const std::string kind = e.value("event", "");
    if (kind == "level_start") {
      if (level > 0) check();
      ++level;
      start = e.value("t", 0.0);
      templateIndex = e.value("template", -1);
      shot = false;
    } else if (kind == "button" && e.value("name", "") == "ShootButton" && !shot && level > 0) {
      shot = true;
      EXPECT_LE(e.value("t", 0.0) - start, kFirstShotSeconds)
          << "level " << level << " (template " << templateIndex << "): the first shot came late";
    }
  }
  check();
}

TEST(GameLevelList, HasAtLeastTwentyTemplatesEachOnce) {
  const std::vector<Template> list = GameLevels();
  EXPECT_GE(list.size(), 20u);
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) EXPECT_NE(list[i].file, list[j].file) << "entries " << i << " and " << j;
  }
}

// Every choice a zone offers is played somewhere in the list, so the bot's wins cover them all.
TEST(GameLevelList, TogetherTheTemplatesUseEveryZoneFlagJumpAndArmWeight) {
  std::vector<nlohmann::json> zones;
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
    for (const auto& component : node.value("components", nlohmann::json::array())) {
      if (component.value("type", "") == "MoveModifier") zones.push_back(component);
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) collect(child);
  };
  bool startHeight = false;
  for (const Template& t : GameLevels()) {
    const nlohmann::json level = ReadJson(t.file);
    collect(level);
    if (const nlohmann::json* goals = FindComponent(level, "Level")) startHeight |= goals->value("changeStartOffset", false);
  }
  for (const char* flag : {"isEndModifier", "clearOtherModifiersEffects", "changeAttackPhase", "canAttack", "isTimeScaleChanger",
                           "changeSpeed", "changeRotation", "isLoopRotation", "armRotation", "hasTargetTransform", "changeCamera",
                           "moveCamToPlayer", "isDefaultRotationAndLock", "addOffset", "Lock_X", "Lock_Y", "Lock_Z", "changeOcean",
                           "showOcean"}) {
    EXPECT_TRUE(std::any_of(zones.begin(), zones.end(), [&](const nlohmann::json& z) { return z.value(flag, false); })) << flag;
  }
  for (int jump : {-1, 0, 1}) {
    EXPECT_TRUE(std::any_of(zones.begin(), zones.end(), [&](const nlohmann::json& z) { return z.value("jumpIndex", 0) == jump; }))
        << "jumpIndex " << jump;
  }
  for (float weight : {0.0f, 1.0f}) {
    EXPECT_TRUE(std::any_of(zones.begin(), zones.end(), [&](const nlohmann::json& z) {
      return z.value("armRotation", false) && z.value("layerFinalWeight", 0.0f) == weight;
    })) << "layerFinalWeight " << weight;
  }
  EXPECT_TRUE(startHeight) << "no template sets the diver's start height";
}

}  // namespace
