#pragma once
// Runs a piece of a test in a forked child: to stop it at a chosen moment (as a crash would), or
// to bound a call that could hang. The child reports what it found as text through a pipe.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace save_testing {

struct ChildEnd {
  bool finished = false;  // returned from its body and exited normally
  int signal = 0;         // the signal that ended it, else 0
  std::string report;     // what the body returned (empty when it did not return)
};

// Runs body in a child process that is killed after `seconds`. The parent's own state (the log,
// the seams) is not changed by what the child does; files it writes stay.
inline ChildEnd RunInChild(const std::function<std::string()>& body, unsigned seconds = 20) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(seconds);
    const std::string report = body();
    size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildEnd end;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) end.report.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return end;
  end.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

}  // namespace save_testing
