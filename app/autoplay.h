#pragma once
// The play options of a level run: --autoplay (a bot plays as a player would), --levels N (stop
// after N level ends) and --level K (play template K, placed under the level tester, every time).

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct LevelRunOptions {
  bool autoplay = false;
  bool greedy = false;  // --autoplay=greedy: every ad offered is watched
  int levels = -1;  // -1: no bound
  int level = -1;   // -1: the level handler's pick
};

// Takes args[i] (and its value) when it is one of the options above; false when it is not.
bool ParseLevelRunOption(const std::vector<std::string>& args, size_t& i, LevelRunOptions& options);
void PrintLevelRunOptions();

// Sets the run up in the loaded scene (the bot, the tester level) before the first frame.
void StartLevelRun(engine::Engine& engine, const LevelRunOptions& options);
// True once the bound of --levels is reached.
bool LevelRunDone();
// How many levels have ended in this run.
int LevelRunEnds();

}  // namespace app
