// The editing tools' road through the running program, on a page with two
// boxes outlined in ink. The fill tool picked on the tool palette: a click
// inside the first box fills it with the drawing colour and leaves the
// second box and the page around them alone; Ctrl+Z empties the box again
// and Ctrl+Y fills it once more. The layer move tool: a drag moves the boxes
// by the drag's distance; Ctrl+Z puts them back. The gradation tool: a drag
// shades the page along it; Ctrl+Z takes it away. The line push tool, on a
// page of vector strokes: a drag from a stroke bends it; Ctrl+Z straightens
// it again. The speed line tool, in a copy of the program whose plug-in
// folder holds a filter module of the tool's kind word (the only way its
// button shows): a drag across the boxes draws their ink out into streaks,
// an effect range of 8 mm typed into its option palette streaks a band eight
// times as wide, and Ctrl+Z takes each away. The joint line tool, on a page of two strokes ending 3 pixels apart,
// seen through the zoom tool's rectangle: a rectangle over the ends joins
// them, Ctrl+Z parts them again. Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <filesystem>
#include <string>

#include "FilterRoadSteps.h"
#include "VectorRoadPage.h"

namespace {

class EditToolsRoad : public PkFilterRoadTest {
 protected:
  static void Outline(KxVOffscreen* image, const KxRect& box, int thickness) {
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        const bool edge = x < box.left + thickness || x >= box.right - thickness || y < box.top + thickness ||
                          y >= box.bottom - thickness;
        if (!edge) continue;
        image->MoveCursor(x, y);
        image->Set8BitColor(255);
      }
  }
  // A click on the tool palette's button, then the option palette names the tool.
  void PickTool(int run, int skip, const char* name) {
    int x = 0, y = 0;
    ASSERT_TRUE(ToolButtonPoint(run, skip, &x, &y)) << "no button for " << name;
    driver->Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    driver->WaitIdle();
    ASSERT_TRUE(PkProgramDriver::WaitFor(
        [&] {
          for (Window w : driver->Shown("UTILITY"))
            if (driver->Title(w).find(name) != std::string::npos) return true;
          return false;
        },
        5000))
        << "the option palette does not name " << name;
  }
  KxRect PageBox(int left, int top, int right, int bottom) const {
    return KxRect(shown.left + left * shown.Width() / 1000, shown.top + top * shown.Height() / 1414,
                  shown.left + right * shown.Width() / 1000, shown.top + bottom * shown.Height() / 1414);
  }
  // A copy of the program whose plug-in folder also holds the test filter
  // module of the speed line tool's kind word; the copy runs the build's
  // libraries, plug-ins and factory settings.
  std::string ProgramWithSpeedModule() {
    namespace fs = std::filesystem;
    const fs::path build = PK_BINARY_DIR, copy = fs::path(root) / "speed-program";
    fs::create_directories(copy / "bin");
    fs::create_directories(copy / "PlugIn");
    for (const auto& e : fs::directory_iterator(build / "bin"))
      if (e.path().filename().string().find(".so") != std::string::npos)
        fs::create_symlink(e.path(), copy / "bin" / e.path().filename());
    fs::copy_file(build / "bin/PK_MAX", copy / "bin/PK_MAX");
    fs::create_directory_symlink(build / "Settings", copy / "Settings");
    for (const auto& e : fs::directory_iterator(build / "PlugIn"))
      if (e.is_regular_file()) fs::create_symlink(e.path(), copy / "PlugIn" / e.path().filename());
    fs::copy_file(build / "test_modules/lpi-speed/speed.qfl", copy / "PlugIn/speed.qfl");
    return (copy / "bin/PK_MAX").string();
  }
  // Two strokes on one line, 2 pixels thick (a pen line), whose ends lie 3 pixels
  // apart (x 497 to 500): closer than the joint width of 0.2 mm, 4 pixels
  // at the page's 600 dpi.
  static void PaintStrokeEnds(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 704; y < 706; ++y)
      for (int x = 300; x < 700; ++x) {
        if (x >= 497 && x < 500) continue;
        image->MoveCursor(x, y);
        image->Set8BitColor(255);
      }
  }
  static bool IsDark(const PkShot& shot, int x, int y) {
    const uint32_t p = shot.At(x, y);
    return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) < 3 * 128;
  }
  // The joint line step: the stroke-ends page opened at 25 %, where the gap
  // is under one screen pixel; the zoom tool's rectangle round it fills the
  // view, where the gap is found as the light run between the two dark ones;
  // then the joint line tool with its options as they come is dragged over
  // both ends. *zoomed and *joined are the main window before and after the
  // join, *gap the gap's box on the strokes' rows; `shown` becomes the part
  // of the view round the gap.
  void JoinUnderZoom(PkShot* zoomed, PkShot* joined, KxRect* gap) {
    const std::string page = docs + "/page/stroke-ends.qpg";
    ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintStrokeEnds));
    ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
    const PkBox m = Box(main);
    auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
    auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
    // ---- The zoom tool (its key), a rectangle round the gap.
    bool zoom = false;
    for (int i = 0; i < 4 && !zoom; ++i) {
      driver->Xdotool("mousemove --window " + W() + " 600 500");
      driver->Keys("slash");
      driver->WaitIdle();
      for (Window w : driver->Shown("UTILITY")) zoom = zoom || driver->Title(w).find("缩放") != std::string::npos;
    }
    ASSERT_TRUE(zoom) << "the zoom tool's key did not choose it";
    Drag(screenX(440), screenY(640), screenX(560), screenY(770), 6);
    driver->Xdotool("mousemove --window " + W() + " 600 10");
    driver->WaitIdle();
    *zoomed = driver->Settled(main);
    zoomed->SavePng(shots + "/01-zoomed.png");
    // The row through the strokes: the one with the most dark pixels.
    // The view lies below the page window's bars and inside its frame and scroll bar.
    const int viewLeft = 16, viewTop = 140, viewRight = zoomed->width - 16, viewBottom = zoomed->height - 120;
    int row = -1, rowDark = 0;
    for (int y = viewTop; y < viewBottom; y += 2) {
      const int d = zoomed->Dark(viewLeft, y, viewRight, y + 1);
      if (d > rowDark) row = y, rowDark = d;
    }
    ASSERT_GT(rowDark, 200) << "no strokes in the zoomed view (01-zoomed.png)";
    int gapLeft = -1, gapRight = -1;
    for (int x = viewLeft + 1; x < viewRight; ++x) {
      if (gapLeft < 0 && IsDark(*zoomed, x - 1, row) && !IsDark(*zoomed, x, row)) gapLeft = x;
      else if (gapLeft >= 0 && IsDark(*zoomed, x, row)) {
        gapRight = x;
        break;
      }
    }
    ASSERT_GT(gapRight, gapLeft) << "no gap between the strokes on row " << row << " (01-zoomed.png)";
    // 3 page pixels of gap: the zoom is (gapRight - gapLeft) / 3 screen pixels per page pixel.
    ASSERT_GE(gapRight - gapLeft, 6) << "the view was not zoomed in (01-zoomed.png)";
    int top = row, bottom = row;
    while (top > viewTop && IsDark(*zoomed, gapLeft - 2, top - 1)) --top;
    while (bottom < viewBottom && IsDark(*zoomed, gapLeft - 2, bottom + 1)) ++bottom;
    *gap = KxRect(gapLeft + 1, top, gapRight - 1, bottom + 1);
    // The pictures compare the zoomed part round the gap.
    const int margin = std::max(40, gapRight - gapLeft);
    shown = KxRect(std::max(viewLeft, gapLeft - 4 * margin), std::max(viewTop, top - margin),
                   std::min(viewRight, gapRight + 4 * margin), std::min(viewBottom, bottom + margin));
    EXPECT_EQ(zoomed->Dark(gap->left, gap->top, gap->right, gap->bottom), 0);

    // ---- The joint line tool over both ends.
    // ... | framecut rulercut text jointline colorpick | ...
    ASSERT_NO_FATAL_FAILURE(PickTool(3, 3, "线连接"));
    Drag(m.left + gapLeft - margin, m.top + top - margin / 2, m.left + gapRight + margin, m.top + bottom + margin / 2, 6);
    driver->Xdotool("mousemove --window " + W() + " 600 10");
    driver->WaitIdle();
    // Joined: every column of the gap holds ink on the strokes' rows.
    auto bridged = [&](const PkShot& shot) {
      for (int x = gap->left; x < gap->right; ++x)
        if (shot.Dark(x, gap->top, x + 1, gap->bottom) == 0) return false;
      return true;
    };
    *joined = driver->Settled(main);
    driver->WaitFor(
        [&] {
          if (bridged(*joined)) return true;
          *joined = driver->Settled(main);
          return false;
        },
        10000);
    joined->SavePng(shots + "/02-joined.png");
    EXPECT_TRUE(bridged(*joined)) << "the gap was not closed (02-joined.png)";
  }
  static void PaintBoxes(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    Outline(image, KxRect(150, 300, 450, 700), 8);
    Outline(image, KxRect(550, 300, 850, 700), 8);
  }
};

