// The program's start-up under a private Xvfb: from exec to its main window
// mapped, and to the first idle of its message loop, beside a minimal Xlib
// program that maps one window (pk_bench_xmap). Each run has its own runtime
// folder, so every start is a first instance. The runs start on a home that
// one earlier start of the program made and left (an ordinary start: a first
// start sets up the setting files and waits for the user to answer the
// information notice). The time the program waits to keep its start-up
// picture up for its minimum time is no work of the start and is left out of
// the first-idle figure; the program reports it with its idle signal. Beside
// them too: xterm, an ordinary program of the system, started on the same
// display and timed to its window mapped (it sends no idle signal).
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// The window's title (UTF-8, or the plain name when it has none).
std::string TitleOf(Display* dpy, Window w) {
  Atom name = XInternAtom(dpy, "_NET_WM_NAME", False), actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(dpy, w, name, 0, 64, False, AnyPropertyType, &actual, &format, &count, &after, &data) ==
          Success &&
      data)
    out.assign((char*)data, count);
  if (data) XFree(data);
  char* plain = nullptr;  // the reference names its window in WM_NAME only
  if (out.empty() && XFetchName(dpy, w, &plain) && plain) out = plain;
  if (plain) XFree(plain);
  return out;
}

// The top-level window of that title, or 0.
Window FindTitled(Display* dpy, const char* title) {
  Window rootWin, parent, *kids = nullptr, found = 0;
  unsigned n = 0;
  XQueryTree(dpy, DefaultRootWindow(dpy), &rootWin, &parent, &kids, &n);
  for (unsigned i = 0; i < n && !found; ++i)
    if (TitleOf(dpy, kids[i]) == title) found = kids[i];
  if (kids) XFree(kids);
  return found;
}

// Asks the window to close, as a window manager's close button does.
void Close(Display* dpy, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSendEvent(dpy, w, False, NoEventMask, &e);
  XFlush(dpy);
}

// The environment of a start: the test's display, the run's runtime folder
// (which also holds its temporary files: the timed starts end killed, and what
// one left in a shared temporary folder would slow every later start), the home
// (and its XDG folders) and the idle descriptor.
std::vector<std::string> StartEnvironment(const std::string& runtime, const std::string& home, int idleFd) {
  std::vector<std::string> env = {"DISPLAY=" + server().xvfb.Display(), "XDG_RUNTIME_DIR=" + runtime,
                                  "TMPDIR=" + runtime,
                                  "PK_BENCH_IDLE_FD=" + std::to_string(idleFd), "HOME=" + home,
                                  "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data"};
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "DISPLAY=", 8) && strncmp(*e, "XDG_RUNTIME_DIR=", 16) && strncmp(*e, "HOME=", 5) &&
        strncmp(*e, "XDG_CONFIG_HOME=", 16) && strncmp(*e, "XDG_DATA_HOME=", 14) && strncmp(*e, "PK_BENCH_", 9) &&
        strncmp(*e, "TMPDIR=", 7))
      env.push_back(*e);
  return env;
}

