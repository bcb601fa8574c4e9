// The layer palette in the running program under a private Xvfb: a page with
// a few layers and a folder is opened, a layer's eye and the lock button are
// clicked (the page and the palette change; Ctrl+Z puts them back), a layer is
// dragged into the folder and another reordered, and the page saved is read
// back headless. Pictures go to build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PaletteRoadSteps.h"

using namespace PKTOOL;
using namespace pkroad;

namespace {

class LayerPaletteRoad : public ::testing::Test {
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

  PkShot Shot(Window w, int step, const char* name) {
    PkShot shot = driver->Settled(w);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file)) << shots + file;
    return shot;
  }
  // The palette's client origin in its window's picture: below the caption,
  // where the tool row's button face begins.
  void FindClientOrigin(const PkShot& shot) {
    const uint32_t face = 0xF0F0F0;
    for (int y = 0; y < shot.height && !clientTop; ++y)
      if ((shot.At(shot.width / 2, y) & 0xFFFFFF) == face) clientTop = y;
    for (int x = 0; x < shot.width / 2 && !clientLeft; ++x)
      if ((shot.At(x, clientTop + 1) & 0xFFFFFF) == face) clientLeft = x;
  }
  // A click in the palette at client point (x, y).
  void Click(int x, int y) {
    driver->Xdotool("mousemove --window " + std::to_string(palette) + " " + std::to_string(x + clientLeft) + " " +
                    std::to_string(y + clientTop) + " click 1");
    driver->WaitIdle();
  }
  // A press at one palette client point, moved in steps to another, released there.
  void Drag(int x0, int y0, int x1, int y1) {
    const std::string p = std::to_string(palette);
    x0 += clientLeft, x1 += clientLeft, y0 += clientTop, y1 += clientTop;
    driver->Xdotool("mousemove --window " + p + " " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1");
    driver->WaitIdle();
    for (int i = 1; i <= 6; ++i) {
      const int x = x0 + (x1 - x0) * i / 6, y = y0 + (y1 - y0) * i / 6;
      driver->Xdotool("mousemove --window " + p + " " + std::to_string(x) + " " + std::to_string(y));
      driver->WaitIdle();
    }
    driver->Xdotool("mouseup 1");
    driver->WaitIdle();
  }
  void Undo() {
    driver->Xdotool("mousemove --window " + std::to_string(main) + " 500 400");
    driver->Keys("ctrl+z");
    driver->WaitIdle();
  }

  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pklayer-", "/tmp"};
  const std::string root = scratch.Path();
  std::string shots;
  std::unique_ptr<PkProgramDriver> driver;
  Window main = 0, palette = 0;
  int clientLeft = 0, clientTop = 0;
};

