#pragma once
// Sub-commands of the keltrona executable ("keltrona check", "keltrona progress", ...). Each lives in
// a file of its own in app/ and registers itself with a static Command object.

#include <string>
#include <vector>

namespace app {

using CommandMain = int (*)(const std::vector<std::string>& args);

struct Command {
  Command(const char* name, const char* usage, CommandMain run);
};

struct CommandInfo {
  const char* name;
  const char* usage;
  CommandMain run;
};
const std::vector<CommandInfo>& Commands();

// The default command: play the game (in a window, or headless with --headless).
int Play(const std::vector<std::string>& args);
void PrintPlayOptions();

}  // namespace app
