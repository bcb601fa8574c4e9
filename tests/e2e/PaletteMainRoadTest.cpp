// The palettes' main road in the running program: a page with a folder is
// opened and the layer, colour, navigator, history and tool palettes show
// with the tool option palette holding the hand's options; a layer is
// hidden by its eye, the current layer locked and unlocked by the lock
// button and dragged into the folder; two strokes are drawn with the pen (the
// option palette follows the tool) and a click on the older one in the
// history palette takes the later one away, from the page and from the
// navigator's overview; the navigator's outline is dragged at 700 %; a grey
// picked from the colour palette's grey set draws grey; the page is saved
// and the program ended, and started again it shows every palette where it
// was. Pictures in build/e2e/<test>/.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PaletteRoadSteps.h"

namespace {

using namespace pkroad;

const char kToolTitle[] = "工具";
const char kOptionTitle[] = "工具选项";  // the option palette's title ends with it: "[tool] 工具选项"
const char kHandName[] = "抓手";
const char kPenName[] = "钢笔";

class PaletteMainRoad : public PkPaletteRoadTest {
protected:
  // The palettes of the road by title, waited for up to ms; the missing
  // ones are left out.
  std::map<std::string, Window> ShownPalettes(int ms) {
    std::map<std::string, Window> out;
    driver->WaitFor(
        [&] {
          out.clear();
          for (const char* title : {kLayerTitle, kColorTitle, kNavigatorTitle, kHistoryTitle, kToolTitle}) {
            const std::vector<Window> w = driver->Shown("UTILITY", title);
            if (!w.empty()) out[title] = w.back();
          }
          if (Window option = Palette(kOptionTitle)) out[kOptionTitle] = option;
          return out.size() == 6;
        },
        ms);
    return out;
  }
  static void ExpectAllShown(const std::map<std::string, Window>& palettes, const char* when) {
    for (const char* title : {kLayerTitle, kColorTitle, kNavigatorTitle, kHistoryTitle, kToolTitle, kOptionTitle})
      EXPECT_EQ(palettes.count(title), 1u) << "no palette \"" << title << "\" " << when;
  }
  // A point of the layer palette's client area on the screen.
  void LayerPoint(Window layer, int x, int y, int* sx, int* sy) {
    const PkBox b = Box(layer);
    const POINT o = ClientOffset(kSizable);
    *sx = b.left + o.x + x;
    *sy = b.top + o.y + y;
  }
  // The pixels of the layer palette's picture in its client row band [top, bottom).
  // Only the row's eye, lock and name part is compared: the lock button's hint
  // covers the row's right end while the pointer rests there (read through the
  // palette's window, that covered part shows black).
  static int RowDiffers(const PkShot& a, const PkShot& b, int top, int bottom) {
    const POINT o = ClientOffset(kSizable);
    return a.Differing(b, o.x + 44, o.y + top, std::min<int>(a.width - o.x - 4, o.x + 140), o.y + bottom);
  }
  // The dark pixels of the layer palette's picture in its client row band [top, bottom).
  static int DarkPixels(const PkShot& a, int top, int bottom) {
    const POINT o = ClientOffset(kSizable);
    int n = 0;
    for (int y = o.y + top; y < std::min(a.height, int(o.y + bottom)); ++y)
      for (int x = o.x; x < a.width - o.x; ++x) n += ((a.At(x, y) >> 8) & 0xFF) < 0x80;
    return n;
  }
  // The document area of the main window's pictures (below the bars).
  KxRect DocumentArea(const PkShot& shot) const { return KxRect(0, 80, shot.width, shot.height - 30); }
};

TEST_F(PaletteMainRoad, EveryPaletteWorksOnOnePageAndComesBackWhereItWas) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SaveLayeredPage(page));
  KxRect pageRect;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &pageRect));

  // ---- 1. Every palette shows, the option palette with the hand's options.
  std::map<std::string, Window> palettes = ShownPalettes(20000);
  ExpectAllShown(palettes, "with the page open");
  ASSERT_EQ(palettes.size(), 6u);
  PlaceWindows();
  ExpectNothingCovered();
  ASSERT_TRUE(FindPage(driver->Settled(main), &pageRect)) << "no page after the palettes were placed";
  Screen(1, "every-palette");
  const Window layer = palettes[kLayerTitle], color = palettes[kColorTitle], nav = palettes[kNavigatorTitle];
  const Window history = palettes[kHistoryTitle];
  auto optionTitle = [&] {
    const Window w = Palette(kOptionTitle);
    return w ? driver->Title(w) : std::string();
  };
  EXPECT_NE(optionTitle().find(kHandName), std::string::npos) << optionTitle();
  const PkShot handOptions = Shot(Palette(kOptionTitle), 2, "hand-options");
  // The hand's view with its buttons and edits, not an empty client.
  EXPECT_GE(handOptions.height, 60);

  // ---- 2. The layer palette: A hidden by its eye (its black block leaves the
  // page), C locked and unlocked by the lock button, C dragged into the folder.
  // The rows show as soon as the page is open, before any click on the palette.
  const int rowTop = kLayerFirstRow, rowBottom = kLayerFirstRow + kLayerRow;
  ASSERT_TRUE(driver->WaitFor([&] { return DarkPixels(driver->Grab(layer), rowTop, rowBottom) > 20; }, 5000))
      << "the layer palette shows no rows for the page opened at the start";
  Shot(layer, 3, "layer-palette");
  const PkShot page0 = driver->Settled(main);
  ClickClient(layer, kSizable, kLayerEyeX, LayerRowMiddle(3));
  const PkShot hidden = Shot(4, "a-hidden");
  EXPECT_GT(hidden.Differing(page0, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 1000)
      << "hiding A left the page as it was";
  const PkShot rows = Shot(layer, 5, "layer-rows");
  EXPECT_GT(DarkPixels(rows, rowTop, rowBottom), 20) << "no row for C in the layer palette";
  ClickClient(layer, kSizable, kLayerLockX, kLayerLockY);
  const PkShot locked = Shot(layer, 6, "c-locked");
  // The lock button's hint shows while the pointer rests there, painted: its
  // pale background and its dark text. (Read through the palette's window the
  // tip's place shows black: the server gives nothing for a part of a window
  // that another window covers, so the tip is read through its own window.)
  std::vector<Window> tips;
  ASSERT_TRUE(driver->WaitFor([&] { return !(tips = driver->Shown("TOOLTIP")).empty(); }, 3000))
      << "no hint over the lock button";
  const PkShot tip = driver->Grab(tips.back());
  ASSERT_GT(tip.width, 10);
  int pale = 0, dark = 0;
  for (int y = 3; y < tip.height - 3; ++y)
    for (int x = 4; x < tip.width - 4; ++x) {
      const uint32_t p = tip.At(x, y);
      pale += ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0;
      dark += ((p >> 8) & 0xFF) < 0x80;
    }
  EXPECT_GT(pale, (tip.width - 8) * (tip.height - 6) / 2) << "the hint is not painted";
  EXPECT_GT(dark, 10) << "the hint shows no text";
  EXPECT_GT(RowDiffers(locked, rows, rowTop, rowBottom), 0) << "no lock shows on C's row";
  ClickClient(layer, kSizable, kLayerLockX, kLayerLockY);
  const PkShot unlocked = Shot(layer, 7, "c-unlocked");
  EXPECT_EQ(RowDiffers(unlocked, rows, rowTop, rowBottom), 0) << "the second click left C locked";
  int x0, y0, x1, y1;
  LayerPoint(layer, kLayerNameX, LayerRowMiddle(0), &x0, &y0);
  LayerPoint(layer, kLayerNameX, LayerRowMiddle(1), &x1, &y1);
  Drag(x0, y0, x1, y1, 6);
  Shot(layer, 8, "c-in-folder");

  // ---- 3. Two pen strokes on C; the option palette shows the pen's options.
  const int cx = pageRect.left + 10, cy = pageRect.top + 20;
  driver->Xdotool("mousemove --window " + W() + " " + N(cx) + " " + N(cy));
  driver->Keys("p");
  EXPECT_TRUE(driver->WaitFor([&] { return optionTitle().find(kPenName) != std::string::npos; }, 5000))
      << "the option palette did not follow the pen: " << optionTitle();
  // The option palette grew with the pen's views: the palettes are placed
  // again so that none covers another.
  PlaceWindows();
  ExpectNothingCovered();
  Shot(Palette(kOptionTitle), 9, "pen-options");
  const PkShot before = driver->Settled(main);
  Stroke("pressure.txt", cx, cy);
  const PkShot one = Shot(10, "first-stroke");
  EXPECT_LT(DarkestNew(one, before, pageRect), 0x30) << "the pen's stroke is not black";
  Stroke("pressure.txt", cx, cy + 100);
  const PkShot two = Shot(11, "second-stroke");
  EXPECT_GT(two.Differing(one, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 100)
      << "the second stroke did not show";

  // ---- 4. The history palette: a click on the first stroke's row takes the
  // second away, from the page and from the navigator's overview.
  const PkShot list = Shot(history, 12, "history-two-strokes");
  const PkShot overviewTwo = driver->Settled(nav);
  EXPECT_TRUE(ClickHistoryRowAbove(history, list, 1)) << "the clicked row did not become the current one";
  const PkShot back = Shot(13, "history-clicked");
  Shot(history, 14, "history-after-click");
  EXPECT_EQ(back.Differing(one, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 0)
      << "the page does not show the state after the first stroke";
  const PkShot overviewOne = Shot(nav, 14, "navigator-after-click");
  EXPECT_GT(overviewOne.Differing(overviewTwo, 0, NavigatorOverviewTop(), overviewOne.width, overviewOne.height), 0)
      << "the navigator's overview still shows the stroke the history click took away";

  // ---- 5. The navigator: at 700 % its outline dragged 20 pixels to the left
  // moves the page view with it.
  TypeInto(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY, "700");
  const PkShot zoomed = Shot(15, "zoomed-700");
  const PkShot overview = Shot(nav, 16, "navigator-700");
  RedSeen outline;
  DragNavigatorOutline(nav, overview, -20, &outline);
  ASSERT_GT(outline.count, 4) << "no red outline in the navigator";
  const PkShot dragged = Shot(17, "navigator-dragged-page");
  const RedSeen moved = NavigatorRed(Shot(nav, 18, "navigator-dragged"), NavigatorOverviewTop());
  EXPECT_LT(moved.box.left, outline.box.left - 5) << "the outline did not follow the drag";
  const KxRect area = DocumentArea(dragged);
  EXPECT_GT(dragged.Differing(zoomed, area.left, area.top, area.right, area.bottom), 0)
      << "the page view did not scroll with the drag";

  // ---- 6. Back at 25 %, a grey picked from the colour palette's grey set
  // draws grey (the page shows a stroke's pixels averaged at that zoom).
  TypeInto(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY, "25");
  ASSERT_TRUE(FindPage(driver->Settled(main), &pageRect)) << "no page at 25 %";
  PickRegisteredGrey(color, "40");
  Shot(color, 19, "grey-picked");
  const PkShot beforeGrey = driver->Settled(main);
  const int gx = pageRect.left + 10, gy = pageRect.top + 120;
  driver->Xdotool("mousemove --window " + W() + " " + N(gx) + " " + N(gy));
  Stroke("pressure.txt", gx, gy);
  const PkShot grey = Shot(20, "grey-stroke");
  const int greyDark = DarkestNew(grey, beforeGrey, pageRect);
  EXPECT_GT(greyDark, 0x60) << "the picked grey did not become the drawing colour (darkest " << greyDark << ")";
  EXPECT_LT(greyDark, 0xE0) << "the grey stroke left no ink";

  // ---- 7. Saved and ended; started again, every palette is where it was.
  std::map<std::string, PkBox> placed;
  for (const auto& [title, w] : palettes) placed[title] = Box(w);
  Screen(21, "before-the-end");
  driver->Xdotool("mousemove --window " + W() + " 500 400");
  driver->Keys("ctrl+s");
  driver->WaitIdle();
  ChooseExit();
  if (WaitDialog(3000)) {
    ADD_FAILURE() << "the program asked something at its end although the page was saved";
    Screen(22, "asked-at-the-end");
    driver->Keys("Return");
  }
  ASSERT_EQ(PkProgramDriver::WaitExit(program, pktest::kWaitMs), 0) << "the program did not end";
  std::string why;
  const std::vector<LayerSeen> saved = ReadLayers(page, &why);
  ASSERT_FALSE(saved.empty()) << why;
  for (const LayerSeen& l : saved) {
    if (l.name == "A") { EXPECT_FALSE(l.visible) << "A is shown again in the saved page"; }
    if (l.name == "C") { EXPECT_EQ(l.depth, 1) << "C is not in the folder in the saved page"; }
    if (l.name == "C") { EXPECT_FALSE(l.locked); }
  }

  Start({page});
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &pageRect); }, 90000)) << "no page shown";
  palettes = ShownPalettes(20000);
  ExpectAllShown(palettes, "after the restart");
  Screen(23, "started-again");
  for (const auto& [title, w] : palettes) {
    const PkBox now = Box(w), then = placed[title];
    EXPECT_EQ(now.left, then.left) << title;
    EXPECT_EQ(now.top, then.top) << title;
    // The option palette takes the size of the chosen tool's views.
    if (title == kOptionTitle) continue;
    EXPECT_EQ(now.Width(), then.Width()) << title;
    EXPECT_EQ(now.Height(), then.Height()) << title;
  }
  Exit();
}

}  // namespace
