// The filter plug-in road through the running program: a page opened from the command
// line, a pen stroke drawn on it, the program's sample filter plug-in ("Sample" >
// "Invert..." in the Filter menu) run on the drawing layer, which must change the page
// on screen, and Ctrl+Z, which must bring back exactly the page as drawn. The program is
// then ended through the File menu, and must end. Every step leaves a picture of the main window in
// build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PkProgramDriver.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

void EnsurePool() {
  static bool done = [] {
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    return true;
  }();
  (void)done;
}

// A page of paper and one empty 8-bit drawing layer (the current one), saved as
// folder/name/name.qpg.
bool SavePage(const std::string& folder, const std::string& name, int width, int height) {
  EnsurePool();
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/" + name).c_str(), 0700);
  const std::string path = folder + "/" + name + "/" + name + ".qpg";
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

// The largest patch of the paper's white below the bars: the page on screen.
bool FindPage(const PkShot& shot, KxRect* page) {
  const int top = 80, bottom = shot.height - 30;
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
        const int i = stack.back();
        stack.pop_back();
        const int px = i % shot.width, py = i / shot.width;
        ++count;
        box = KxRect(std::min<int>(box.left, px), std::min<int>(box.top, py), std::max<int>(box.right, px + 1),
                     std::max<int>(box.bottom, py + 1));
        const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[0] >= shot.width || n[1] < top || n[1] >= bottom) continue;
          const size_t j = size_t(n[1]) * shot.width + n[0];
          if (seen[j] || shot.pixels[j] != 0xFFFFFF) continue;
          seen[j] = 1;
          stack.push_back(int(j));
        }
      }
      if (count > best) {
        best = count;
        *page = box;
      }
    }
  return best > 0 && page->Width() >= 120 && page->Height() >= 120;
}

class FilterPlugInRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    ASSERT_FALSE(root.empty());
    docs = root + "/docs";
    mkdir(docs.c_str(), 0700);
    driver = std::make_unique<PkProgramDriver>(xvfb, root);
    ASSERT_TRUE(driver->Connected());
    shots = std::string(PK_BINARY_DIR) + "/e2e/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(shots);
    for (const auto& e : std::filesystem::directory_iterator(shots))
      if (e.path().extension() == ".png") std::filesystem::remove(e.path());
  }
  void TearDown() override { driver.reset(); }

  PkShot Shot(int step, const char* name) {
    PkShot shot = driver->Settled(main);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file)) << shots + file;
    return shot;
  }
  // The picture, taken again until it matches `expected` in the area or a while has
  // passed (the view composites in passes that yield to input).
  PkShot ShotMatching(int step, const char* name, const PkShot& expected, const KxRect& area, int ms) {
    PkShot shot = Shot(step, name);
    driver->WaitFor(
        [&] {
          if (shot.Differing(expected, area.left, area.top, area.right, area.bottom) == 0) return true;
          shot = driver->Settled(main);
          return false;
        },
        ms);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    shot.SavePng(shots + file);
    return shot;
  }
  void Stroke(const char* stream, int x, int y) {
    int wx, wy, ww, wh;
    driver->Geometry(main, &wx, &wy, &ww, &wh);
    std::string why;
    EXPECT_TRUE(driver->Stroke(std::string(PK_TEST_DATA_DIR) + "/pen/" + stream, wx + x, wy + y, &why))
        << stream << ": " << why;
  }

  PkXvfb xvfb;
  pktest::ScratchFolder scratch{"pkfilter-", "/tmp"};  // the program's sockets go there: a short path
  const std::string root = scratch.Path();
  std::string docs, shots;
  std::unique_ptr<PkProgramDriver> driver;
  Window main = 0;
};

TEST_F(FilterPlugInRoad, RunTheSampleFilterFromTheFilterMenuAndUndoIt) {
  ASSERT_TRUE(SavePage(docs, "page", 1000, 1414));
  const std::string page = docs + "/page/page.qpg";
  const pid_t program = driver->Start({page});
  main = driver->WaitMainWindow(60000);
  ASSERT_NE(main, 0u) << "the main window did not appear";
  const std::string w = std::to_string(main);
  driver->Xdotool("windowsize " + w + " 1024 768 windowmove " + w + " 0 0");
  KxRect shown;
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &shown); }, 90000)) << "the page is not shown";
  const PkShot blank = Shot(1, "page");
  ASSERT_TRUE(FindPage(blank, &shown));

  // ---- A pen stroke on the drawing layer.
  const int ox = shown.left + shown.Width() / 2 - 270, oy = shown.top + shown.Height() / 2 - 215;
  driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  const PkShot inked = Shot(2, "stroke");
  const int strokeDark = inked.Dark(shown.left, shown.top, shown.right, shown.bottom) -
                         blank.Dark(shown.left, shown.top, shown.right, shown.bottom);
  ASSERT_GT(strokeDark, 100) << "the pen stroke left no ink on screen";

  // ---- Filter menu (the eighth of the bar) > Sample > Invert...: the menu's last item
  // is the plug-ins' category, whose first item is the sample filter.
  driver->Xdotool("mousemove --window " + w + " 500 400");
  driver->Keys("alt");
  driver->Keys("Right Right Right Right Right Right Right");
  driver->Keys("Down");
  driver->Keys("Up");
  driver->Keys("Right");
  Shot(3, "filter-menu");
  driver->Keys("Return");
  // The sample inverts the drawn part of the layer: the stroke's box turns dark.
  PkShot filtered = Shot(4, "filtered");
  driver->WaitFor(
      [&] {
        if (filtered.Dark(shown.left, shown.top, shown.right, shown.bottom) > inked.Dark(shown.left, shown.top, shown.right, shown.bottom) + 1000)
          return true;
        filtered = driver->Settled(main);
        return false;
      },
      30000);
  filtered.SavePng(shots + "/04-filtered.png");
  const int changed = filtered.Differing(inked, shown.left, shown.top, shown.right, shown.bottom);
  EXPECT_GT(changed, 1000) << "the filter did not change the page: see 03-filter-menu.png and 04-filtered.png";
  EXPECT_GT(filtered.Dark(shown.left, shown.top, shown.right, shown.bottom),
            inked.Dark(shown.left, shown.top, shown.right, shown.bottom) + 1000)
      << "the drawn part was not inverted";

  // ---- Ctrl+Z: the page as drawn, pixel for pixel.
  driver->Xdotool("mousemove --window " + w + " " + std::to_string(ox) + " " + std::to_string(oy));
  driver->Keys("ctrl+z");
  const PkShot undone = ShotMatching(5, "undone", inked, shown, 30000);
  EXPECT_EQ(undone.Differing(inked, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "the undo did not restore the page: see 02-stroke.png and 05-undone.png";

  // ---- File > Exit, saving the page when asked.
  driver->Xdotool("mousemove --window " + w + " 400 300");
  driver->Keys("alt");
  driver->Keys("Down");
  driver->Keys("Up Return");
  if (driver->WaitShown("DIALOG", nullptr, 5000)) driver->Keys("Return");
  EXPECT_EQ(PkProgramDriver::WaitExit(program, 30000), 0) << "the program did not end";
}

}  // namespace
