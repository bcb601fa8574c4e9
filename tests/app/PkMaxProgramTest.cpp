// The real program under a private Xvfb: its main window with the menu bar and
// the tool bar, menus opened by mouse and by the Alt key, File > Exit, a second
// start handing its document to the first, the frame's place kept from one run
// to the next, and a start with a damaged preference file. Each program gets private runtime, home and
// configuration folders, so its single-instance lock is the test's own.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KxVirtualMemory.h"
#include "PkProgramDriver.h"
#include "PkScratchFolder.h"
#include "PkXvfb.h"
#include "SavedDocuments.h"
#include "win32/windows.h"

namespace {

class PkMaxProgram : public ::testing::Test {
protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    ASSERT_FALSE(root.empty());
    driver = std::make_unique<PkProgramDriver>(xvfb, root);
    ASSERT_TRUE(driver->Connected());
    dpy = driver->GetDisplay();
  }
  void TearDown() override {
    driver.reset();  // ends the programs still running
  }

  pid_t Start(const std::vector<std::string>& args) { return driver->Start(args); }
  // The exit status, or -1 when the process is still running after the time.
  static int WaitExit(pid_t pid, int ms) { return PkProgramDriver::WaitExit(pid, ms); }
  template <class Pred>
  static bool WaitFor(Pred pred, int ms) {
    return PkProgramDriver::WaitFor(pred, ms);
  }
  // The viewable top-level windows of a type ("NORMAL", "DIALOG", ...).
  std::vector<Window> Shown(const std::string& type, const char* title = nullptr) {
    return driver->Shown(type, title);
  }
  // The main window, once the information notice of a reset start is answered.
  Window WaitMainWindow() { return driver->WaitMainWindow(20000); }
  bool MenuShown(bool shown) {
    return WaitFor([&] { return Shown("POPUP_MENU").empty() != shown; }, 5000);
  }
  void Xdotool(const std::string& args) { ASSERT_TRUE(driver->Xdotool(args)) << args; }
  // The middle of the menu bar's first title, in the window's coordinates.
  static POINT FirstMenuTitle() {
    int frame = GetSystemMetrics(SM_CXFRAME);
    return POINT{frame + 16, frame + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) / 2};
  }

  std::string PreferenceFolder() const { return root + "/home/.config/HARBROOK/Quillpage/Max/3.0/Preference"; }
  // The window's place and size on the screen.
  RECT Geometry(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(w, &x, &y, &width, &height);
    return RECT{x, y, x + width, y + height};
  }
  // How many pixels of the colour the band of rows [top, bottom) of the window shows.
  int CountColour(Window w, int top, int bottom, uint32_t rgb) {
    const PkShot shot = driver->Grab(w);
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y)
      for (int x = 0; x < shot.width; ++x) n += shot.At(x, y) == rgb;
    return n;
  }
  // File > Exit by the keyboard: Alt selects the menu bar, Down opens File, Up
  // wraps to its last item (Exit) and Return chooses it.
  void FileExit(Window main) {
    ASSERT_TRUE(driver->AltToMenuBar(main));
    Xdotool("key Down");
    ASSERT_TRUE(MenuShown(true));
    Xdotool("key Up Return");
  }

  // A saved page (1000 x 1414 pixels) under the test's folder whose ink layer
  // is black in a rectangle over most of the page.
  bool SavedPage(const std::string& name, std::string* path) {
    pktest::EnsurePool();
    return apptest::SavePage(root + "/docs", name, 1000, 1414, KxRect(100, 100, 900, 1300), path);
  }
  // The window's pixels (0xRRGGBB, rows top to bottom).
  std::vector<uint32_t> Pixels(Window w) { return driver->Grab(w).pixels; }
  // Pixels black or within a few levels of it: the page's full ink, which its
  // grey layer screens through its tone, blended to the last level or two.
  static int Dark(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) n += (p & 0xF0F0F0u) == 0;
    return n;
  }
  static int Count(const std::vector<uint32_t>& pixels, uint32_t rgb) {
    int n = 0;
    for (uint32_t p : pixels) n += p == rgb;
    return n;
  }
  // The frame has drawn its tool bar (whose pictures' outline colour nothing
  // else uses) and is not a window still black before its first paint.
  static bool Painted(const std::vector<uint32_t>& pixels) {
    return Count(pixels, 0x202020) > 50 && Count(pixels, 0) < (int)pixels.size() / 2;
  }
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pkmax-test", "/tmp"};  // the program's sockets go there: a short path
  const std::string root = scratch.Path();
  std::unique_ptr<PkProgramDriver> driver;
  Display* dpy = nullptr;  // the driver's connection
};

