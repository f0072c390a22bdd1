/*
 * EnsureDisplay uses the display that DISPLAY names or a server started earlier; otherwise it
 * forks Xvfb, reads the display number from a pipe and exports it. On each of these paths, success
 * also needs a trial start of SDL video. The shared state is the server's process id: positive
 * from a successful fork until StopServer resets it.
 */
#include "engine/platform/virtual_display.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

pid_t g_server = -1;

void StopServer() {
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    // Waiting reaps the child, so no zombie stays behind and the id is given up only afterwards.
    waitpid(g_server, nullptr, 0);
    g_server = -1;
  }
}

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // With "/usr/bin:/bin" (13 characters) start takes 0, then 9, then 14, which ends the loop after
  // both directories were tried.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// SDL quietly falls back to an invisible off-screen driver when it cannot reach the display, so a
// working display is one that SDL opened with a real driver.
bool VideoWorks(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(why, std::string("no display: ") + SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool real = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  // Copied before the subsystem shuts down, because the message below still needs the name.
  const std::string name = driver ? driver : "none";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!real) return Fail(why, "no display: SDL found only its '" + name + "' video driver");
  return true;
}

bool StartServer(std::string* why);

}  // namespace

bool EnsureDisplay(std::string* why) {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset.
  if ((display && *display) || g_server > 0) return VideoWorks(why);
  return StartServer(why) && VideoWorks(why);
}

namespace {

bool StartServer(std::string* why) {

  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) return Fail(why, "DISPLAY is unset and Xvfb is not installed");
  int fds[2];
  if (pipe(fds) != 0) return Fail(why, std::string("pipe: ") + std::strerror(errno));
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return Fail(why, std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    // The server writes its display number to our pipe once it accepts connections. -noreset: by
    // default it resets when its last client leaves, and a window opened during that reset fails.
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    // The pipe's write end stays open across exec under the same number, so descriptor 5 is passed
    // as "5".
    const std::string fd = std::to_string(fds[1]);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24", "-nolisten", "tcp", "-noreset",
          static_cast<char*>(nullptr));
    // Reached only when exec failed. _exit skips the exit handlers inherited from the parent, and
    // the pipe closing with the child ends the parent's read.
    _exit(127);
  }
  // While the parent held its own write end, a server that died early would not show up as end of
  // file.
  close(fds[1]);
  g_server = pid;
  // The static initialiser runs once, so later starts do not register the handler again.
  static const bool stopAtExit = [] { return std::atexit(StopServer) == 0; }();
  (void)stopAtExit;

  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  // The number is gathered byte by byte up to the newline; a 10 second silence, an error or end of
  // file stops the wait. "99" and a newline end up as ":99".
  while (number.empty() || number.back() != '\n') {
    if (poll(&p, 1, 10000) <= 0 || read(fds[0], &c, 1) != 1) break;
    number.push_back(c);
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    StopServer();
    return Fail(why, "Xvfb did not start (" + xvfb + ")");
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace
}  // namespace engine
