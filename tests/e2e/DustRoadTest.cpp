// The dust removal's road through the running program: a page whose layer
// holds a band of ink and a field of small specks; Filter > image correction
// > dust removal opens its dialog, the preview takes the specks away (the
// band stays), OK keeps the previewed page, Ctrl+Z brings the specks back
// pixel for pixel and Ctrl+Y takes them away again. Then the same step
// recorded in an action replays on a second page of the same pixels with the
// same result. Pictures of each step in build/e2e/<test>/NN-step.png.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FilterRoadSteps.h"

namespace {

class DustRoad : public PkFilterRoadTest {
 protected:
  // A band of ink that is no dust and, above and below it, 3 x 3 specks
  // (dust at the dialog's first size, 0.2 mm: 5 pixels at 600 dpi).
  static void PaintSpecks(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 600; y < 800; ++y)
      for (int x = 100; x < 900; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(255);
      }
    for (int y = 120; y < 1300; y += 24)
      for (int x = 120; x < 900; x += 24) {
        if (y > 560 && y < 820) continue;
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) {
            image->MoveCursor(x + dx, y + dy);
            image->Set8BitColor(255);
          }
      }
  }

  // The tool palette's button at (run, skip), clicked; true once the option
  // palette's title holds the name.
  bool PickTool(int run, int skip, const char* name) {
    int x = 0, y = 0;
    if (!ToolButtonPoint(run, skip, &x, &y)) return false;
    driver->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    return PkProgramDriver::WaitFor([&] { return Palette(name) != 0; }, 5000);
  }
  // The dust tool with the transparent colour, as a person picks them.
  void PickDustToolWithTransparent() {
    int x = 0, y = 0;
    // ... | imagesmooth dust speed | lineVolume linePush lineSmooth | colorMain colorSub colorTrans colorTone
    ASSERT_TRUE(ToolButtonPoint(6, 0, &x, &y)) << "no colour buttons";
    // The colour buttons are 16 wide: the transparent colour is the third.
    driver->Xdotool("mousemove " + std::to_string(x - 24 / 2 + 2 * 16 + 16 / 2) + " " + std::to_string(y) +
                    " click 1");
    ASSERT_TRUE(PickTool(4, 1, "去除杂点")) << "the option palette does not name the dust tool";
  }
  // The area shape button `index` of the dust tool's option view (0 round,
  // 1 square, 2 lasso, 3 polygon, 4 rectangle: template 842, 13 x 15 units
  // from (5, 3), (19, 3), (34, 3), (48, 3), (61, 3)) clicked.
  void ChooseAreaShape(int index, const char* picture) {
    const Window options = Palette("去除杂点");
    ASSERT_NE(options, 0u);
    const PkShot before = driver->Settled(options);
    // The row of the five shape pictures: the first row below the setting
    // button in which exactly five short runs differ from the face colour.
    int row = -1;
    std::vector<std::pair<int, int>> runs;
    for (int y = 50; y < std::min(before.height, 140) && row < 0; ++y) {
      const uint32_t face = before.At(before.width - 6, y) & 0xFFFFFFu;
      runs.clear();
      int start = -1;
      for (int x = 4; x < before.width - 4; ++x) {
        const bool marked = (before.At(x, y) & 0xFFFFFFu) != face;
        if (marked && start < 0) start = x;
        if (!marked && start >= 0) {
          if (x - start >= 3 && x - start <= 22) runs.emplace_back(start, x);
          start = -1;
        }
      }
      if (runs.size() == 5u) row = y;
    }
    ASSERT_GE(row, 0) << "no row of shape buttons in the option palette";
    const PkBox box = Box(options);
    driver->Xdotool("mousemove " + std::to_string(box.left + (runs[index].first + runs[index].second) / 2) + " " +
                    std::to_string(box.top + row) + " click 1");
    ASSERT_TRUE(driver->WaitFor(
        [&] { return driver->Grab(options).Differing(before, 0, row - 10, before.width, row + 10) > 10; }, 5000))
        << "the shape button did not take the click";
    // The pointer off the palette, so that no hint covers it.
    driver->Xdotool("mousemove --window " + W() + " 600 60");
    Shot(options, 2, picture);
  }
  // Ctrl+Alt+0 over the page: 100 %, where the page is taller than the view.
  // The picture, the main window pixel of page pixel (0, 0) and the view's
  // last row go out.
  void ActualPixels(PkShot* actual, KxPoint* origin, int* bottom) {
    const PkShot fitted = driver->Settled(main);
    driver->Xdotool("mousemove --window " + W() + " 600 450");
    driver->Keys("ctrl+alt+0");
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Grab(main).Differing(fitted, 0, 150, 1280, 850) > 100000; },
                                20000))
        << "Ctrl+Alt+0 did not show the page at 100 %";
    *actual = Shot(3, "actual-pixels");
    ASSERT_TRUE(PageOrigin(*actual, origin)) << "the band of ink is not in view";
    // The view's bottom edge: the last row of the page's white in the column
    // left of the specks (page x 60).
    int y = origin->y + 600;
    while (y + 1 < actual->height && (actual->At(origin->x + 60, y + 1) & 0xFFFFFFu) == 0xFFFFFFu) ++y;
    ASSERT_LT(y - origin->y, 1300) << "the whole page is in view: nothing to scroll";
    *bottom = y;
  }
  // The specks of the saved page: those inside `area` (page pixels) and how
  // many of them are gone, those outside `around` and how many stay.
  static void CountSpecks(const std::string& page, const KxRect& area, const KxRect& around, int* inside, int* gone,
                          int* beside, int* kept) {
    PKTOOL::PKPageDocument saved;
    std::string why;
    ASSERT_TRUE(pkroad::OpenSavedPage(saved, page, &why)) << why;
    PKTOOL::PKLayer* layer = nullptr;
    for (int i = 0; i < saved.GetLayers().GetCount(); ++i)
      if (std::string(saved.GetLayers().GetLayer(i)->GetName().GetStr()) == "layer 1") layer = saved.GetLayers().GetLayer(i);
    ASSERT_NE(layer, nullptr);
    KxVOffscreen* image = layer->GetImage();
    ASSERT_NE(image, nullptr);
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 120; y < 1300; y += 24) {
      if (y > 560 && y < 820) continue;
      for (int x = 120; x < 900; x += 24) {
        image->MoveCursor(x + 1, y + 1);
        const bool there = image->Get8BitColor() != 0;
        if (x > area.left && x < area.right && y > area.top && y < area.bottom) ++*inside, *gone += !there;
        if (x < around.left || x > around.right || y < around.top || y > around.bottom) ++*beside, *kept += there;
      }
    }
  }
  // The screen point of page pixel (0, 0) at 100 %, from the band of ink
  // (page x 100 to 900, y 600 to 800): its top left corner.
  static bool PageOrigin(const PkShot& shot, KxPoint* origin) {
    // The first row with more dark pixels than any row of specks has.
    for (int y = 150; y < shot.height - 30; ++y) {
      if (shot.Dark(0, y, shot.width, y + 1) < 600) continue;
      // The band's left end: the first of 100 dark pixels in a row (not the window's frame).
      for (int x = 0; x + 100 < shot.width; ++x)
        if (shot.Dark(x, y, x + 100, y + 1) == 100) {
          *origin = KxPoint(x - 100, y - 600);
          return true;
        }
    }
    return false;
  }

  void ClickAt(int x, int y) {
    driver->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    driver->WaitIdle();
  }
};