TEST_F(PkMaxProgram, MenusOpenByMouseAndByAltAndFileExitEndsWithStatusZero) {
  pid_t pid = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u) << "the main window did not appear";
  std::string w = std::to_string(main);
  POINT title = FirstMenuTitle();
  Xdotool("mousemove --window " + w + " " + std::to_string(title.x) + " " + std::to_string(title.y) + " click 1");
  EXPECT_TRUE(MenuShown(true)) << "a click on the menu bar opened no menu";
  Xdotool("key Escape");
  EXPECT_TRUE(MenuShown(false));
  // Alt with a menu's mnemonic letter opens that menu.
  Xdotool("mousemove --window " + w + " 400 300 key alt+w");
  EXPECT_TRUE(MenuShown(true)) << "Alt+W opened no menu";
  Xdotool("key Escape");
  EXPECT_TRUE(MenuShown(false));
  // Alt pressed and released alone selects the menu bar and Down opens the first
  // menu with its first item highlighted; Up wraps to its last item (Exit) and
  // Return chooses it.
  Xdotool("mousemove --window " + w + " 400 300 key alt");
  Xdotool("key Down");
  ASSERT_TRUE(MenuShown(true)) << "Alt and Down opened no menu";
  Xdotool("key Up Return");
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

// A fresh home is a reset start: the information notice shows over the main
// window, which takes no input until it is answered; answered, the program
// runs on. The next start, days before the notice is due again, shows none.
TEST_F(PkMaxProgram, AFreshStartShowsTheInformationNoticeAndRunsOnOnceItIsAnswered) {
  pid_t pid = Start({});
  Window main = driver->WaitShown("NORMAL", "Quillpage Max", pktest::kWaitMs);
  ASSERT_NE(main, 0u);
  const Window notice = driver->WaitShown("DIALOG", PkProgramDriver::kInformationTitle, pktest::kWaitMs);
  ASSERT_NE(notice, 0u) << "no information notice on a fresh start";
  Window owner = 0;
  EXPECT_TRUE(XGetTransientForHint(dpy, notice, &owner));
  EXPECT_EQ(owner, main);
  // A menu key to the main window does nothing while the notice is up.
  Xdotool("mousemove --window " + std::to_string(main) + " 400 300 key alt+w");
  driver->WaitIdle();
  EXPECT_TRUE(Shown("POPUP_MENU").empty()) << "the main window took input under the notice";
  ASSERT_TRUE(driver->AnswerStartNotices(10000)) << "the notice did not go";
  EXPECT_EQ(WaitExit(pid, 300), -1) << "the program ended with the notice";
  FileExit(main);
  ASSERT_EQ(WaitExit(pid, pktest::kWaitMs), 0);

  pid = Start({});
  main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  driver->WaitIdle();
  EXPECT_TRUE(Shown("DIALOG").empty()) << "a notice at the second start";
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

TEST_F(PkMaxProgram, SecondStartHandsItsDocumentToTheFirstAndEnds) {
  std::string page;
  ASSERT_TRUE(SavedPage("handed", &page));
  pid_t first = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  pid_t second = Start({page});
  EXPECT_EQ(WaitExit(second, pktest::kWaitMs), 0) << "the second start did not end";
  EXPECT_EQ(Shown("NORMAL", "Quillpage Max").size(), 1u);
  // The running copy took the document's atom and deleted it once it had read it.
  std::string atoms = root + "/run/pkwin32-atoms";
  auto atomFiles = [&] {
    int n = 0;
    if (DIR* d = opendir(atoms.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.' && strcmp(e->d_name, "lock") != 0) ++n;
      closedir(d);
    }
    return n;
  };
  EXPECT_TRUE(std::filesystem::exists(atoms)) << "no atom was ever made";
  EXPECT_TRUE(WaitFor([&] { return atomFiles() == 0; }, 5000)) << atomFiles() << " atoms left";
  EXPECT_EQ(WaitExit(first, 100), -1) << "the first copy ended";
  Xdotool("mousemove --window " + std::to_string(main) + " 400 300 key alt+F4");
  EXPECT_EQ(WaitExit(first, pktest::kWaitMs), 0);
}

// A lock folder that is not the user's private one (here: open to others, as
// one another user made under /tmp would be unsafe) cannot hold the lock: the
// program says so on stderr and starts on its own instead of handing off to
// nobody and ending.
TEST_F(PkMaxProgram, ALockFolderOpenToOthersStartsTheProgramWithoutTheHandOff) {
  const std::string folder = root + "/run/pkmax";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string errors = root + "/stderr.txt";
  // The program inherits the test's stderr, turned to a file while it starts.
  fflush(stderr);
  const int saved = dup(2);
  const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  pid_t pid = Start({});
  dup2(saved, 2);
  close(saved);
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u) << "the program did not start";
  EXPECT_EQ(WaitExit(pid, 100), -1);
  std::ifstream in(errors);
  std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("single-instance lock cannot be made"), std::string::npos) << said;
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

// A page named on the command line opens in a page window showing its black
// ink (its grey layer screened by its tone), a story handed over by a second start opens over it, and File > Exit
// closes both (unchanged: no question) and ends with status 0; the page
// window kept its view state in the page folder as it closed.
TEST_F(PkMaxProgram, APageAndAStoryOpenInWindowsAndCloseWithTheProgram) {
  std::string page, story;
  ASSERT_TRUE(SavedPage("shown", &page));
  ASSERT_TRUE(apptest::SaveStory(root + "/docs", "story", {"shown"}, &story));
  // What the frame shows in black (or nearly) with no document.
  pid_t pid = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(WaitFor([&] { return Painted(Pixels(main)); }, 5000));
  driver->WaitIdle();
  const int bare = Dark(Pixels(main));
  FileExit(main);
  ASSERT_EQ(WaitExit(pid, pktest::kWaitMs), 0);

  pid = Start({page});
  main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  auto pageShown = [&] {
    std::vector<uint32_t> now = Pixels(main);
    const int black = Dark(now);
    return black > bare + 5000 && black < (int)now.size() / 2;
  };
  EXPECT_TRUE(WaitFor(pageShown, pktest::kWaitMs)) << Dark(Pixels(main)) << " black pixels, " << bare
                                          << " without the page";
  const std::vector<uint32_t> withPage = Pixels(main);

  pid_t second = Start({story});
  EXPECT_EQ(WaitExit(second, pktest::kWaitMs), 0);
  EXPECT_TRUE(WaitFor([&] { return Differing(withPage, Pixels(main)) > 5000; }, 10000))
      << Differing(withPage, Pixels(main)) << " pixels changed by the story window";

  const std::string viewState = root + "/docs/shown/view.pff";
  EXPECT_FALSE(std::filesystem::exists(viewState));
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
  EXPECT_TRUE(std::filesystem::exists(viewState));
}

TEST_F(PkMaxProgram, MainWindowShowsTheToolBarBelowTheMenuBar) {
  pid_t pid = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  // The buttons' pictures are outlined in one dark colour that nothing else of
  // the frame uses; the tool bar is the band right below the menu bar.
  const int top = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
  EXPECT_TRUE(WaitFor([&] { return CountColour(main, top, top + 32, 0x202020) > 50; }, 5000))
      << CountColour(main, top, top + 32, 0x202020) << " pixels of the pictures' outline";
  EXPECT_EQ(CountColour(main, top + 60, top + 200, 0x202020), 0) << "the document area shows no tool bar";
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

// The scanner library is loaded by the first scan, not by every start: a
// running program that has not scanned has no part of it mapped.
TEST_F(PkMaxProgram, AStartThatDoesNotScanLoadsNoScannerLibrary) {
  pid_t pid = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  ASSERT_NE(mapped.find("/PK_MAX"), std::string::npos);
  EXPECT_EQ(mapped.find("libsane"), std::string::npos);
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

TEST_F(PkMaxProgram, FramePlacementIsWrittenAtExitAndRestoredAtTheNextStart) {
  pid_t first = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  const std::string w = std::to_string(main);
  auto at = [&](Window win, const RECT& r) {
    RECT g = Geometry(win);
    return g.left == r.left && g.top == r.top && g.right == r.right && g.bottom == r.bottom;
  };
  // The window is at the place and stays there: the program has taken it from
  // the display (and sent nothing that moves it elsewhere).
  auto settled = [&](const RECT& r) {
    int seen = 0;
    return WaitFor([&] {
      seen = at(main, r) ? seen + 1 : 0;
      return seen >= 5;
    }, 10000);
  };
  // One change at a time: a second request while the program is still taking
  // the first could be crossed by the program's echo of the first.
  Xdotool("windowsize " + w + " 640 480");
  ASSERT_TRUE(settled(RECT{0, 0, 640, 480}));
  Xdotool("windowmove " + w + " 30 40");
  const RECT wanted{30, 40, 670, 520};
  ASSERT_TRUE(settled(wanted));
  FileExit(main);
  ASSERT_EQ(WaitExit(first, pktest::kWaitMs), 0);
  EXPECT_TRUE(std::filesystem::exists(PreferenceFolder() + "/Quillpage.pff"));

  pid_t second = Start({});
  Window again = WaitMainWindow();
  ASSERT_NE(again, 0u);
  EXPECT_TRUE(WaitFor([&] { return at(again, wanted); }, 5000))
      << Geometry(again).left << "," << Geometry(again).top << " " << Geometry(again).right << ","
      << Geometry(again).bottom;
  FileExit(again);
  EXPECT_EQ(WaitExit(second, pktest::kWaitMs), 0);
}

TEST_F(PkMaxProgram, DamagedPreferenceFileShowsItsAlertIsKeptAndTheProgramRuns) {
  std::filesystem::create_directories(PreferenceFolder());
  const std::string damaged = std::string("\x7f\xff", 2) + "MainFrame";
  {
    std::ofstream out(PreferenceFolder() + "/Quillpage.pff", std::ios::binary);
    out << damaged;
  }
  pid_t pid = Start({});
  Window box = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        auto shown = Shown("DIALOG");
        box = shown.empty() ? 0 : shown[0];
        return box != 0;
      },
      20000))
      << "no alert appeared";
  Xdotool("mousemove --window " + std::to_string(box) + " 20 20 key Return");
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u) << "the program did not go on after the alert";
  EXPECT_EQ(WaitExit(pid, 100), -1);
  // The damaged file is kept beside, under a name of its own.
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(PreferenceFolder())) {
    if (e.path().filename().string().rfind("Quillpage.pff.damaged-", 0) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, damaged);
    ++kept;
  }
  EXPECT_EQ(kept, 1);
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

}  // namespace

