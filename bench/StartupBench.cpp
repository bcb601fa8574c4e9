// The program's start-up under a private Xvfb: from exec to its main window
// mapped, and to the first idle of its message loop, beside a minimal Xlib
// program that maps one window (pk_bench_xmap). Each run has its own runtime
// folder, so every start is a first instance.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/PkXvfb.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct StartServer {
  PkXvfb xvfb;
  Display* dpy = nullptr;
  std::string folder;
  ~StartServer() {
    if (dpy) XCloseDisplay(dpy);
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  StartServer() {
    if (!xvfb.Started()) return;
    dpy = XOpenDisplay(xvfb.Display().c_str());
    if (dpy) {
      XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
      XSync(dpy, False);
    }
    char tmpl[] = "/tmp/pkmax-benchXXXXXX";
    if (mkdtemp(tmpl)) folder = tmpl;
  }
};

StartServer& server() {
  static StartServer s;  // one server for the run, stopped when the run ends
  return s;
}

std::string Beside(const char* name) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  self[n] = 0;
  return std::filesystem::path(self).parent_path() / name;
}

// Starts the program, waits for a top-level window to be mapped and for the
// idle byte; answers the two times in seconds, or false.
bool TimeStart(const std::string& program, int run, double* mapped, double* idle) {
  StartServer& s = server();
  std::string runtime = s.folder + "/run" + std::to_string(run);
  mkdir(runtime.c_str(), 0700);
  int fds[2];
  if (pipe(fds) != 0) return false;
  while (XPending(s.dpy)) {
    XEvent e;
    XNextEvent(s.dpy, &e);
  }
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The program makes its preference and data folders on a first start: they
    // go into the run's folder, not the user's.
    std::vector<std::string> env = {"DISPLAY=" + s.xvfb.Display(), "XDG_RUNTIME_DIR=" + runtime,
                                    "PK_BENCH_IDLE_FD=" + std::to_string(fds[1]), "HOME=" + runtime,
                                    "XDG_CONFIG_HOME=" + runtime + "/config", "XDG_DATA_HOME=" + runtime + "/data"};
    for (char** e = environ; *e; ++e)
      if (strncmp(*e, "DISPLAY=", 8) && strncmp(*e, "XDG_RUNTIME_DIR=", 16) && strncmp(*e, "HOME=", 5) &&
          strncmp(*e, "XDG_CONFIG_HOME=", 16) && strncmp(*e, "XDG_DATA_HOME=", 14))
        env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {(char*)program.c_str(), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(fds[1]);
  bool gotMap = false, gotIdle = false;
  auto deadline = start + std::chrono::seconds(30);
  while ((!gotMap || !gotIdle) && Clock::now() < deadline) {
    pollfd p[2] = {{ConnectionNumber(s.dpy), POLLIN, 0}, {fds[0], POLLIN, 0}};
    poll(p, gotIdle ? 1 : 2, 50);
    while (!gotMap && XPending(s.dpy)) {
      XEvent e;
      XNextEvent(s.dpy, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect) {
        *mapped = std::chrono::duration<double>(Clock::now() - start).count();
        gotMap = true;
      }
    }
    char c;
    if (!gotIdle && (p[1].revents & POLLIN) && read(fds[0], &c, 1) == 1) {
      *idle = std::chrono::duration<double>(Clock::now() - start).count();
      gotIdle = true;
    }
  }
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(runtime);
  return gotMap && gotIdle;
}

void Run(benchmark::State& state, const char* name, bool idle) {
  StartServer& s = server();
  if (!s.dpy || s.folder.empty()) return state.SkipWithError("no Xvfb");
  std::string program = Beside(name);
  int run = 0;
  for (auto _ : state) {
    double mapped = 0, idled = 0;
    if (!TimeStart(program, run++, &mapped, &idled)) return state.SkipWithError("the program did not start");
    state.SetIterationTime(idle ? idled : mapped);
  }
}

void StartupToMainWindowMapped(benchmark::State& state) { Run(state, "PK_MAX", false); }
void StartupToMainWindowMapped_Ref(benchmark::State& state) { Run(state, "pk_bench_xmap", false); }
void StartupToFirstIdle(benchmark::State& state) { Run(state, "PK_MAX", true); }
void StartupToFirstIdle_Ref(benchmark::State& state) { Run(state, "pk_bench_xmap", true); }

BENCHMARK(StartupToMainWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToMainWindowMapped_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToFirstIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToFirstIdle_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
