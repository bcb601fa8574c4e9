// Drives the real program under a private Xvfb the way a person does: starts
// it with private runtime, home and configuration folders (so its
// single-instance lock is the test's own), finds its windows, types keys and
// moves the mouse through xdotool, draws recorded pen strokes through the
// program's pen replay pipe, and takes pictures of its windows (kept as PNG
// files for a person to look at). The program tests and the end-to-end walk
// share it.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PkWait.h"
#include "PkXvfb.h"
#include "win32/gdi.h"
#include "wintab/PkPenStream.h"

extern char** environ;

// A picture of a window: 0xRRGGBB pixels, rows top to bottom.
struct PkShot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  bool Empty() const { return pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  // Pixels of the rectangle [x0, x1) x [y0, y1) darker than mid grey.
  int Dark(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        uint32_t p = At(x, y);
        n += ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128;
      }
    return n;
  }
  // How many pixels of the rectangle differ from the other picture's; -1 for
  // pictures of different sizes.
  int Differing(const PkShot& other, int x0, int y0, int x1, int y1) const {
    if (other.width != width || other.height != height) return -1;
    int n = 0;
    const int left = std::max(0, x0), right = std::min(width, x1);
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      const uint32_t* a = pixels.data() + size_t(y) * width;
      const uint32_t* b = other.pixels.data() + size_t(y) * width;
      for (int x = left; x < right; ++x) n += a[x] != b[x];
    }
    return n;
  }
  // Through the platform layer's PNG dump, from a 32-bit DIB of the same pixels.
  bool SavePng(const std::string& path) const {
    if (Empty()) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top to bottom, as here
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return false;
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
    const bool saved = pkSaveBitmapPng(bitmap, path.c_str());
    DeleteObject(bitmap);
    return saved;
  }
};

class PkProgramDriver {
 public:
  using Clock = std::chrono::steady_clock;

  // root: the test's private folder (run/, home/ and the pen pipe go there).
  PkProgramDriver(PkXvfb& xvfb, std::string root) : m_xvfb(xvfb), m_root(std::move(root)) {
    for (const char* sub : {"/run", "/home"}) mkdir((m_root + sub).c_str(), 0700);
    m_pen = m_root + "/pen";
    mkfifo(m_pen.c_str(), 0600);
    m_dpy = XOpenDisplay(xvfb.Display().c_str());
    if (m_dpy) {
      m_previousHandler = XSetErrorHandler(IgnoreVanishedWindow);
      m_idleQuestion = XInternAtom(m_dpy, "_PK_IDLE_QUESTION", False);
      m_idleAnswer = XInternAtom(m_dpy, "_PK_IDLE_ANSWER", False);
      m_textQuestion = XInternAtom(m_dpy, "_PK_TEXT_QUESTION", False);
      m_textAnswer = XInternAtom(m_dpy, "_PK_TEXT_ANSWER", False);
    }
  }
  ~PkProgramDriver() {
    for (pid_t p : m_children) Kill(p);
    if (m_dpy) {
      XCloseDisplay(m_dpy);
      XSetErrorHandler(m_previousHandler);
    }
  }
  bool Connected() const { return m_dpy != nullptr; }
  // The program the next starts run: the build's own when empty.
  void SetProgram(const std::string& path) { m_program = path; }
  // The file the standard error of the next starts is appended to (for what
  // a library of the program writes there); the test's own when empty.
  void SetErrorFile(const std::string& path) { m_errorFile = path; }

  pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> env = {"DISPLAY=" + m_xvfb.Display(), "XDG_RUNTIME_DIR=" + m_root + "/run",
                                    "HOME=" + m_root + "/home", "XDG_CONFIG_HOME=" + m_root + "/home/.config",
                                    "XDG_DATA_HOME=" + m_root + "/home/.local/share",
                                    "PK_PEN_REPLAY_PIPE=" + m_pen};
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      bool replaced = false;
      for (const std::string& mine : env) replaced |= v.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0;
      if (!replaced) env.push_back(v);
    }
    const std::string program = m_program.empty() ? std::string(PK_BINARY_DIR) + "/bin/PK_MAX" : m_program;
    // Without its main preference file the start is a reset start, which
    // shows the information notice.
    m_noticeDue = !std::filesystem::exists(MainPreferenceFile());
    pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> argv{(char*)program.c_str()}, envp;
      for (const std::string& a : args) argv.push_back((char*)a.c_str());
      argv.push_back(nullptr);
      for (std::string& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      if (!m_errorFile.empty()) {
        const int fd = open(m_errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) dup2(fd, 2);
      }
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    m_children.push_back(pid);
    m_main = 0;
    return pid;
  }
  // The exit status (128 for a signal), or -1 while still running after ms.
  static int WaitExit(pid_t pid, int ms) {
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  static void Kill(pid_t pid) {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // True once pred holds, false when it still does not after ms (scaled by
  // PK_TEST_WAIT_SCALE): for conditions whose absence the caller handles.
  template <class Pred>
  static bool WaitFor(Pred pred, int ms) {
    return pktest::WaitFor(pred, ms);
  }
  // True once pred holds; kWaitMs (scaled) without it fails the test,
  // naming what did not happen.
  template <class Pred>
  static bool Await(Pred pred, const std::string& what, int ms = pktest::kWaitMs) {
    return pktest::Await(pred, what, ms);
  }

  // Waits until the program has handled everything sent to it before (keys,
  // clicks, pointer moves, windows moved) and shown what that changed: its
  // main window (or `w`) is asked whether it is idle, twice, the second
  // question following what the server sent back after the first's answer
  // (the exposure of a window the input mapped). A minute without an answer,
  // or the program ending, fails the test.
  bool WaitIdle(Window w = 0) { return AskIdle(w, true); }
  // The same question without a failure: false when no answer came or the
  // program ended (for a caller that expects the end, File > Exit).
  bool AskIdleQuietly(Window w = 0) { return AskIdle(w, false); }

  // The window the idle question goes to: the main window of the program
  // started last (0 when it shows none).
  Window MainWindow() {
    if (!m_main || !Viewable(m_main)) {
      const std::vector<Window> shown = Shown("NORMAL", kMainTitle);
      m_main = shown.empty() ? 0 : shown.back();
    }
    return m_main;
  }

  // The viewable top-level windows of a type ("NORMAL", "DIALOG", "POPUP_MENU"),
  // of a title when one is given.
  std::vector<Window> Shown(const std::string& type, const char* title = nullptr) {
    std::vector<Window> out;
    XSync(m_dpy, False);
    Window rootWin, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &rootWin, &parent, &kids, &n);
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(m_dpy, kids[i], &a) || a.map_state != IsViewable) continue;
      if (WindowType(kids[i]) != "_NET_WM_WINDOW_TYPE_" + type) continue;
      if (title && Title(kids[i]) != title) continue;
      out.push_back(kids[i]);
    }
    if (kids) XFree(kids);
    return out;
  }
  // Every viewable top-level window with its type ("NORMAL", "DIALOG" ...),
  // bottom to top, in one pass.
  std::vector<std::pair<Window, std::string>> ShownWithTypes() {
    std::vector<std::pair<Window, std::string>> out;
    XSync(m_dpy, False);
    Window rootWin, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &rootWin, &parent, &kids, &n);
    const std::string prefix = "_NET_WM_WINDOW_TYPE_";
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(m_dpy, kids[i], &a) || a.map_state != IsViewable) continue;
      const std::string type = WindowType(kids[i]);
      if (type.rfind(prefix, 0) == 0) out.emplace_back(kids[i], type.substr(prefix.size()));
    }
    if (kids) XFree(kids);
    return out;
  }
  Window WaitShown(const std::string& type, const char* title, int ms) {
    Window found = 0;
    WaitFor(
        [&] {
          auto w = Shown(type, title);
          found = w.empty() ? 0 : w.back();
          return found != 0;
        },
        ms);
    return found;
  }
  // The program's main preference file in the test's home.
  std::string MainPreferenceFile() const {
    return m_root + "/home/.config/HARBROOK/Quillpage/Max/3.0/Preference/Quillpage.pff";
  }
  // The main window of the program started last, once it takes input: a
  // reset start (a home without the main preference file) first shows the
  // information notice over it, which is answered here as a person would.
  Window WaitMainWindow(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    const Window main = WaitShown("NORMAL", kMainTitle, ms);
    m_main = main;
    if (main && m_noticeDue) {
      const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (!AnswerStartNotices(std::max(left, 1000))) {
        ADD_FAILURE() << "the information notice of a reset start did not show or did not go";
        return 0;
      }
    }
    return main;
  }
  // Answers the start-up notices with Return: the requirements notice should
  // the machine fall short, then the information notice. True once the
  // information notice came and went.
  bool AnswerStartNotices(int ms) {
    m_noticeDue = false;
    bool answered = false;
    auto answer = [&](Window w) {
      Xdotool("mousemove --window " + std::to_string(w) + " 20 20 key Return");
      return WaitFor([&] {
        for (Window shown : Shown("DIALOG"))
          if (shown == w) return false;
        return true;
      }, 5000);
    };
    WaitFor(
        [&] {
          for (Window w : Shown("DIALOG", kRequirementsTitle)) answer(w);
          for (Window w : Shown("DIALOG", kInformationTitle)) answered = answer(w);
          return answered;
        },
        ms);
    return answered;
  }
  static constexpr const char* kMainTitle = "Quillpage Max";
  static constexpr const char* kInformationTitle = "Quillpage 主页";
  static constexpr const char* kRequirementsTitle = "运行环境";

  // The title in UTF-8 (_NET_WM_NAME; the plain name when there is none).
  std::string Title(Window w) {
    Atom prop = XInternAtom(m_dpy, "_NET_WM_NAME", False), actual;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(m_dpy, w, prop, 0, 256, False, AnyPropertyType, &actual, &format, &n, &after, &data) ==
            Success &&
        data && format == 8) {
      out.assign(reinterpret_cast<char*>(data), n);
      XFree(data);
      return out;
    }
    if (data) XFree(data);
    char* name = nullptr;
    if (XFetchName(m_dpy, w, &name) && name) out = name;
    if (name) XFree(name);
    return out;
  }
  // The window's place on the screen and its size.
  void Geometry(Window w, int* x, int* y, int* width, int* height) {
    XSync(m_dpy, False);
    XWindowAttributes a{};
    Window child;
    XGetWindowAttributes(m_dpy, w, &a);
    XTranslateCoordinates(m_dpy, w, DefaultRootWindow(m_dpy), 0, 0, x, y, &child);
    *width = a.width;
    *height = a.height;
  }

  // Runs xdotool with the arguments on the test's display; false when it failed.
  bool Xdotool(const std::string& args) {
    m_lastInput = args;
    std::string cmd = "DISPLAY=" + m_xvfb.Display() + " xdotool " + args;
    return system(cmd.c_str()) == 0;
  }
  bool Keys(const std::string& keys) { return Xdotool("key --delay 60 " + keys); }
  // Alt pressed and released alone, selecting the main window's menu bar: the
  // pointer goes to the window's caption first (no click: a second click there
  // would maximise the window), off the page views, whose active tool takes
  // Alt and opens no menu.
  bool AltToMenuBar(Window main) {
    int x = 0, y = 0, width = 0, height = 0;
    Geometry(main, &x, &y, &width, &height);
    return Xdotool("mousemove " + std::to_string(x + width / 2) + " " + std::to_string(y + 8)) && Keys("alt");
  }
  // Types the keys from a process of its own and returns at once, so that the
  // caller can act while the program takes them.
  bool KeysAsync(const std::string& keys) { return Xdotool("key " + keys + " >/dev/null 2>&1 &"); }

  PkShot Grab(Window w) {
    PkShot shot;
    XSync(m_dpy, False);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(m_dpy, w, &a)) return shot;
    XImage* image = XGetImage(m_dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = a.width;
    shot.height = a.height;
    shot.pixels.resize(size_t(a.width) * a.height);
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    // Through plain pointers: the tests are built unoptimised, and a road grabs its
    // screen many times (a settled picture is two alike), so a call a pixel cost much
    // of the road's own time.
    uint32_t* out = shot.pixels.data();
    for (int y = 0; y < a.height; ++y, out += a.width) {
      if (direct) {
        std::memcpy(out, image->data + size_t(y) * image->bytes_per_line, size_t(a.width) * sizeof(uint32_t));
        for (uint32_t *p = out, *end = out + a.width; p != end; ++p) *p &= 0xFFFFFF;
      } else {
        for (int x = 0; x < a.width; ++x) out[x] = XGetPixel(image, x, y) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
    return shot;
  }
  // The picture once two pictures with the program idle between them agree
  // (it has finished drawing); the last one taken when it never settles.
  PkShot Settled(Window w, int ms = 8000) {
    AskIdle(0, false);
    PkShot last = Grab(w);
    WaitFor(
        [&] {
          AskIdle(0, false);
          PkShot now = Grab(w);
          bool same = now.pixels == last.pixels;
          last = std::move(now);
          return same;
        },
        ms);
    return last;
  }

  // Draws a recorded pen stream with its origin at the screen point: the
  // button goes down where the stream starts, the samples reach the tablet
  // driver at their recorded pace, and the button comes up where it ends.
  // False with the reason when the stream or the program's replay failed.
  bool Stroke(const std::string& streamPath, int screenX, int screenY, std::string* why) {
    PkPenStream stream;
    if (!stream.Load(streamPath, why)) return false;
    if (stream.Samples().empty()) return *why = "empty stream", false;
    // The pen comes down once the program has done what came before (a
    // dialog's OK, a new layer), as a user sees it done.
    WaitIdle();
    const PkPenSample& first = stream.Samples().front();
    const PkPenSample& last = stream.Samples().back();
    auto at = [&](const PkPenSample& s) {
      return std::to_string(int(screenX + s.x)) + " " + std::to_string(int(screenY + s.y));
    };
    // The pen hovers over its first point while the button goes down, as a
    // tablet's pen approaches before it touches, then the stream follows.
    if (!Xdotool("mousemove " + at(first))) return *why = "xdotool failed", false;
    const std::string serial = std::to_string(++m_serial);
    const std::string line = serial + " " + std::to_string(screenX) + " " + std::to_string(screenY) + " " +
                             std::to_string(kHoverMs) + " " + streamPath + "\n";
    int fd = open(m_pen.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const bool sent = fd >= 0 && write(fd, line.data(), line.size()) == (ssize_t)line.size();
    if (fd >= 0) close(fd);
    // The answer file says "<serial> hover" while the pen hovers, then
    // "<serial> ok" or the error.
    std::string answer;
    auto answered = [&](bool hovering) {
      return [&, hovering] {
        std::ifstream in(m_pen + ".answer");
        std::getline(in, answer);
        return answer.rfind(serial + " ", 0) == 0 && (hovering || answer != serial + " hover");
      };
    };
    // The button goes down once the pen hovers.
    const bool hovered = sent && Await(answered(true), "the pen replay to start");
    if (hovered) {
      Xdotool("mousedown 1");
      // The answer was written when the hover began: a button that went down after
      // the hover's end came once the stroke's samples had begun (a loaded machine).
      struct stat answerStat {};
      if (stat((m_pen + ".answer").c_str(), &answerStat) == 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const long long ms = (now.tv_sec - answerStat.st_mtim.tv_sec) * 1000LL +
                             (now.tv_nsec - answerStat.st_mtim.tv_nsec) / 1000000LL;
        m_lastPressMs = int(ms);
        if (ms > kHoverMs) std::fprintf(stderr, "pen: the button went down %lld ms after the hover began (it lasts %d ms)\n", ms, kHoverMs);
      }
    }
    const bool done = hovered && Await(answered(false), "the pen replay to end");
    // Every packet of the stream waits in the tablet's queue now: the page
    // takes those left when the button comes up (the program is busy with
    // the stroke until then, never idle).
    Xdotool("mousemove " + at(last));
    Xdotool("mouseup 1");
    WaitIdle();
    // The page holds the pointer for the stroke until it has taken the
    // button-up: until then a click meant for a palette still reaches the page.
    if (!WaitPointerFree(pktest::kWaitMs)) return *why = "the program kept the pointer after the stroke", false;
    if (!sent) return *why = "the program is not listening on its pen replay pipe", false;
    if (!done) return *why = "the program did not replay the stream", false;
    if (answer != serial + " ok") return *why = answer, false;
    return true;
  }

  // When the last stroke's button went down, in ms after its pen began to hover
  // (-1 when unknown); the hover lasts kHoverMs.
  int LastPressMs() const { return m_lastPressMs; }

  Display* GetDisplay() const { return m_dpy; }

  // What one of the program's windows shows, as its lines of text (the form
  // of pkDescribeWindow, win32/device_input.h: its window texts and those of
  // its controls, list items, rows it paints itself, an open menu's items),
  // read once its thread is idle; empty when the window is gone or the
  // program did not answer within ms.
  std::vector<std::string> Describe(Window w, int ms = pktest::kWaitMs) {
    const long number = ++m_idleNumber;
    XEvent question{};
    question.xclient.type = ClientMessage;
    question.xclient.window = w;
    question.xclient.message_type = m_textQuestion;
    question.xclient.format = 32;
    question.xclient.data.l[0] = number;
    XSendEvent(m_dpy, w, False, NoEventMask, &question);
    XFlush(m_dpy);
    std::vector<std::string> lines;
    const std::string head = std::to_string(number) + "\n";
    WaitFor(
        [&] {
          if (!Viewable(w) || !ProgramRunning(w)) return true;
          const std::string text = Property(w, m_textAnswer);
          if (text.rfind(head, 0) != 0) return false;
          size_t at = head.size();
          while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
          }
          return true;
        },
        ms);
    return lines;
  }

  // Waits until no window holds the pointer (a grab of our own succeeds and is
  // let go at once); false when it is still held after ms.
  bool WaitPointerFree(int ms) {
    return WaitFor(
        [&] {
          const int r = XGrabPointer(m_dpy, DefaultRootWindow(m_dpy), False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
          if (r != GrabSuccess) return false;
          XUngrabPointer(m_dpy, CurrentTime);
          XSync(m_dpy, False);
          return true;
        },
        ms);
  }

  // How long the pen hovers before a stroke: room for the button press to
  // reach the program first, even on a loaded machine.
  static constexpr int kHoverMs = 600;
  int m_lastPressMs = -1;  // the last stroke's button, in ms after its hover began

 private:
  // A property of 8-bit units as it stands (at most a megabyte).
  std::string Property(Window w, Atom property) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(m_dpy, w, property, 0, 1 << 18, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 8)
      out.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return out;
  }
  bool Viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(m_dpy, w, &a) && a.map_state == IsViewable;
  }
  // The number in the window's idle answer; -1 when it has none.
  long IdleAnswer(Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long answer = -1;
    if (XGetWindowProperty(m_dpy, w, m_idleAnswer, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 32 && n == 1)
      answer = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return answer;
  }
  // True while the program that made the window has not ended (a program
  // started here is not reaped by the look).
  bool ProgramRunning(Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(m_dpy, w, XInternAtom(m_dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &n, &after, &data) == Success &&
        data && format == 32 && n == 1)
      pid = pid_t(*reinterpret_cast<long*>(data));
    if (data) XFree(data);
    if (pid <= 0) return false;
    if (std::find(m_children.begin(), m_children.end(), pid) == m_children.end()) return kill(pid, 0) == 0;
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }
  // WaitIdle; `report` false leaves a failure to the caller (a picture
  // still taken when the program is gone).
  bool AskIdle(Window w, bool report) {
    if (!w) w = MainWindow();
    if (!w) {
      if (report) ADD_FAILURE() << "no main window to ask whether the program is idle";
      return false;
    }
    for (int round = 0; round < 2; ++round) {
      const long number = ++m_idleNumber;
      XEvent question{};
      question.xclient.type = ClientMessage;
      question.xclient.window = w;
      question.xclient.message_type = m_idleQuestion;
      question.xclient.format = 32;
      question.xclient.data.l[0] = number;
      XSendEvent(m_dpy, w, False, NoEventMask, &question);
      XFlush(m_dpy);
      bool ended = false;
      const bool idle = WaitFor(
          [&] {
            ended = !ProgramRunning(w);
            return ended || IdleAnswer(w) == number;
          },
          pktest::kWaitMs);
      if (idle && !ended) continue;
      if (report)
        ADD_FAILURE() << (ended ? "the program ended" : "the program did not go idle within the wait's time")
                      << " after xdotool " << m_lastInput;
      return false;
    }
    return true;
  }

 private:
  // Windows come and go while they are listed and read (menus, dialogs): a
  // window that vanished in between is a failed read, not the end of the
  // test program; any other error fails the test.
  static int IgnoreVanishedWindow(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
    char text[256] = "";
    XGetErrorText(e->display, e->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text << " (request " << int(e->request_code) << ")";
    return 0;
  }
  std::string WindowType(Window w) {
    Atom type = XInternAtom(m_dpy, "_NET_WM_WINDOW_TYPE", False), actual;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(m_dpy, w, type, 0, 1, False, XA_ATOM, &actual, &format, &n, &after, &data) == Success &&
        data && n == 1) {
      char* name = XGetAtomName(m_dpy, *(Atom*)data);
      out = name ? name : "";
      if (name) XFree(name);
    }
    if (data) XFree(data);
    return out;
  }

  PkXvfb& m_xvfb;
  std::string m_root;
  std::string m_program;
  std::string m_errorFile;
  std::string m_pen;
  int m_serial = 0;
  bool m_noticeDue = false;
  Window m_main = 0;
  Atom m_idleQuestion = 0, m_idleAnswer = 0, m_textQuestion = 0, m_textAnswer = 0;
  long m_idleNumber = 0;
  std::string m_lastInput;
  Display* m_dpy = nullptr;
  XErrorHandler m_previousHandler = nullptr;
  std::vector<pid_t> m_children;
};
