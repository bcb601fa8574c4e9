// What the colour, history and navigator palettes' roads share: a page of
// paper with one 8-bit drawing layer saved for the program to open, the
// program started on it with its main window at the screen's top left and
// the palettes in a column to its right, the page found in the main
// window's picture, pen strokes, and clicks at client points of a palette.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PkProgramDriver.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

namespace paletteroad {

using namespace PKTOOL;

inline std::string PenStream(const char* name) { return std::string(PK_TEST_DATA_DIR) + "/pen/" + name; }

// A 1000 x 1414 page at 600 dpi with one empty 8-bit drawing layer, current.
inline bool SavePage(const std::string& path, int width = 1000, int height = 1414) {
  static bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    return true;
  }();
  (void)pool;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKPageInfo(600, width, height);
  doc.GetLayers().InsertLayer(
      doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
  PKLayer* ink = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
  dynamic_cast<PKBitmapLayer*>(ink)->CreateImage(width, height, 8, 600, "layer 1");
  doc.GetLayers().InsertLayer(ink, 1, -1);
  doc.GetLayers().SetCurrentLayerByPointer(ink, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

class PaletteRoad : public ::testing::Test {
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

  // The program on a fresh page, its page shown; the palettes beside the main window.
  void StartOnPage() {
    const std::string page = root + "/docs/page/page.qpg";
    ASSERT_TRUE(SavePage(page, 2400, 2400));
    program = driver->Start({page});
    main = driver->WaitMainWindow(60000);
    ASSERT_NE(main, 0u);
    const std::string w = std::to_string(main);
    driver->Xdotool("windowsize " + w + " 1024 768 windowmove " + w + " 0 0");
    driver->Pause(1000);
    PlacePalettes();
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &pageRect); }, 90000)) << "no page shown";
    ASSERT_TRUE(FindPage(driver->Settled(main), &pageRect));
  }
  void PlacePalettes() {
    int y = 0;
    for (Window palette : driver->Shown("UTILITY")) {
      int px, py, pw, ph;
      driver->Geometry(palette, &px, &py, &pw, &ph);
      driver->Xdotool("windowmove " + std::to_string(palette) + " " + std::to_string(y < 700 ? 1040 : 1300) + " " +
                      std::to_string(y < 700 ? y : y - 700));
      y += ph + 10;
    }
    driver->Pause(500);
  }
  void Quit() {
    if (program <= 0) return;
    PkProgramDriver::Kill(program);
    program = 0;
  }

  // The largest connected patch of paper white below the bars: the page.
  static bool FindPage(const PkShot& shot, KxRect* page) {
    const int top = 80, bottom = shot.height - 30;
    if (bottom <= top) return false;
    std::vector<uint8_t> seen(shot.pixels.size(), 0);
    std::vector<int> stack;
    int best = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < shot.width; ++x) {
        if (seen[size_t(y) * shot.width + x] || shot.At(x, y) != 0xFFFFFF) continue;
        KxRect box(x, y, x + 1, y + 1);
        int count = 0;
        stack.assign(1, y * shot.width + x);
        seen[size_t(y) * shot.width + x] = 1;
        while (!stack.empty()) {
          const int at = stack.back();
          stack.pop_back();
          const int px = at % shot.width, py = at / shot.width;
          ++count;
          box.left = std::min<LONG>(box.left, px), box.right = std::max<LONG>(box.right, px + 1);
          box.top = std::min<LONG>(box.top, py), box.bottom = std::max<LONG>(box.bottom, py + 1);
          const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
          for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= shot.width || n[1] < top || n[1] >= bottom) continue;
            const size_t i = size_t(n[1]) * shot.width + n[0];
            if (seen[i] || shot.pixels[i] != 0xFFFFFF) continue;
            seen[i] = 1;
            stack.push_back(n[1] * shot.width + n[0]);
          }
        }
        if (count > best) {
          best = count;
          *page = box;
        }
      }
    return best > 0 && page->Width() >= 120 && page->Height() >= 120;
  }
  // The darkest grey (the lowest green channel) inside r.
  static int Darkest(const PkShot& shot, const KxRect& r) {
    int darkest = 255;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) darkest = std::min<int>(darkest, (shot.At(x, y) >> 8) & 0xFF);
    return darkest;
  }
  PkShot Shot(int step, const char* name, Window w = 0) {
    PkShot shot = driver->Settled(w ? w : main);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file));
    return shot;
  }
  // A stream drawn with its origin at the main window's point.
  void Stroke(const char* stream, int x, int y) {
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(PenStream(stream), wx + x, wy + y, &why)) << stream << ": " << why;
  }
  // The offset of a window's client area inside its frame, for the style.
  static POINT ClientOffset(DWORD style) {
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
    return POINT{-r.left, -r.top};
  }
  void ClickClient(Window w, DWORD style, int x, int y) {
    const POINT o = ClientOffset(style);
    driver->Xdotool("mousemove --window " + std::to_string(w) + " " + std::to_string(o.x + x) + " " +
                    std::to_string(o.y + y) + " click 1");
    driver->Pause(300);
  }
  // Replaces an edit's text at a client point of a palette with text and Enter.
  void TypeInto(Window w, DWORD style, int x, int y, const std::string& text) {
    ClickClient(w, style, x, y);
    driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    std::string keys;
    for (char c : text) keys += std::string(c == '.' ? "period" : std::string(1, c)) + " ";
    driver->Keys(keys + "Return");
    driver->Pause(300);
  }

  // The palettes' frame styles: fixed, and sizable.
  static constexpr DWORD kFixed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  static constexpr DWORD kSizable = kFixed | WS_THICKFRAME;

  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pkpal-", "/tmp"};
  const std::string root = scratch.Path();
  std::string shots;
  std::unique_ptr<PkProgramDriver> driver;
  Window main = 0;
  pid_t program = 0;
  KxRect pageRect;
};

}  // namespace paletteroad
