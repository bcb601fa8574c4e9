// What the program's roads share: a private Xvfb and program driver, the
// program started with a fresh home and ended through File > Exit, the main
// window and the palettes placed so that none covers the page or another
// (PlaceWindows: the main window 1280 x 900 at the top left, the palettes in
// columns to its right and then in a row below it), and pictures of windows
// and of the whole screen kept in build/e2e/<test>/NN-name.png.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PkProgramDriver.h"
#include "PkScratchFolder.h"

// A window's place on the screen.
struct PkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Overlaps(const PkBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

class PkRoadTest : public ::testing::Test {
protected:
  // The screen, the main window's place and where the palettes go.
  static constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
  static constexpr int kMainWidth = 1280, kMainHeight = 900;
  static constexpr int kColumnsLeft = 1290, kRowTop = 910, kGap = 4;

  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    ASSERT_FALSE(root.empty());
    driver = std::make_unique<PkProgramDriver>(xvfb, root);
    ASSERT_TRUE(driver->Connected());
    shots = std::string(PK_BINARY_DIR) + "/e2e/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(shots);
    for (const auto& e : std::filesystem::directory_iterator(shots))
      if (e.path().extension() == ".png") std::filesystem::remove(e.path());
  }
  void TearDown() override { driver.reset(); }

  // Starts the program (with the test's home, fresh at the first start) and
  // waits for its main window.
  void Start(const std::vector<std::string>& args = {}) {
    program = driver->Start(args);
    main = driver->WaitMainWindow(60000);
    ASSERT_NE(main, 0u) << "the main window did not show";
    driver->Pause(500);
  }
  // Ends the program through File > Exit, as a person does, and waits for it.
  void Exit() {
    driver->Xdotool("mousemove --window " + W() + " 400 300");
    driver->Keys("alt");
    driver->Keys("Down");
    driver->Keys("Up Return");
    EXPECT_EQ(PkProgramDriver::WaitExit(program, 30000), 0) << "the program did not end";
    main = 0;
  }
  std::string W() const { return std::to_string(main); }
  static std::string N(long v) { return std::to_string(v); }

  PkBox Box(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(w, &x, &y, &width, &height);
    return PkBox{x, y, x + width, y + height};
  }
  // The shown palettes (the program's tool windows), sorted by title.
  std::vector<Window> Palettes() {
    std::vector<Window> out = driver->Shown("UTILITY");
    std::sort(out.begin(), out.end(), [&](Window a, Window b) { return driver->Title(a) < driver->Title(b); });
    return out;
  }
  // The shown palette whose title holds the text; 0 when none.
  Window Palette(const std::string& title) {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w).find(title) != std::string::npos) return w;
    return 0;
  }

  // The main window 1280 x 900 at the top left; the palettes packed top to
  // bottom in columns from x 1290 to the screen's right edge, then left to
  // right in a row below the main window (y 910 to the bottom).
  void PlaceWindows() {
    ASSERT_TRUE(driver->Xdotool("windowsize " + W() + " " + N(kMainWidth) + " " + N(kMainHeight) + " windowmove " +
                                W() + " 0 0"));
    int x = kColumnsLeft, y = 0, columnWidth = 0;
    bool inRow = false;
    for (Window w : Palettes()) {
      const PkBox b = Box(w);
      if (!inRow && y > 0 && y + b.Height() > kScreenHeight) {
        // The next column.
        x += columnWidth + kGap;
        y = 0;
        columnWidth = 0;
      }
      if (!inRow && x + b.Width() > kScreenWidth) {
        inRow = true;
        x = 0;
        y = kRowTop;
      }
      if (inRow && x > 0 && x + b.Width() > kColumnsLeft) ADD_FAILURE() << "no room left for " << driver->Title(w);
      driver->Xdotool("windowmove " + N((long)w) + " " + N(x) + " " + N(y));
      if (inRow) {
        x += b.Width() + kGap;
      } else {
        y += b.Height() + kGap;
        columnWidth = std::max(columnWidth, b.Width());
      }
    }
    driver->Pause(300);
  }
  // No palette covers the main window's client part below its bars or another palette.
  void ExpectNothingCovered() {
    const std::vector<Window> palettes = Palettes();
    const PkBox page = Box(main);
    for (size_t i = 0; i < palettes.size(); ++i) {
      const PkBox a = Box(palettes[i]);
      EXPECT_FALSE(a.Overlaps(page)) << driver->Title(palettes[i]) << " covers the main window";
      for (size_t j = i + 1; j < palettes.size(); ++j)
        EXPECT_FALSE(a.Overlaps(Box(palettes[j]))) << driver->Title(palettes[i]) << " / " << driver->Title(palettes[j]);
    }
  }

  // Drags with the left button from one screen point to another in steps.
  void Drag(int x0, int y0, int x1, int y1, int steps = 8) {
    driver->Xdotool("mousemove " + N(x0) + " " + N(y0) + " mousedown 1");
    driver->Pause(150);
    for (int i = 1; i <= steps; ++i) {
      driver->Xdotool("mousemove " + N(x0 + (x1 - x0) * i / steps) + " " + N(y0 + (y1 - y0) * i / steps));
      driver->Pause(40);
    }
    driver->Pause(150);
    driver->Xdotool("mouseup 1");
    driver->Pause(400);
  }

  // The window's picture once settled, kept as NN-name.png.
  PkShot Shot(Window w, int step, const char* name) {
    PkShot shot = driver->Settled(w);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file)) << shots + file;
    return shot;
  }
  // The whole screen as a person sees it: the shown top-level windows drawn
  // bottom to top over the grey of an empty screen.
  PkShot Screen(int step, const char* name) {
    driver->Pause(500);
    Display* dpy = driver->GetDisplay();
    PkShot screen;
    screen.width = kScreenWidth;
    screen.height = kScreenHeight;
    screen.pixels.assign(size_t(screen.width) * screen.height, 0x404040);
    XSync(dpy, False);
    Window rootWin, parent, *kids = nullptr;
    unsigned n = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &rootWin, &parent, &kids, &n);
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy, kids[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
      if (a.width >= screen.width && a.height >= screen.height) continue;
      const PkShot w = driver->Grab(kids[i]);
      for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x) {
          const int sx = a.x + x, sy = a.y + y;
          if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
            screen.pixels[size_t(sy) * screen.width + sx] = w.At(x, y);
        }
    }
    if (kids) XFree(kids);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(screen.SavePng(shots + file)) << shots + file;
    return screen;
  }

  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pkroad-", "/tmp"};  // the program's sockets go there: a short path
  const std::string root = scratch.Path();
  std::string shots;
  std::unique_ptr<PkProgramDriver> driver;
  pid_t program = -1;
  Window main = 0;
};
