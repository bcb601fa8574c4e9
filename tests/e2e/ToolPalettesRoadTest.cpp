// The tool palettes in the running program under a private Xvfb, driven by
// the pointer: the program starts with the tool palette and the tool option
// palette showing the hand's options; a click on a tool's button chooses it
// and the option palette follows; the tool palette is sized by its edge in
// whole cells and comes back with that size after a restart; a double click on the hand's button brings the page view
// back to the middle of the page, the zoom's fits the page. Pictures go to
// build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PkProgramDriver.h"
#include "PkScratchFolder.h"

namespace {

// The palettes' frame as the program draws it: a sizing frame of 4 pixels
// and a caption of 23 above the client area.
constexpr int kFrame = 4, kCaption = 23;
// The tool palette's buttons: 24 x 22, flowed left to right from the client's top left.
constexpr int kButtonWidth = 24, kButtonHeight = 22;

class ToolPalettesRoad : public ::testing::Test {
protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    driver = std::make_unique<PkProgramDriver>(xvfb, root);
    ASSERT_TRUE(driver->Connected());
    shots = std::string(PK_BINARY_DIR) + "/e2e/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(shots);
    for (const auto& e : std::filesystem::directory_iterator(shots))
      if (e.path().extension() == ".png") std::filesystem::remove(e.path());
  }
  void TearDown() override { driver.reset(); }

  void Start() {
    program = driver->Start({});
    main = driver->WaitMainWindow(60000);
    ASSERT_NE(main, 0u) << "the main window did not show";
    ASSERT_TRUE(driver->Xdotool("windowsize " + W() + " 1280 900 windowmove " + W() + " 0 0"));
    driver->WaitIdle();
  }
  // File > Exit, as a person ends the program.
  void Exit() {
    driver->Xdotool("mousemove --window " + W() + " 400 300 click 1");
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("Up Return");
    EXPECT_GE(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
  }
  std::string W() const { return std::to_string(main); }

  Window Palette(const std::string& title, bool exact) {
    for (Window w : driver->Shown("UTILITY")) {
      const std::string t = driver->Title(w);
      if (exact ? t == title : t.find(title) != std::string::npos) return w;
    }
    return 0;
  }
  Window ToolPalette() { return Palette("工具", true); }
  Window OptionPalette() { return Palette("工具选项", false); }
  std::string OptionTitle() {
    const Window w = OptionPalette();
    return w ? driver->Title(w) : std::string();
  }
  // The palettes in a column right of the main window, the tool palette first.
  void PlacePalettes() {
    int y = 0;
    std::vector<Window> all = driver->Shown("UTILITY");
    // The tool and option palettes first, whatever order the server stacks
    // them in: the road takes their pictures, so they stay on the screen.
    const Window tool = ToolPalette(), option = OptionPalette();
    std::stable_partition(all.begin(), all.end(), [&](Window w) { return w == tool || w == option; });
    std::stable_partition(all.begin(), all.end(), [&](Window w) { return w == tool; });
    for (Window w : all) {
      int x, wy, width, height;
      driver->Geometry(w, &x, &wy, &width, &height);
      driver->Xdotool("windowmove " + std::to_string(w) + " 1300 " + std::to_string(y));
      y += std::min(height, 700) + 10;
    }
    driver->WaitIdle();
  }
  // The screen point of the centre of the tool palette's button at index
  // (0 the hand, 1 the zoom, 2 the rotation: the buttons before the first separator).
  void ButtonPoint(int index, int* x, int* y) {
    int px, py, width, height;
    driver->Geometry(ToolPalette(), &px, &py, &width, &height);
    const int columns = std::max(1, (width - 2 * kFrame) / kButtonWidth);
    *x = px + kFrame + (index % columns) * kButtonWidth + kButtonWidth / 2;
    *y = py + kFrame + kCaption + (index / columns) * kButtonHeight + kButtonHeight / 2;
  }
  void ClickButton(int index, int clicks = 1) {
    int x, y;
    ButtonPoint(index, &x, &y);
    driver->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    driver->WaitIdle();
    driver->Xdotool("click --repeat " + std::to_string(clicks) + " --delay 60 1");
    driver->WaitIdle();
  }
  bool OptionTitleHas(const char* name) {
    return PkProgramDriver::WaitFor([&] { return OptionTitle().find(name) != std::string::npos; }, 5000);
  }
  PkShot Shot(Window w, int step, const char* name) {
    PkShot shot = driver->Settled(w);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file)) << shots + file;
    return shot;
  }
  void Size(Window w, int* width, int* height) {
    int x, y;
    driver->Geometry(w, &x, &y, width, height);
  }
  // Drags the window's right edge by dx pixels.
  void DragRightEdge(Window w, int dx) {
    int x, y, width, height;
    driver->Geometry(w, &x, &y, &width, &height);
    const int ex = x + width - 2, ey = y + height / 2;
    driver->Xdotool("mousemove " + std::to_string(ex) + " " + std::to_string(ey) + " mousedown 1");
    driver->WaitIdle();
    driver->Xdotool("mousemove " + std::to_string(ex + dx / 2) + " " + std::to_string(ey));
    driver->WaitIdle();
    driver->Xdotool("mousemove " + std::to_string(ex + dx) + " " + std::to_string(ey) + " mouseup 1");
    driver->WaitIdle();
  }
  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pktools-", "/tmp"};  // the program's sockets go there: a short path
  const std::string root = scratch.Path();
  std::string shots;
  std::unique_ptr<PkProgramDriver> driver;
  pid_t program = -1;
  Window main = 0;
};