TEST_F(EditToolsRoad, AClickInsideABoxFillsItAloneAndUndoEmptiesIt) {
  const std::string page = docs + "/page/boxes.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBoxes));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "boxes-page");
  // ... | (shapeLine) (shapeRect) pen pencil magic eraser fill airbrush ... | ...
  ASSERT_NO_FATAL_FAILURE(PickTool(2, 6, "油漆桶"));
  const PkBox m = Box(main);
  driver->Xdotool("mousemove " + std::to_string(m.left + shown.left + 300 * shown.Width() / 1000) + " " +
                  std::to_string(m.top + shown.top + 500 * shown.Height() / 1414) + " click 1");
  driver->Xdotool("mousemove --window " + W() + " 200 700");
  driver->WaitIdle();
  const PkShot filled = ShotWhen(2, "box-filled", original, false);
  const KxRect inside = PageBox(170, 320, 430, 680), other = PageBox(540, 290, 860, 710);
  const KxRect above = PageBox(0, 0, 1000, 290), below = PageBox(0, 710, 1000, 1414);
  EXPECT_GT(filled.Dark(inside.left, inside.top, inside.right, inside.bottom),
            inside.Width() * inside.Height() * 9 / 10)
      << "the box was not filled";
  for (const KxRect& r : {other, above, below})
    EXPECT_EQ(filled.Differing(original, r.left, r.top, r.right, r.bottom), 0) << "the fill ran out of the box";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "fill-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not empty the box";
  driver->Keys("ctrl+y");
  const PkShot redone = ShotWhen(4, "fill-redone", filled, true);
  EXPECT_EQ(redone.Differing(filled, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Y did not fill the box again";
  KillProgram();
}

// The drag grows the layer's canvas; the boxes, screened from the layer's own
// grey image, show where they were moved to, and back after Ctrl+Z.
TEST_F(EditToolsRoad, TheLayerMoveToolMovesTheBoxesByTheDrag) {
  const std::string page = docs + "/page/boxes-move.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBoxes));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "boxes-page");
  // ... | (selectRect selectEllipse) (selectLasso selectPolyline) selectMagicwand layermove ... | ...
  ASSERT_NO_FATAL_FAILURE(PickTool(1, 3, "移动图层"));
  const PkBox m = Box(main);
  auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
  auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
  // 100 page pixels right and 400 down: the boxes end at y 700 to 1100.
  Drag(screenX(500), screenY(500), screenX(600), screenY(900), 10);
  driver->Xdotool("mousemove --window " + W() + " 200 700");
  driver->WaitIdle();
  const PkShot moved = ShotWhen(2, "boxes-moved", original, false);
  const KxRect oldTop = PageBox(160, 290, 860, 320), newBottom = PageBox(250, 1085, 960, 1110);
  EXPECT_LT(moved.Dark(oldTop.left, oldTop.top, oldTop.right, oldTop.bottom),
            original.Dark(oldTop.left, oldTop.top, oldTop.right, oldTop.bottom) / 4)
      << "the boxes' top edges stayed";
  EXPECT_GT(moved.Dark(newBottom.left, newBottom.top, newBottom.right, newBottom.bottom), newBottom.Width() / 2)
      << "no bottom edges where the boxes were moved to";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "move-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not put the boxes back";
  KillProgram();
}

// The gradation tool with its options as they come ("draw on the selected
// layer" on): a drag across the page lays the gradation into the ink layer,
// dark where the drag started and fading to the paper at its end; Ctrl+Z
// takes it away again.
TEST_F(EditToolsRoad, TheGradationToolShadesThePageAlongTheDrag) {
  const std::string page = docs + "/page/boxes-gradation.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBoxes));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "boxes-page");
  // ... | (shapeLine) (shapeRect) pen pencil magic eraser fill airbrush gradation ... | ...
  ASSERT_NO_FATAL_FAILURE(PickTool(2, 8, "渐变工具"));
  const PkBox m = Box(main);
  auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
  auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
  Drag(screenX(100), screenY(1000), screenX(900), screenY(1000), 8);
  driver->Xdotool("mousemove --window " + W() + " 200 700");
  driver->WaitIdle();
  const PkShot shaded = ShotWhen(2, "gradation", original, false);
  // Below the boxes: the first seventh of the drag is nearly full ink, its
  // middle half grey, its last sixth nearly paper.
  const KxRect start = PageBox(110, 750, 220, 1300), middle = PageBox(440, 750, 560, 1300),
               end = PageBox(770, 750, 880, 1300);
  auto darkShare = [&](const KxRect& r) {
    return double(shaded.Dark(r.left, r.top, r.right, r.bottom)) / (double(r.Width()) * r.Height());
  };
  EXPECT_GT(darkShare(start), 0.9) << "not dark where the drag started";
  EXPECT_GT(darkShare(middle), 0.2) << "no grey in the middle";
  EXPECT_LT(darkShare(middle), 0.8) << "no grey in the middle";
  EXPECT_LT(darkShare(end), 0.05) << "still dark where the drag ended";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "gradation-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not take the gradation away";
  KillProgram();
}

// The push tool with its options as they come: the press grabs the stroke
// down the page at x 200, the drag pulls it 130 pixels to the right where
// nothing was drawn; Ctrl+Z puts the straight stroke back.
TEST_F(EditToolsRoad, TheLinePushToolBendsAStrokeAndUndoStraightensIt) {
  const std::string page = docs + "/page/strokes-push.qpg";
  ASSERT_TRUE(SaveVectorStrokesPage(page, 1000, 1414));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "strokes");
  // ... | imagesmooth dust | lineVolume linePush lineSmooth | ...
  ASSERT_NO_FATAL_FAILURE(PickTool(5, 1, "线抓"));
  const PkBox m = Box(main);
  auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
  auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
  Drag(screenX(200), screenY(500), screenX(330), screenY(500), 8);
  // Off the view: the tool's outline follows the pointer over it.
  driver->Xdotool("mousemove --window " + W() + " 600 10");
  driver->WaitIdle();
  // The bend changes fewer pixels than a filter: it is waited for where it goes.
  const KxRect right = PageBox(250, 430, 320, 570);
  EXPECT_EQ(original.Dark(right.left, right.top, right.right, right.bottom), 0);
  PkShot pushed = driver->Settled(main);
  driver->WaitFor(
      [&] {
        if (pushed.Dark(right.left, right.top, right.right, right.bottom) > 3) return true;
        pushed = driver->Settled(main);
        return false;
      },
      10000);
  pushed.SavePng(shots + "/02-stroke-pushed.png");
  EXPECT_GT(pushed.Dark(right.left, right.top, right.right, right.bottom), 3)
      << "the stroke was not pulled to the right (02-stroke-pushed.png)";
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "push-undone", original, true);
  EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not straighten the stroke";
  KillProgram();
}

