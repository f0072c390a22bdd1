// keltrona: the game's command line. "keltrona [options]" plays; "keltrona NAME ..." runs a
// sub-command registered in app/.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command.h"
#include "engine/platform/process_signals.h"

namespace app {

std::vector<CommandInfo>& MutableCommands() {
  // Built on the first call. Command objects in other source files register during static
  // initialisation, whose order across files is not fixed, so a plain global vector might be used
  // before it was constructed.
  static std::vector<CommandInfo> commands;
  return commands;
}
const std::vector<CommandInfo>& Commands() { return MutableCommands(); }
Command::Command(const char* name, const char* usage, CommandMain run) { MutableCommands().push_back({name, usage, run}); }

}  // namespace app

namespace {

void PrintHelp() {
  std::puts("keltrona " KELTRONA_VERSION " - a spear-fishing arcade game\n\nusage: keltrona [options]");
  app::PrintPlayOptions();
  std::puts("  --help            show this help\n  --version         print the version");
  if (!app::Commands().empty()) {
    std::puts("\ncommands:");
    for (const auto& c : app::Commands()) std::printf("  keltrona %s\n", c.usage);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A save past a file-size limit then fails like one on a full disk, instead of killing the game.
  engine::IgnoreFileSizeLimitSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      PrintHelp();
      return 0;
    }
    if (args[0] == "--version") {
      std::puts("keltrona " KELTRONA_VERSION);
      return 0;
    }
    for (const auto& c : app::Commands()) {
      if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
  }
  try {
    return app::Play(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keltrona: %s\n", e.what());
    return 1;
  }
}