// The tool palettes of the running program: the main tool palette and the
// tool option palette are tool windows transient for the frame; a click on
// the pencil's button (the one picture drawn in green) selects the pencil,
// and the option palette's title names it and it takes the pencil's views.
TEST_F(PkMaxProgram, ToolPalettesAreToolWindowsOfTheFrameAndTheOptionPaletteFollowsAClickedTool) {
  pid_t pid = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  auto name = [&](Window w) {
    Atom prop = XInternAtom(dpy, "_NET_WM_NAME", False), actual;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy, w, prop, 0, 256, False, AnyPropertyType, &actual, &format, &n, &after, &data) ==
            Success &&
        data)
      out.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return out;
  };
  Window tool = 0, option = 0;
  auto find = [&] {
    tool = option = 0;
    for (Window w : Shown("UTILITY")) {
      const std::string title = name(w);
      if (title == "工具") tool = w;
      if (title.size() > 12 && title.compare(title.size() - 12, 12, "工具选项") == 0) option = w;
    }
    return tool && option;
  };
  ASSERT_TRUE(WaitFor(find, pktest::kWaitMs)) << "the tool palette or the tool option palette is not shown";
  for (Window w : {tool, option}) {
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(dpy, w, &owner));
    EXPECT_EQ(owner, main) << name(w) << " is not transient for the frame";
  }
  EXPECT_EQ(name(option).rfind("[抓手", 0), 0u) << name(option);  // the hand at start
  auto height = [&](Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    return a.height;
  };
  const int handHeight = height(option);
  // The pencil's picture is the palette's only green.
  int sumX = 0, sumY = 0, count = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, tool, &a);
        XImage* image = XGetImage(dpy, tool, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return false;
        sumX = sumY = count = 0;
        for (int y = 0; y < a.height; ++y)
          for (int x = 0; x < a.width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == 0x40A040) sumX += x, sumY += y, ++count;
        XDestroyImage(image);
        return count > 5;
      },
      5000))
      << "no pencil picture on the tool palette";
  Xdotool("mousemove --window " + std::to_string(tool) + " " + std::to_string(sumX / count) + " " +
          std::to_string(sumY / count) + " click 1");
  EXPECT_TRUE(WaitFor([&] { return name(option).rfind("[铅笔", 0) == 0; }, 5000))
      << name(option) << " after a click at " << sumX / count << "," << sumY / count;
  // The pencil's options begin with its setting row: the option palette grows to show it.
  EXPECT_TRUE(WaitFor([&] { return height(option) > handHeight; }, 5000))
      << "the option palette stayed " << height(option) << " pixels tall";
  // The palette took the activation; a tool key pressed now still reaches
  // the frame's key routing and selects the hand.
  Xdotool("windowfocus --sync " + std::to_string(tool) + " key h");
  EXPECT_TRUE(WaitFor([&] { return name(option).rfind("[抓手", 0) == 0; }, 5000))
      << name(option) << " after the hand's key in the active palette";
  Xdotool("windowfocus --sync " + std::to_string(option) + " key e");
  EXPECT_TRUE(WaitFor([&] { return name(option).rfind("[橡皮擦", 0) == 0; }, 5000))
      << name(option) << " after the eraser's key in the active option palette";
  // The frame takes the activation back for its menu.
  Xdotool("mousemove --window " + std::to_string(main) + " 400 300 click 1");
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}

