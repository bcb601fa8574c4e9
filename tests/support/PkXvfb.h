// Starts a private Xvfb for a test: a free display number chosen by the
// server (-displayfd), no TCP, 1920 x 1080 x 24; stopped by the destructor.
// Started() is false, with Error() saying why, when Xvfb is missing or fails.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class PkXvfb {
 public:
  PkXvfb() {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) {
      m_error = "Xvfb is not installed (scripts/install-deps.sh installs xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      m_error = "pipe failed";
      return;
    }
    pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      // The server ends with the process that started it, also when that process
      // crashes or never runs the destructor (a benchmark's server lives to the end).
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1920x1080x24",
             "-noreset", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      m_error = "Xvfb did not start";
      Stop();
      return;
    }
    m_display = ":" + number;
  }
  ~PkXvfb() { Stop(); }

  bool Started() const { return !m_display.empty(); }
  const std::string& Error() const { return m_error; }
  const std::string& Display() const { return m_display; }
  // Ends the server (also to test a lost connection).
  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_error;
};
