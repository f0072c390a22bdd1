// The autoplay bot through the real executable: a run of levels ends with the money, the meter and
// the level counter that its trace accounts for, `keltrona progress` shows them, and the same options
// give the same trace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/game/save/temp_data_dir.h"

namespace {

// The status stays -1 when the pipe cannot be opened or the process did not exit normally.
struct CommandRun {
  int status = -1;
  std::string out;
};

// Runs through the shell, so callers quote their paths. Output is read to its end before pclose,
// which waits for the exit.
CommandRun Keltrona(const std::string& arguments) {
  // Stderr joins stdout, so a failed assertion that prints out shows the error text too.
  const std::string command = "'" KELTRONA_APP_PATH "' " + arguments + " 2>&1";
  CommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Keeps the file's order, which the last-meter check relies on. A trace that cannot be opened
// gives an empty list; a malformed line throws.
std::vector<nlohmann::json> Events(const std::string& trace, const std::string& name) {
  std::vector<nlohmann::json> out;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json e = nlohmann::json::parse(line);
    if (e["event"] == name) out.push_back(e);
  }
  return out;
}

int AdRewards(const std::string& trace, const std::string& placement) {
  int n = 0;
  for (const auto& e : Events(trace, "ad")) n += e["placement"] == placement && e["result"] == "rewarded";
  return n;
}

struct BotCase {
  const char* options;
  const char* name;
};
void PrintTo(const BotCase& c, std::ostream* os) { *os << c.name << " (" << c.options << ")"; }
class BotRuns : public testing::TestWithParam<BotCase> {};

// Rebuilds the totals from the trace of one process and compares them with what a second process
// reads from the same data folder.
TEST_P(BotRuns, EndWithTheProgressTheTraceAccountsForAndProgressShowsIt) {
  save_testing::TempDataDir dir;
  const std::string trace = dir.File("trace.jsonl");
  const CommandRun run = Keltrona(std::string("--headless --levels 20 ") + GetParam().options + " --data-dir '" + dir.Path() +
                           "' --trace '" + trace + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const CommandRun progress = Keltrona("progress --data-dir '" + dir.Path() + "'");
  ASSERT_EQ(progress.status, 0) << progress.out;
  const nlohmann::json saved = nlohmann::json::parse(progress.out);

  int money = 0;
  for (const auto& p : Events(trace, "payout")) money += p["money"].get<int>();
  // These rewards are counted apart from the payouts: payouts of 900, two rewards and one hat give
  // 900 + 500 - 750 = 650.
  money += 250 * AdRewards(trace, "add_coin");
  money -= 750 * static_cast<int>(Events(trace, "hat_bought").size());
  EXPECT_EQ(saved["money"], money);

  const auto completes = Events(trace, "level_complete");
  const int passes = AdRewards(trace, "pass_level");
  EXPECT_EQ(completes.size() + Events(trace, "level_fail").size(), 20u);
  // The counter starts at 1 and a failed level alone does not move it: 12 completed, 8 failed and
  // 3 passes give 16.
  EXPECT_EQ(saved["levelCount"], 1 + static_cast<int>(completes.size()) + passes);

  const auto meters = Events(trace, "meter");
  ASSERT_FALSE(meters.empty());
  EXPECT_EQ(saved["unlockProgress"], meters.back()["to"]);
  int items = 0;
  for (const auto& p : Events(trace, "payout")) items += p["items"].get<int>();
  int filled = 0;
  // Only rises count, so a drop cannot cancel earlier filling: 10 to 16, then 16 to 0, adds 6 and
  // needs at least 3 items.
  for (const auto& m : meters) filled += std::max(0, m["to"].get<int>() - m["from"].get<int>());
  EXPECT_LE(filled, 2 * items) << "the meter fills by at most 2 per paid item";
}

INSTANTIATE_TEST_SUITE_P(Bots, BotRuns,
                         testing::Values(BotCase{"--autoplay", "player"}, BotCase{"--autoplay=greedy", "greedy"},
                                         BotCase{"--autoplay --ads off", "no_ads"}, BotCase{"--autoplay=greedy --ads fail", "no_fill"}),
                         [](const testing::TestParamInfo<BotCase>& info) { return std::string(info.param.name); });

TEST(Bot, TheSameOptionsGiveTheSameTrace) {
  std::string traces[2];
  for (std::string& text : traces) {
    // Each pass gets its own data folder, so the second run does not start from the first one's
    // progress.
    save_testing::TempDataDir dir;
    const std::string trace = dir.File("trace.jsonl");
    ASSERT_EQ(Keltrona("--headless --autoplay=greedy --levels 4 --data-dir '" + dir.Path() + "' --trace '" + trace + "'").status, 0);
    std::ifstream in(trace);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Two missing traces would also compare equal, as empty strings.
  EXPECT_FALSE(traces[0].empty());
  EXPECT_EQ(traces[0], traces[1]);
}

TEST(Bot, TheGreedyBotWatchesTheOfferedAdsAndTheDefaultOneOnlyTheInterstitials) {
  save_testing::TempDataDir dir;
  const std::string trace = dir.File("trace.jsonl");
  ASSERT_EQ(Keltrona("--headless --autoplay=greedy --levels 3 --data-dir '" + dir.Path() + "' --trace '" + trace + "'").status, 0);
  // Exactly one per level here, while add_coin may be rewarded more often and so has only a lower
  // bound.
  EXPECT_EQ(AdRewards(trace, "triple_coin"), 3);
  EXPECT_GE(AdRewards(trace, "add_coin"), 3);
  save_testing::TempDataDir plain;
  const std::string plainTrace = plain.File("trace.jsonl");
  ASSERT_EQ(Keltrona("--headless --autoplay --levels 3 --data-dir '" + plain.Path() + "' --trace '" + plainTrace + "'").status, 0);
  EXPECT_EQ(AdRewards(plainTrace, "triple_coin"), 0);
  EXPECT_EQ(AdRewards(plainTrace, "add_coin"), 0);
  int interstitials = 0;
  // Interstitials end as "shown", not "rewarded", so AdRewards would miss them.
  for (const auto& e : Events(plainTrace, "ad")) interstitials += e["placement"] == "level_end" && e["result"] == "shown";
  EXPECT_EQ(interstitials, 3);
  // Unknown option values must end in a nonzero status.
  EXPECT_NE(Keltrona("--headless --ads sometimes").status, 0);
  EXPECT_NE(Keltrona("--headless --autoplay=lazy").status, 0);
}

}  // namespace