// The speed line tool's button follows the dust's. With its options as they
// come, a drag from right to left across the boxes draws the ink under its
// 1 mm wide path out into streaks; Ctrl+Z takes them away. The same drag
// with an effect range of 8 mm, typed into the option palette, streaks a
// band eight times as wide.
TEST_F(EditToolsRoad, TheSpeedLineToolDrawsStreaksAsWideAsItsOptionAndUndoTakesThemAway) {
  driver->SetProgram(ProgramWithSpeedModule());
  const std::string page = docs + "/page/boxes-speed.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBoxes));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "boxes-page");
  // ... | imagesmooth dust speed | lineVolume linePush lineSmooth | ...
  ASSERT_NO_FATAL_FAILURE(PickTool(4, 2, "速度线化"));
  const PkBox m = Box(main);
  auto screenX = [&](int px) { return m.left + shown.left + px * shown.Width() / 1000; };
  auto screenY = [&](int py) { return m.top + shown.top + py * shown.Height() / 1414; };
  // One drag and its undo; the pixels of the page that the streaks changed.
  auto streakAndUndo = [&](int step, const char* name) {
    Drag(screenX(900), screenY(500), screenX(100), screenY(500), 10);
    driver->Xdotool("mousemove --window " + W() + " 600 10");
    driver->WaitIdle();
    PkShot streaked = driver->Settled(main);
    driver->WaitFor(
        [&] {
          if (streaked.Differing(original, shown.left, shown.top, shown.right, shown.bottom) > 20) return true;
          streaked = driver->Settled(main);
          return false;
        },
        10000);
    char file[64];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    streaked.SavePng(shots + file);
    const int changed = streaked.Differing(original, shown.left, shown.top, shown.right, shown.bottom);
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step + 1, (std::string(name) + "-undone").c_str(), original, true);
    EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not take the streaks away (" << name << ")";
    return changed;
  };
  const int narrow = streakAndUndo(2, "streaks-1mm");
  EXPECT_GT(narrow, 20) << "the speed line tool drew nothing (02-streaks-1mm.png)";
  // The effect range's edit, the first of the option palette's speed view.
  const Window option = Palette("速度线化");
  ASSERT_NE(option, 0u);
  const PkBox o = Box(option);
  driver->Xdotool("mousemove " + std::to_string(o.left + 106) + " " + std::to_string(o.top + 113) + " click 1");
  driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
  driver->Xdotool("type --delay 40 -- 8");
  driver->Keys("Return");
  driver->WaitIdle();
  Shot(option, 4, "effect-range-8mm");
  const int wide = streakAndUndo(5, "streaks-8mm");
  EXPECT_GT(wide, 3 * narrow) << "an effect range of 8 mm streaked no wider than 1 mm (05-streaks-8mm.png)";
  KillProgram();
}

