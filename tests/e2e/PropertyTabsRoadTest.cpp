// The property palette's kind tabs on a first start (a fresh home). A new
// text's balloon tab offers the factory balloon materials that come with the
// program (Settings/Material/对话框素材) and frames the text with the first of
// them. A program without them (its Settings lacking the factory materials)
// shows on the balloon tab why it cannot, on two lines, and leaves the other
// palettes shown and the tool bar as it was. A 3D layer's 3DRX tab shows its
// tool buttons as pictures (import, reset, save ...), not cut-off words. A
// first import of a 100-unit box shows it whole in front of the camera, and
// OK renders it into lines and tones that cover part of the page, not all.
// Pictures in build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TextRoadSteps.h"
#include "ThreeDPageRoadSteps.h"

namespace {

constexpr int kPageWidth = 1000, kPageHeight = 1414;

int Luma(uint32_t p) { return int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3; }

class PropertyTabsRoad : public PkTextRoadTest {
 protected:
  void PageToScreen(int x, int y, int* sx, int* sy) override {
    const PkBox m = Box(main);
    *sx = m.left + shown.left + x * shown.Width() / kPageWidth;
    *sy = m.top + shown.top + y * shown.Height() / kPageHeight;
  }
  // A new text typed on the page and kept with the palette's OK; the palette.
  Window NewText(const std::string& page, int step, PkShot* typed) {
    const PkShot blank = Shot(step, "page");
    PickTextTool();
    Window property = NewTextAt(500, 600, step + 1);
    if (!property) return 0;
    TypeText(property, "台词");
    ClickOk(property);
    *typed = ShotWhen(step + 2, "text", blank, false, 5000);
    EXPECT_TRUE(SavedBecomes(page, 1)) << "OK made no text layer";
    return driver->WaitShown("UTILITY", kPropertyTitle, 5000);
  }
  // The palettes' titles, sorted.
  std::vector<std::string> PaletteTitles() {
    std::vector<std::string> out;
    for (Window w : Palettes()) out.push_back(driver->Title(w));
    return out;
  }
};

TEST_F(PropertyTabsRoad, OnAFreshHomeATextsBalloonTabFramesItWithAFactoryBalloon) {
  // The build holds the factory balloons where the installation copies them from.
  const std::filesystem::path balloons = std::filesystem::path(PK_BINARY_DIR) / "Settings/Material/对话框素材";
  ASSERT_TRUE(std::filesystem::is_directory(balloons)) << balloons << " was not made by the build";
  int materials = 0;
  for (const auto& e : std::filesystem::directory_iterator(balloons))
    materials += std::filesystem::exists(e.path() / "info.mfd");
  EXPECT_GE(materials, 1) << "no factory balloon material in " << balloons;

  BaseUnits();
  const std::string page = docs + "/page/text.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  PkShot typed;
  Window property = NewText(page, 1, &typed);
  ASSERT_NE(property, 0u);
  property = BalloonTab(property, 4);
  ASSERT_NE(property, 0u) << "the balloon tab shows no balloon page on a fresh home (04-balloon-page.png)";
  const PkShot preview = Shot(5, "balloon-preview");
  EXPECT_GT(preview.Differing(typed, shown.left, shown.top, shown.right, shown.bottom), 200)
      << "the balloon page shows no frame round the text (05-balloon-preview.png)";
  KillProgram();
}

TEST_F(PropertyTabsRoad, WithoutBalloonMaterialsTheBalloonTabSaysWhyAndLeavesThePalettes) {
  driver->SetProgram(ProgramWithoutFactoryMaterials());
  BaseUnits();
  const std::string page = docs + "/page/text.qpg";
  ASSERT_TRUE(SavePage(page, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  PkShot typed;
  Window property = NewText(page, 1, &typed);
  ASSERT_NE(property, 0u);
  PlaceWindows();
  const std::vector<std::string> before = PaletteTitles();
  const PkShot bar = Shot(3, "before-tabs");
  const int attributeHeight = Box(property).Height();
  // The tabs right of the attribute tab, one after another, until one shows
  // a page of its own (the balloon tab's message): no tab may hide the others.
  bool message = false;
  for (int x = 100; x <= 200 && !message; x += 14) {
    ClickClient(property, kFixed, 2 + x, (by + 6) / 2);
    driver->WaitFor([&] { return Box(property).Height() != attributeHeight; }, 2000);
    if (PaletteTitles() != before) break;
    message = Box(property).Height() != attributeHeight;
  }
  PlaceWindows();
  property = driver->WaitShown("UTILITY", kPropertyTitle, pktest::kWaitMs);
  ASSERT_NE(property, 0u);
  const PkShot page2 = Shot(property, 4, "balloon-tab");
  Screen(5, "screen");
  EXPECT_EQ(PaletteTitles(), before) << "a tab hid the other palettes (05-screen.png)";
  // The tool bar as it was, not greyed: its first button (New) keeps its ink.
  const PkShot now = Shot(6, "after-tabs");
  auto newButtonInk = [](const PkShot& s) { return s.Dark(14, 54, 34, 74); };
  EXPECT_GT(newButtonInk(bar), 10) << "the New button is not drawn (03-before-tabs.png)";
  EXPECT_EQ(newButtonInk(now), newButtonInk(bar)) << "the tool bar was greyed (03-before-tabs.png, 06-after-tabs.png)";
  ASSERT_TRUE(message) << "no tab showed a page of its own (04-balloon-tab.png)";
  // The message on its page: two lines of text (the "\n" of the string is a
  // line break, not the two characters "/n").
  int lines = 0;
  bool inLine = false;
  // Below the caption and the row of tabs, above the OK and Cancel buttons.
  for (int y = 24 + by + 10; y < page2.height - 40; ++y) {
    int dark = 0;
    for (int x = 8; x < page2.width - 8; ++x) dark += Luma(page2.At(x, y)) < 128;
    const bool line = dark >= 3;
    if (line && !inLine) ++lines;
    inLine = line;
  }
  EXPECT_EQ(lines, 2) << "the tab's message is not two lines (04-balloon-tab.png)";
  KillProgram();
}

class ThreeDTabRoad : public ThreeDPageRoad {
 protected:
  // A box of `size` units about the origin, as docs/<name>.
  std::string WriteBox(const std::string& name, int size) {
    const std::string path = docs + "/" + name;
    std::ofstream out(path);
    for (int z : {0, 1})
      for (int y : {0, 1})
        for (int x : {0, 1})
          out << "v " << (x - 0.5) * size << " " << (y - 0.5) * size << " " << (z - 0.5) * size << "\n";
    out << "g box\n";
    for (const char* f : {"1 3 4 2", "5 6 8 7", "1 2 6 5", "3 7 8 4", "1 5 7 3", "2 4 8 6"}) out << "f " << f << "\n";
    return path;
  }
  // The share (0 to 1) of the page's pixels that differ between two pictures.
  static double ChangedShare(const PkShot& a, const PkShot& b, const KxRect& page) {
    const double all = double(page.Width()) * page.Height();
    return all > 0 ? a.Differing(b, page.left, page.top, page.right, page.bottom) / all : 0.0;
  }
};

// The object page's tool buttons (12 x 12 units from x = 2, one every 13
// units): the import button shows its yellow folder and the save button its
// blue disk; the delete button, with nothing selected, is greyed.
TEST_F(ThreeDTabRoad, TheToolButtonsOfThe3DTabShowTheirPictures) {
  BaseUnits();
  const std::string file = docs + "/page/three.qpg";
  ASSERT_TRUE(SavePage(file, 1000, 1414));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(1, &property));
  const PkShot shot = Shot(property, 5, "tool-buttons");
  const POINT o = ClientOffset(kFixed);
  auto count = [&](int button, auto&& wanted) {
    const POINT a = ObjectPagePoint(2 + 13 * button, 2), b = ObjectPagePoint(14 + 13 * button, 14);
    int n = 0;
    for (int y = o.y + a.y; y < o.y + b.y; ++y)
      for (int x = o.x + a.x; x < o.x + b.x; ++x) {
        const uint32_t p = shot.At(x, y);
        n += wanted(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
      }
    return n;
  };
  const auto yellow = [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; };
  const auto blue = [](int r, int g, int b) { return b > 120 && r < 100 && g < 120; };
  const auto red = [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; };
  EXPECT_GT(count(0, yellow), 10) << "the import button shows no folder (05-tool-buttons.png)";
  EXPECT_GT(count(3, blue), 10) << "the save button shows no disk (05-tool-buttons.png)";
  EXPECT_EQ(count(1, red), 0) << "the delete button is not greyed with nothing selected (05-tool-buttons.png)";
  KillProgram();
}

TEST_F(ThreeDTabRoad, AFirstImportOfALargeBoxShowsItWholeAndRendersIt) {
  BaseUnits();
  WriteBox("big.obj", 100);
  const std::string file = docs + "/page/three.qpg";
  ASSERT_TRUE(SavePage(file, 1000, 1414));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(1, &property));
  const PkShot empty = Shot(5, "empty-scene");
  // In docs: page/, big.obj (the last entry).
  ASSERT_NO_FATAL_FAILURE(ImportByKeys(property, "End", 6));
  const PkShot imported = Shot(9, "big-box");
  const double shown = ChangedShare(imported, empty, page);
  EXPECT_GT(shown, 0.02) << "the box does not show (09-big-box.png)";
  EXPECT_LT(shown, 0.5) << "the box fills the page: the camera stands inside it (09-big-box.png)";

  // The render page's vector outlines and OK: lines and tones over part of
  // the page, within a minute; the time from OK to the page's change is
  // recorded (the test's property render_seconds).
  ThreeDTab(property, 2);
  const POINT vector = ObjectPagePoint(92 + 5, 11 + 5);
  ClickClient(property, kFixed, vector.x, vector.y);
  Shot(property, 10, "render-page");
  const auto start = std::chrono::steady_clock::now();
  PressPaletteOk(property);
  const bool changed = driver->WaitFor(
      [&] { return driver->Grab(main).Differing(imported, page.left, page.top, page.right, page.bottom) > 500; },
      60000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("render_seconds", std::to_string(seconds));
  std::printf("the first render of the 100-unit box took %.2f s\n", seconds);
  ASSERT_TRUE(changed) << "OK left the page as the 3D view showed it (12-rendered.png)";
  const PkShot rendered = Shot(12, "rendered");
  const double dark = DarkPixels(rendered, page) / (double(page.Width()) * page.Height());
  EXPECT_GT(dark, 0.001) << "the render left no lines or tones (12-rendered.png)";
  EXPECT_LT(dark, 0.5) << "the render covers the page with tone (12-rendered.png)";
  KillProgram();
}

}  // namespace