// Starts the program with posix_spawn: the child shares the bench's memory
// until it execs, so the time measured starts at the exec. (A fork first copied
// the page tables of this large process, some milliseconds that were added to
// both the program's and the reference's figures.)
pid_t Spawn(const std::string& program, std::vector<std::string> env, int closeFd) {
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {(char*)program.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The home the timed starts share: made by one start of the program that
// answers the information notice and is closed, so it wrote its preferences
// and setting files. Empty when that failed.
const std::string& SeededHome() {
  static std::string home = [] {
    StartServer& s = server();
    const std::string folder = s.folder + "/home", runtime = s.folder + "/seed-run";
    mkdir(folder.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    pid_t pid = Spawn(Beside("PK_MAX"), StartEnvironment(runtime, folder, -1), -1);
    if (pid <= 0) return std::string();
    bool noticeClosed = false, mainClosed = false;
    int status = -1;
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      if (!noticeClosed)
        if (Window w = FindTitled(s.dpy, "Quillpage 主页")) Close(s.dpy, w), noticeClosed = true;
      if (noticeClosed && !mainClosed)
        if (Window w = FindTitled(s.dpy, "Quillpage Max")) {
          usleep(500000);  // the notice's end reaches the program first
          Close(s.dpy, w);
          mainClosed = true;
        }
      usleep(50000);
    }
    if (status == -1) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    const bool written =
        std::filesystem::exists(folder + "/config/HARBROOK/Quillpage/Max/3.0/Preference/Quillpage.pff");
    return status == 0 && written ? folder : std::string();
  }();
  return home;
}

// Starts the program, waits for its main window (of that title) to be mapped
// and for the idle signal; answers the two times in seconds (the first idle
// without the start-up picture's wait), or false.
bool TimeStart(const std::string& program, const char* title, int run, double* mapped, double* idle,
               bool waitIdle = true) {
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
  pid_t pid = Spawn(program, StartEnvironment(runtime, SeededHome(), fds[1]), fds[0]);
  close(fds[1]);
  if (pid <= 0) {
    close(fds[0]);
    return false;
  }
  bool gotMap = false, gotIdle = !waitIdle;  // a program that signals no idle is timed to its map
  auto deadline = start + std::chrono::seconds(30);
  while ((!gotMap || !gotIdle) && Clock::now() < deadline) {
    pollfd p[2] = {{ConnectionNumber(s.dpy), POLLIN, 0}, {fds[0], POLLIN, 0}};
    poll(p, gotIdle ? 1 : 2, 50);
    while (!gotMap && XPending(s.dpy)) {
      XEvent e;
      XNextEvent(s.dpy, &e);
      if (e.type == MapNotify && !e.xmap.override_redirect && TitleOf(s.dpy, e.xmap.window) == title) {
        *mapped = std::chrono::duration<double>(Clock::now() - start).count();
        gotMap = true;
      }
    }
    char text[32] = {};
    if (!gotIdle && (p[1].revents & POLLIN) && read(fds[0], text, sizeof text - 1) > 0 && text[0] == 'i') {
      *idle = std::chrono::duration<double>(Clock::now() - start).count() - atoi(text + 1) / 1000.0;
      gotIdle = true;
    }
  }
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(runtime);
  return gotMap && gotIdle;
}

void Run(benchmark::State& state, const char* name, const char* title, bool idle, bool signalsIdle = true) {
  StartServer& s = server();
  if (!s.dpy || s.folder.empty()) return state.SkipWithError("no Xvfb");
  if (SeededHome().empty()) return state.SkipWithError("the first start of the program did not end with its files written");
  std::string program = name[0] == '/' ? std::string(name) : Beside(name);
  if (access(program.c_str(), X_OK) != 0) return state.SkipWithError((program + " is not installed").c_str());
  int run = 0;
  for (auto _ : state) {
    double mapped = 0, idled = 0;
    if (!TimeStart(program, title, run++, &mapped, &idled, signalsIdle))
      return state.SkipWithError("the program did not start");
    state.SetIterationTime(idle ? idled : mapped);
  }
}

constexpr const char* kMain = "Quillpage Max";
constexpr const char* kRef = "XMapOne";
constexpr const char* kRefPainted = "XMapPaint";
void StartupToMainWindowMapped(benchmark::State& state) { Run(state, "PK_MAX", kMain, false); }
void StartupToMainWindowMapped_Ref(benchmark::State& state) { Run(state, "pk_bench_xmap", kRef, false); }
void StartupToFirstIdle(benchmark::State& state) { Run(state, "PK_MAX", kMain, true); }
void StartupToFirstIdle_Ref(benchmark::State& state) { Run(state, "pk_bench_xmap", kRef, true); }
// The reference that also shows one window-sized picture it drew itself: what
// the first frame of any program that draws its own window costs on this host.
void StartupToMainWindowMapped_RefPainted(benchmark::State& state) {
  Run(state, "pk_bench_xmap_paint", kRefPainted, false);
}
void StartupToFirstIdle_RefPainted(benchmark::State& state) { Run(state, "pk_bench_xmap_paint", kRefPainted, true); }
// An ordinary X program of the system started on the same display: xterm (no
// arguments, its shell started in its terminal) to its window mapped.
void StartupToMainWindowMapped_RefXterm(benchmark::State& state) {
  Run(state, "/usr/bin/xterm", "xterm", false, false);
}

BENCHMARK(StartupToMainWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToMainWindowMapped_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToFirstIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToFirstIdle_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToMainWindowMapped_RefPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToFirstIdle_RefPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartupToMainWindowMapped_RefXterm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