TEST_F(DustRoad, DustRemovalPreviewsAppliesOnceUndoesAndRedoes) {
  const std::string page = docs + "/page/specks.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "specks-page");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 3000) << "no drawing shown";

  ChooseFilter("i", "d");
  const Window dialog = FilterDialog();
  ASSERT_NE(dialog, 0u) << "the dust removal opened no dialog";
  const PkShot dialogShot = driver->Settled(dialog);
  EXPECT_TRUE(dialogShot.SavePng(shots + "/02-dust-dialog.png"));
  {
    // The black specks' button (60, 37, 16 x 14 units of 206 x 92) shows its swatch.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DialogPoint(dialog, 206, 92, 63, 40, &x0, &y0);
    DialogPoint(dialog, 206, 92, 73, 48, &x1, &y1);
    EXPECT_GT(dialogShot.Dark(x0, y0, x1, y1), 20) << "the colour buttons are not drawn";
  }
  driver->Keys("alt+p");
  const PkShot preview = ShotWhen(3, "dust-preview", original, false);
  const int before = original.Dark(shown.left, shown.top, shown.right, shown.bottom);
  const int after = preview.Dark(shown.left, shown.top, shown.right, shown.bottom);
  EXPECT_LT(after, before) << "the preview took no specks away";
  EXPECT_GT(after, before / 4) << "the preview took the band away too";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
  const PkShot applied = ShotWhen(4, "dust-ok", preview, true);
  EXPECT_EQ(applied.Differing(preview, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "OK did not keep the previewed page";

  PointAtMain();
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(5, "dust-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not bring the specks back";
  driver->Keys("ctrl+y");
  const PkShot redone = ShotWhen(6, "dust-redone", preview, true);
  EXPECT_EQ(redone.Differing(preview, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not take the specks away again";
  KillProgram();
}

// The dust removal recorded in a new action on one page and the action
// played on another page of the same pixels: both pages end the same.
TEST_F(DustRoad, RecordedDustRemovalReplaysOnAnotherPageWithTheSamePixels) {
  std::string second;
  Window palette = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecordingOnTwoPages(&second, &palette, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("i", "d", [] {}));
  ASSERT_NO_FATAL_FAILURE(StopAndPlayOn(second, palette));
  KillProgram();
}

// The dust tool picked on the tool palette with the transparent colour: a
// stroke of its square brush along one row of specks takes that row away and
// leaves the rows beside it; Ctrl+Z brings the row back.
TEST_F(DustRoad, TheDustToolTakesTheSpecksUnderItsStrokeAway) {
  const std::string page = docs + "/page/tool-specks.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "specks-page");
  int x = 0, y = 0;
  // ... | imagesmooth dust speed | lineVolume linePush lineSmooth | colorMain colorSub colorTrans colorTone
  ASSERT_TRUE(ToolButtonPoint(6, 0, &x, &y)) << "no colour buttons";
  // The colour buttons are 16 wide: the transparent colour is the third.
  ClickAt(x - 24 / 2 + 2 * 16 + 16 / 2, y);
  ASSERT_TRUE(ToolButtonPoint(4, 1, &x, &y)) << "no area tools";
  ClickAt(x, y);
  ASSERT_TRUE(PkProgramDriver::WaitFor(
      [&] {
        for (Window w : driver->Shown("UTILITY"))
          if (driver->Title(w).find("去除杂点") != std::string::npos) return true;
        return false;
      },
      5000))
      << "the option palette does not name the dust tool";
  const PkBox m = Box(main);
  auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
  auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
  // The specks' row at page y 240 to 242; the brush is 1 mm (24 pixels) square.
  Drag(screenX(100), screenY(241), screenX(920), screenY(241), 24);
  // The pointer off the page, so that the brush outline does not show on it.
  driver->Xdotool("mousemove --window " + W() + " 200 700");
  driver->WaitIdle();
  auto band = [&](int top, int bottom) {
    return KxRect(shown.left + 110 * shown.Width() / 1000, shown.top + top * shown.Height() / 1414,
                  shown.left + 900 * shown.Width() / 1000, shown.top + bottom * shown.Height() / 1414);
  };
  const KxRect row = band(236, 247), beside = band(212, 223), ink = band(600, 800);
  const int specks = original.Dark(row.left, row.top, row.right, row.bottom);
  ASSERT_GT(specks, 20);
  // The page once most of the specks' pixels have changed.
  const PkShot swept = ShotWhen(2, "dust-tool-stroke", original, false, pktest::kWaitMs, specks / 2);
  EXPECT_LT(swept.Dark(row.left, row.top, row.right, row.bottom),
            original.Dark(row.left, row.top, row.right, row.bottom) / 4)
      << "the stroke took the specks under it away";
  EXPECT_EQ(swept.Differing(original, beside.left, beside.top, beside.right, beside.bottom), 0)
      << "the row beside the stroke changed";
  EXPECT_EQ(swept.Differing(original, ink.left, ink.top, ink.right, ink.bottom), 0) << "the band changed";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "dust-tool-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not bring the specks back";
  KillProgram();
}

// The dust tool's lasso dragged down past the bottom of the view at 100 %:
// the view scrolls while the button is held, the traced path shows in its
// new place after each scroll, and the area that comes out is the one
// dragged: the specks inside the lasso (also those that came into view with
// the scroll) are gone from the saved page, those beside it stay.
TEST_F(DustRoad, ALassoDraggedPastTheViewsEdgeScrollsTheViewAndTakesWhatItEncloses) {
  const std::string page = docs + "/page/lasso-specks.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  ASSERT_NO_FATAL_FAILURE(PickDustToolWithTransparent());
  ASSERT_NO_FATAL_FAILURE(ChooseAreaShape(2, "lasso-chosen"));
  KxPoint origin;  // main window pixels of page pixel (0, 0)
  int bottom = 0;
  PkShot actual;
  ASSERT_NO_FATAL_FAILURE(ActualPixels(&actual, &origin, &bottom));
  const PkBox m = Box(main);
  auto sx = [&](int px) { return std::to_string(m.left + origin.x + px); };
  auto sy = [&](int py) { return std::to_string(m.top + origin.y + py); };
  const std::string past = std::to_string(m.top + bottom + 14);  // below the view, on its scroll bar
  // Between the speck columns 240 and 264 (and 744 and 768), below row 840.
  const int left = 252, right = 756, top = 852;
  // Each corner is held until the trace reaches it: the pen samples the
  // pointer, and a corner passed between two samples would be cut off.
  auto heldTo = [&](int px, int py) {
    driver->Xdotool("mousemove " + sx(px) + " " + sy(py));
    return driver->WaitFor([&] { return driver->Grab(main).Dark(origin.x + px - 1, origin.y + py - 1,
                                                                origin.x + px + 2, origin.y + py + 2) > 0; },
                           5000);
  };
  driver->Xdotool("mousemove " + sx(right) + " " + sy(top) + " mousedown 1");
  const bool traced = heldTo(right - 84, top) && heldTo(left, top) && heldTo(left, top + 80);
  if (!traced) driver->Xdotool("mouseup 1");
  ASSERT_TRUE(traced) << "the lasso's trace does not follow the pointer";
  driver->Xdotool("mousemove " + sx(left) + " " + past);
  // Held there, the view scrolls: the band goes up and out of view.
  const int bandTop = origin.y + 600;
  PkShot scrolled;
  const bool moved = driver->WaitFor(
      [&] {
        scrolled = driver->Grab(main);
        KxPoint now;
        return !PageOrigin(scrolled, &now) || now.y + 600 <= bandTop - 150;
      },
      10000);
  if (!moved) {
    scrolled.SavePng(shots + "/04-not-scrolled.png");
    driver->Xdotool("mouseup 1");
  }
  ASSERT_TRUE(moved) << "the view did not scroll while the lasso was held past its edge";
  // The traced left side shows down the lower half of the view, drawn again
  // after the scroll: a dark line at page x 252 (give or take the pointer's
  // pixels), where the specks leave the page white. (The view goes on
  // scrolling while the button is held: a picture may fall between a
  // scroll's repaint and the trace drawn again after it.)
  const int column = origin.x + left, half = (bandTop + bottom) / 2;
  int drawn = 0;
  driver->WaitFor(
      [&] {
        scrolled = driver->Grab(main);
        drawn = 0;
        for (int y = half; y < bottom - 4; ++y) drawn += scrolled.Dark(column - 3, y, column + 4, y + 1) > 0;
        return drawn > (bottom - 4 - half) * 9 / 10;
      },
      5000);
  scrolled.SavePng(shots + "/04-lasso-scrolled.png");
  EXPECT_GT(drawn, (bottom - 4 - half) * 9 / 10) << "the traced path does not show after the scroll";
  driver->Xdotool("mousemove " + sx((left + right) / 2) + " " + past);
  driver->Xdotool("mousemove " + sx(right) + " " + past);
  driver->Xdotool("mouseup 1");
  const PkShot applied = driver->Settled(main);
  applied.SavePng(shots + "/05-lasso-applied.png");
  ASSERT_NO_FATAL_FAILURE(Save(page));

  int inside = 0, gone = 0, beside = 0, kept = 0;
  // Its bottom lies past the rows that were out of view when the drag began
  // (below 1040), at least as low as 1200; it ends on the page's bottom.
  ASSERT_NO_FATAL_FAILURE(CountSpecks(page, KxRect(left, top, right, 1200), KxRect(left - 10, top - 10, right + 10, 2000),
                                      &inside, &gone, &beside, &kept));
  EXPECT_EQ(gone, inside) << "specks inside the dragged lasso are left (those that scrolled into view too?)";
  EXPECT_EQ(kept, beside) << "specks outside the lasso were taken";
  KillProgram();
}

// A polygon of the dust tool whose pointer hovers by the bottom of the view
// at 100 %: the view scrolls, the placed edges show again in their new
// place, and the polygon closed on its first vertex (now higher on the
// screen) takes the specks it encloses, those that came into view too.
TEST_F(DustRoad, APolygonHoveredByTheViewsEdgeScrollsTheViewAndKeepsItsEdges) {
  const std::string page = docs + "/page/polygon-specks.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintSpecks));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  ASSERT_NO_FATAL_FAILURE(PickDustToolWithTransparent());
  ASSERT_NO_FATAL_FAILURE(ChooseAreaShape(3, "polygon-chosen"));
  KxPoint origin;
  int bottom = 0;
  PkShot actual;
  ASSERT_NO_FATAL_FAILURE(ActualPixels(&actual, &origin, &bottom));
  const PkBox m = Box(main);
  auto sx = [&](int px) { return std::to_string(m.left + origin.x + px); };
  auto sy = [&](int py) { return std::to_string(m.top + origin.y + py); };
  const int left = 252, right = 756, top = 852;
  // Two vertices clicked; each placed edge shows as a line.
  driver->Xdotool("mousemove " + sx(left) + " " + sy(top) + " click 1");
  driver->Xdotool("mousemove " + sx(right) + " " + sy(top) + " click 1");
  const int edgeY = origin.y + top, middle = origin.x + (left + right) / 2;
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Grab(main).Dark(middle - 40, edgeY - 1, middle + 40, edgeY + 2) > 60; },
                              5000))
      << "the placed edge does not show";
  // Hovering 10 pixels above the view's bottom edge, to and fro, scrolls the view.
  const int bandTop = origin.y + 600;
  PkShot scrolled;
  KxPoint now = origin;
  int step = 0;
  const bool moved = driver->WaitFor(
      [&] {
        driver->Xdotool("mousemove " + sx(right + (step++ % 2 ? 4 : 0)) + " " + std::to_string(m.top + bottom - 10));
        scrolled = driver->Grab(main);
        return PageOrigin(scrolled, &now) && now.y <= origin.y - 120;
      },
      10000);
  ASSERT_TRUE(moved) << "hovering by the view's edge did not scroll it while the polygon was open";
  // The view as it stays once the pointer rests (a picture taken in the
  // middle of a scroll's repaint would show the edges not yet drawn again).
  scrolled = driver->Settled(main);
  scrolled.SavePng(shots + "/04-polygon-scrolled.png");
  ASSERT_TRUE(PageOrigin(scrolled, &now)) << "the band of ink went out of view";
  EXPECT_LT(now.y + 600, bandTop);
  // The placed edge, drawn again where its page points now are.
  const int nowEdge = now.y + top;
  EXPECT_GT(scrolled.Dark(middle - 40, nowEdge - 1, middle + 40, nowEdge + 2), 60)
      << "the placed edge is not drawn again after the scroll";
  // Down to rows that were out of view before the scroll (below 1040), across,
  // and closed on the first vertex; away from the view's edge, where the
  // pointer would scroll the view again. Where the page now lies is read
  // once the view is still.
  driver->Xdotool("mousemove --window " + W() + " 600 450");
  const PkShot still = driver->Settled(main);
  ASSERT_TRUE(PageOrigin(still, &now)) << "the band of ink went out of view";
  auto nx = [&](int px) { return std::to_string(m.left + now.x + px); };
  auto ny = [&](int py) { return std::to_string(m.top + now.y + py); };
  const int low = bottom - 40 - now.y;
  ASSERT_GT(low, 1080) << "the view did not scroll far enough to show the lower rows";
  driver->Xdotool("mousemove " + nx(right) + " " + ny(low) + " click 1");
  driver->Xdotool("mousemove " + nx(left) + " " + ny(low) + " click 1");
  driver->Xdotool("mousemove " + nx(left) + " " + ny(top) + " click 1");
  const PkShot applied = driver->Settled(main);
  applied.SavePng(shots + "/05-polygon-applied.png");
  ASSERT_NO_FATAL_FAILURE(Save(page));
  int inside = 0, gone = 0, beside = 0, kept = 0;
  ASSERT_NO_FATAL_FAILURE(CountSpecks(page, KxRect(left, top, right, low),
                                      KxRect(left - 10, top - 10, right + 10, low + 10), &inside, &gone, &beside, &kept));
  EXPECT_GT(inside, 100);
  EXPECT_EQ(gone, inside) << "specks inside the polygon are left";
  EXPECT_EQ(kept, beside) << "specks outside the polygon were taken";
  KillProgram();
}

}  // namespace