// The magic wand, the rectangle selection, the fill, the colour pick and the
// line chosen by their keys: the option palette shows each tool's views (the
// selection setting and the flood options, the fill's flood and opacity, what
// the pick samples, the shape row with the line's general values), taller
// than the hand's one row. Pictures under build/app-shots.
TEST_F(PkMaxProgram, TheSelectionFillColourPickAndShapeToolsShowTheirOptionViews) {
  pid_t pid = Start({});
  Window main = WaitMainWindow();
  ASSERT_NE(main, 0u);
  Window option = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (Window w : Shown("UTILITY"))
          if (driver->Title(w).find("工具选项") != std::string::npos) option = w;
        return option != 0;
      },
      10000));
  auto height = [&](Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    return a.height;
  };
  ASSERT_TRUE(WaitFor([&] { return driver->Title(option).rfind("[抓手", 0) == 0; }, 5000));
  const int handHeight = height(option);
  const std::string shots = std::string(PK_BINARY_DIR) + "/app-shots/";
  std::filesystem::create_directories(shots);
  const struct {
    const char* key;
    const char* name;
  } tools[] = {{"w", "魔棒"}, {"m", "矩形选框"}, {"g", "油漆桶"}, {"i", "吸管"}, {"u", "直线"}};
  for (const auto& t : tools) {
    Xdotool("mousemove --window " + std::to_string(main) + " 400 300 click 1");
    Xdotool("windowfocus --sync " + std::to_string(main) + " key " + t.key);
    EXPECT_TRUE(WaitFor([&] { return driver->Title(option).rfind(std::string("[") + t.name, 0) == 0; }, 5000))
        << driver->Title(option) << " after the key " << t.key;
    EXPECT_TRUE(WaitFor([&] { return height(option) > handHeight; }, 5000))
        << t.name << ": the option palette stayed " << height(option) << " pixels tall, the hand's " << handHeight;
    driver->Settled(option).SavePng(shots + t.key + "-options.png");
  }
  FileExit(main);
  EXPECT_EQ(WaitExit(pid, pktest::kWaitMs), 0);
}