TEST_F(ToolPalettesRoad, ToolsAreChosenByClickingAndThePaletteKeepsItsSizeThroughARestart) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // ---- 1. The tool palette and the option palette with the hand's options.
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return ToolPalette() && OptionPalette(); }, 10000))
      << "the tool palettes did not show";
  PlacePalettes();
  EXPECT_NE(OptionTitle().find("抓手"), std::string::npos) << OptionTitle();
  const PkShot handOptions = Shot(OptionPalette(), 1, "hand-options");
  // The hand's view shows its buttons and edits: more than an empty client.
  EXPECT_GE(handOptions.height, 60);
  Shot(ToolPalette(), 1, "tool-palette");

  // ---- 2. The zoom, the rotation and the hand chosen by clicking their buttons.
  ClickButton(1);
  EXPECT_TRUE(OptionTitleHas("缩放")) << OptionTitle();
  Shot(OptionPalette(), 2, "zoom-options");
  ClickButton(2);
  EXPECT_TRUE(OptionTitleHas("旋转")) << OptionTitle();
  ClickButton(0);
  EXPECT_TRUE(OptionTitleHas("抓手")) << OptionTitle();

  // ---- 3. The tool palette's right edge dragged: it takes whole cells and
  // its buttons flow into more columns, so it grows wider and shorter.
  int width0, height0;
  Size(ToolPalette(), &width0, &height0);
  DragRightEdge(ToolPalette(), 60);
  int width1, height1;
  Size(ToolPalette(), &width1, &height1);
  EXPECT_GT(width1, width0);
  EXPECT_LT(height1, height0);
  Shot(ToolPalette(), 3, "tool-palette-wider");
  // The buttons are where the wider flow puts them: the rotation now beside the zoom.
  ClickButton(2);
  EXPECT_TRUE(OptionTitleHas("旋转")) << OptionTitle();
  ClickButton(0);

  // ---- 4. The program ended and started again: the palette has the size it had.
  // (Rolling it up takes a caption double click, which this display does not
  // make; the unit tests roll it up and restart it.)
  Exit();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return ToolPalette() != 0; }, 10000));
  int width2, height2;
  Size(ToolPalette(), &width2, &height2);
  EXPECT_EQ(width2, width1);
  EXPECT_EQ(height2, height1);
  Shot(ToolPalette(), 4, "tool-palette-after-restart");
  Exit();
}

TEST_F(ToolPalettesRoad, DoubleClicksOnTheViewToolsResetTheView) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return ToolPalette() && OptionPalette(); }, 10000));
  // ---- 1. A new page with the dialog's defaults, at 100 %.
  driver->Xdotool("mousemove --window " + W() + " 600 400");
  driver->Keys("ctrl+n");
  const Window dialog = driver->WaitShown("DIALOG", nullptr, pktest::kWaitMs);
  ASSERT_NE(dialog, 0u) << "File > New opened no dialog";
  driver->Keys("Return");
  ASSERT_TRUE(PkProgramDriver::WaitFor([&] { return driver->Shown("DIALOG").empty(); }, 10000));
  driver->WaitIdle();
  PlacePalettes();
  driver->Xdotool("mousemove --window " + W() + " 600 500");
  driver->Keys("ctrl+alt+0");
  const PkShot centred = Shot(main, 1, "page-100");
  // The option palette of the hand with a page window.
  Shot(OptionPalette(), 1, "hand-options-with-page");

  // ---- 2. The view scrolled away, then the hand's button double-clicked:
  // the middle of the page comes back.
  driver->Xdotool("mousemove --window " + W() + " 600 500");
  for (int i = 0; i < 8; ++i) driver->Xdotool("click 5");
  driver->WaitIdle();
  const PkShot scrolled = Shot(main, 2, "scrolled");
  const int area = centred.width * (centred.height - 110);
  // The page at 100 % is mostly white: a scroll changes a few rows of its ink.
  EXPECT_GT(scrolled.Differing(centred, 0, 80, centred.width, centred.height - 30), 200)
      << "the wheel did not scroll the view";
  ClickButton(0, 2);
  const PkShot reset = Shot(main, 2, "hand-double-click");
  EXPECT_GT(reset.Differing(scrolled, 0, 80, reset.width, reset.height - 30), area / 100)
      << "the hand's double click did not move the view";
  EXPECT_EQ(OptionTitle().find("抓手") != std::string::npos, true) << "the hand stays the tool";

  // ---- 3. The zoom chosen and double-clicked: the whole page fits.
  ClickButton(1);
  EXPECT_TRUE(OptionTitleHas("缩放"));
  ClickButton(1, 2);
  const PkShot fitted = Shot(main, 3, "zoom-double-click");
  EXPECT_GT(fitted.Differing(reset, 0, 80, fitted.width, fitted.height - 30), area / 100)
      << "the zoom's double click did not change the view";
  Shot(OptionPalette(), 3, "zoom-options-with-page");
}

}  // namespace
