// The game in a window on a machine without a sound card: stderr holds the game's own one line about
// it, and nothing of libasound's, which SDL probes on the way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/virtual_display.h"
#include "tests/app/app_run.h"
#include "tests/support/scoped_env.h"

namespace {

using app_testing::AppRun;
using testing_support::ScopedEnv;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AudioOpen, WithoutASoundCardStderrHoldsOnlyTheGamesOneLine) {
  std::string why;
  if (!engine::EnsureDisplay(&why)) GTEST_SKIP() << why;
  // No sound card, on any machine: ALSA as SDL's only driver, asked for a card that is not there.
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv card("ALSA_CARD", "KeltronaNoSuchCard");
  // A sanitizer build's leak checker lists the suppressions it used at exit (D-Bus's, under a window);
  // a leak itself is still reported, and fails this.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  ScopedEnv quietSuppressions("LSAN_OPTIONS", std::string(lsan ? lsan : "") + (lsan ? ":" : "") + "print_suppressions=0");
  AppRun app;
  const auto run = app.Play("--frames 30");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind("audio: no audio device opened (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("; sounds will be silent"), std::string::npos) << lines[0];
}

}  // namespace