TEST_F(LayerPaletteRoad, EyeLockFolderAndOrderByPointer) {
  const std::string folder = root + "/docs/page";
  std::filesystem::create_directories(folder);
  const std::string page = folder + "/page.qpg";
  ASSERT_TRUE(SaveLayeredPage(page));
  pid_t program = driver->Start({page});
  main = driver->WaitMainWindow(60000);
  ASSERT_NE(main, 0u);
  const std::string w = std::to_string(main);
  driver->Xdotool("windowsize " + w + " 1024 768 windowmove " + w + " 0 0");
  palette = driver->WaitShown("UTILITY", "图层", pktest::kWaitMs);
  ASSERT_NE(palette, 0u) << "no layer palette shows with the page";
  driver->Xdotool("windowsize " + std::to_string(palette) + " 240 420 windowmove " + std::to_string(palette) + " 1100 0");
  driver->WaitIdle();
  // On a loaded machine the palette may still be hidden and shown again as the
  // page window becomes active: its picture is taken once it shows.
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        palette = driver->WaitShown("UTILITY", "图层", 2000);
        return palette != 0 && !driver->Settled(palette).Empty();
      },
      30000))
      << "the layer palette did not stay shown";
  const PkShot first = Shot(palette, 1, "palette");
  FindClientOrigin(first);
  ASSERT_GT(clientTop, 0) << "the palette's client area was not found";
  // The page's rows show at once: A's name area (the fourth row) is white,
  // where a palette without rows shows its button face.
  EXPECT_EQ(first.At(clientLeft + 150, clientTop + LayerRowMiddle(3)) & 0xFFFFFF, 0xFFFFFFu)
      << "the layer palette shows no rows for the opened page";
  // The status bar names the current layer at once (dark text at the bottom).
  int statusInk = 0;
  for (int y = first.height - 16; y < first.height - 4; ++y)
    for (int x = clientLeft + 2; x < first.width / 2; ++x)
      if ((first.At(x, y) & 0xFF) < 0x60) ++statusInk;
  EXPECT_GT(statusInk, 20) << "the status bar does not name the current layer when the page opens";
  const PkShot pageBefore = Shot(main, 2, "page");
  // The page's black block lies in the right part of the window.
  const KxRect pageArea(400, 200, 1000, 700);
  auto pageDiffers = [&](const PkShot& a, const PkShot& b) {
    return a.Differing(b, pageArea.left, pageArea.top, pageArea.right, pageArea.bottom);
  };
  // C's row in the palette's picture, right of its columns.
  auto rowOfC = [&](const PkShot& a, const PkShot& b) {
    return a.Differing(b, clientLeft + 44, clientTop + kLayerFirstRow, clientLeft + 200,
                       clientTop + kLayerFirstRow + kLayerRow);
  };

  // The eye of A (the fourth row from the top) hides its black block.
  Click(kLayerEyeX, LayerRowMiddle(3));
  const PkShot hidden = Shot(main, 3, "a-hidden");
  EXPECT_GT(pageDiffers(hidden, pageBefore), 1000) << "hiding A left the page as it was";
  Shot(palette, 4, "palette-a-hidden");
  Undo();
  const PkShot shownAgain = Shot(main, 5, "a-shown-again");
  EXPECT_EQ(pageDiffers(shownAgain, pageBefore), 0) << "Ctrl+Z did not show A again";

  // The lock button locks the current layer C; Ctrl+Z unlocks it.
  Click(kLayerLockX, kLayerLockY);
  const PkShot locked = Shot(palette, 6, "c-locked");
  EXPECT_GT(rowOfC(locked, first), 0) << "no lock shows on C's row";
  Undo();
  const PkShot unlocked = Shot(palette, 7, "c-unlocked");
  EXPECT_EQ(rowOfC(unlocked, first), 0) << "Ctrl+Z left C locked";

  // C dragged onto the middle of the folder's row goes into it.
  Drag(kLayerNameX, LayerRowMiddle(0), kLayerNameX, LayerRowMiddle(1));
  Shot(palette, 8, "c-in-folder");
  // A (now the bottom row) dragged up into the upper part of C's row goes above C.
  Drag(kLayerNameX, LayerRowMiddle(3), kLayerNameX, kLayerFirstRow + 2 * kLayerRow + 4);
  Shot(palette, 9, "a-reordered");

  driver->Xdotool("mousemove --window " + w + " 500 400");
  driver->Keys("ctrl+s");
  driver->WaitIdle();
  // File > Exit by its key: the keyboard focus may still be in the palette the drags
  // ended in, where Alt+F4 closes the palette, not the program.
  driver->Keys("ctrl+q");
  const bool ended = PkProgramDriver::WaitExit(program, pktest::kWaitMs) >= 0;
  if (!ended) PkProgramDriver::Kill(program);
  EXPECT_TRUE(ended) << "File > Exit did not end the program";

  std::string why;
  const std::vector<LayerSeen> layers = ReadLayers(page, &why);
  ASSERT_FALSE(layers.empty()) << why;
  std::string order;
  for (const LayerSeen& l : layers) order += l.name + ":" + std::to_string(l.depth) + " ";
  const auto find = [&](const char* name) -> const LayerSeen* {
    for (const LayerSeen& l : layers)
      if (l.name == name) return &l;
    return nullptr;
  };
  ASSERT_NE(find("C"), nullptr) << order;
  EXPECT_EQ(find("C")->depth, 1) << "C did not go into the folder: " << order;
  std::string names;
  for (const LayerSeen& l : layers)
    if (l.name.size() == 1) names += l.name;
  EXPECT_EQ(names, "CABF") << "bottom to top: " << order;
  EXPECT_TRUE(find("A")->visible) << order;
  EXPECT_FALSE(find("C")->locked) << order;
}

}  // namespace