// The joint line tool bridges the gap between two pen strokes 3 pixels
// apart (under its default joint width of 0.2 mm); Ctrl+Z parts them again.
TEST_F(EditToolsRoad, TheJointLineToolJoinsTwoStrokeEndsAndUndoPartsThem) {
  PkShot zoomed, joined;
  KxRect gap;
  ASSERT_NO_FATAL_FAILURE(JoinUnderZoom(&zoomed, &joined, &gap));
  driver->Keys("ctrl+z");
  const PkShot undone = ShotWhen(3, "join-undone", zoomed, true);
  EXPECT_EQ(undone.Differing(zoomed, shown.left, shown.top, shown.right, shown.bottom), 0)
      << "Ctrl+Z did not part the strokes again";
  KillProgram();
}

// After the join the view, zoomed to 495.5 %, still shows the strokes beside
// the area it drew again: no column of them turns to paper along its edges.
TEST_F(EditToolsRoad, TheStrokesBesideAJoinStayInkedOnScreen) {
  PkShot zoomed, joined;
  KxRect gap;
  ASSERT_NO_FATAL_FAILURE(JoinUnderZoom(&zoomed, &joined, &gap));
  std::string seams;
  int lost = 0;
  for (int x = shown.left; x < shown.right; ++x) {
    if (x >= gap.left && x < gap.right) continue;
    const bool was = zoomed.Dark(x, gap.top, x + 1, gap.bottom) > 0, is = joined.Dark(x, gap.top, x + 1, gap.bottom) > 0;
    if (was && !is) ++lost, seams += " " + std::to_string(x);
  }
  EXPECT_EQ(lost, 0) << "stroke columns shown as paper after the join (02-joined.png):" << seams;
  KillProgram();
}

}  // namespace
