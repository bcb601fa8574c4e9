// The four-plane view in the running program: on the 3D page of a new 3D layer with a
// model, the object page's four-plane button opens the view over the program. A right
// drag in the top pane moves the camera; Cancel leaves the page as it was. Opened again,
// the camera is moved, the model turned by a handle in the top pane, the turn undone and
// redone in the view, and OK: the page shows the new camera and the turned model, and
// one click of the page's Undo takes both back (Redo brings them again).
// Pictures in build/e2e/<test>/.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ThreeDPageRoadSteps.h"

namespace {

const char kViewTitle[] = "4面图";

class FourPlaneRoad : public ThreeDPageRoad {
protected:
  enum { kFourPlaneButton = 93, kPageUndoButton = 67, kPageRedoButton = 80 };
  static constexpr DWORD kViewStyle =
      DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;

  // The view's picture as the screen shows it, once settled, kept as NN-name.png: windows
  // over it (a button's hint) are in it as a person sees them. (A window's own picture
  // leaves what another window covers undefined: the X server gives it black.)
  PkShot ShotAsSeen(Window view, int step, const char* name) {
    const PkShot own = driver->Settled(view);
    int x, y, w, h;
    driver->Geometry(view, &x, &y, &w, &h);
    const PkShot screen = driver->Grab(DefaultRootWindow(driver->GetDisplay()));
    PkShot shot;
    shot.width = own.width;
    shot.height = own.height;
    shot.pixels.resize(size_t(shot.width) * shot.height);
    for (int sy = 0; sy < shot.height; ++sy)
      for (int sx = 0; sx < shot.width; ++sx) {
        const int px = x + sx, py = y + sy;
        const bool onScreen = px >= 0 && py >= 0 && px < screen.width && py < screen.height;
        shot.pixels[size_t(sy) * shot.width + sx] = onScreen ? screen.At(px, py) : own.At(sx, sy);
      }
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    EXPECT_TRUE(shot.SavePng(shots + file)) << shots + file;
    return shot;
  }
  // The view opened from the object page's button.
  Window OpenView(Window property) {
    ClickToolButton(property, kFourPlaneButton);
    const Window view = WaitDialog(15000, kViewTitle);
    if (view) driver->WaitIdle();
    return view;
  }
  // A screen point of the view's client area, in pixels.
  POINT ViewPoint(Window view, int x, int y) {
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, kViewStyle, FALSE, 0);
    int wx, wy, ww, wh;
    driver->Geometry(view, &wx, &wy, &ww, &wh);
    return POINT{wx - frame.left + x, wy - frame.top + y};
  }
  // A point of the view's client area in its dialog units (the centre of a 12 x 12 button
  // at x, y).
  void ClickViewUnits(Window view, int x, int y) {
    const POINT p = ViewPoint(view, X(x), Y(y));
    driver->Xdotool("mousemove " + N(p.x) + " " + N(p.y) + " click 1");
    driver->WaitIdle();
  }
  // The panes' window: 170, 30 in the client area with a 2-pixel sunken edge; the top
  // pane is its upper left quarter.
  POINT PanePoint(Window view, int x, int y) { return ViewPoint(view, 170 + 2 + x, 30 + 2 + y); }
  // The rectangle of the top pane in a picture of the view.
  KxRect TopPaneInShot(Window view) {
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, kViewStyle, FALSE, 0);
    const int x = -frame.left + 172, y = -frame.top + 32;
    return KxRect(x, y, x + kSplitX, y + kSplitY);
  }
  // The perspective pane (the upper right quarter, scroll bars left out).
  KxRect PerspectivePaneInShot() {
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, kViewStyle, FALSE, 0);
    const int x = -frame.left + 172, y = -frame.top + 32;
    return KxRect(x + kSplitX + 1, y, x + 763 - 4 - 20, y + kSplitY - 20);
  }
  // The side pane (the lower right quarter) in a picture of the view.
  KxRect SidePaneInShot() {
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, kViewStyle, FALSE, 0);
    const int x = -frame.left + 172, y = -frame.top + 32;
    return KxRect(x + kSplitX + 1, y + kSplitY + 1, x + 763 - 4, y + 650 - 4);
  }
  void RightDrag(int x0, int y0, int x1, int y1, int steps = 10) {
    driver->Xdotool("mousemove " + N(x0) + " " + N(y0) + " mousedown 3");
    driver->WaitIdle();
    for (int i = 1; i <= steps; ++i) {
      driver->Xdotool("mousemove " + N(x0 + (x1 - x0) * i / steps) + " " + N(y0 + (y1 - y0) * i / steps));
      driver->WaitIdle();
    }
    driver->WaitIdle();
    driver->Xdotool("mouseup 3");
    driver->WaitIdle();
  }
  // The camera moved by a right drag in the top pane, away from the model.
  void MoveCameraInTopPane(Window view) {
    const POINT a = PanePoint(view, 60, 60), b = PanePoint(view, 120, 100);
    RightDrag(a.x, a.y, b.x, b.y);
  }
  // The pixels of one colour in a rectangle of a picture: how many, and their centre.
  struct Spot {
    int n = 0;
    int x = 0, y = 0;
    double Distance(const Spot& o) const { return std::hypot(double(x - o.x), double(y - o.y)); }
  };
  static Spot Find(const PkShot& shot, const KxRect& r, uint32_t rgb) {
    Spot s;
    long sx = 0, sy = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(shot.height, int(r.bottom)); ++y)
      for (int x = std::max(0, int(r.left)); x < std::min(shot.width, int(r.right)); ++x)
        if ((shot.At(x, y) & 0xFFFFFF) == rgb) ++s.n, sx += x, sy += y;
    if (s.n) s.x = int(sx / s.n), s.y = int(sy / s.n);
    return s;
  }
  // A point of a picture of the view on the screen.
  POINT ShotToScreen(Window view, int x, int y) {
    int wx, wy, ww, wh;
    driver->Geometry(view, &wx, &wy, &ww, &wh);
    return POINT{wx + x, wy + y};
  }
  // The orthographic panes' colours: object lines, a chosen object's lines, the X handle.
  static constexpr uint32_t kObjectLines = 0x2E3192, kSelectedLines = 0xFF00FF, kHandleX = 0x00FF00;

  int PageDiffers(const PkShot& a, const PkShot& b, const KxRect& page) {
    return a.Differing(b, page.left, page.top, page.right, page.bottom);
  }

  // The default split: half of the panes' client area (763 x 650 less the edges).
  static constexpr int kSplitX = (763 - 4) / 2, kSplitY = (650 - 4) / 2;
};

TEST_F(FourPlaneRoad, CameraAndHandleTurnComeBackAsOneUndoStepAndCancelChangesNothing) {
  KxRect page;
  Window property = 0;
  PkShot withModel;
  ASSERT_NO_FATAL_FAILURE(OpenThreeDPageWithModel(&page, &property, &withModel));

  // Cancel: the camera moved in the view, the page stays as it was.
  Window view = OpenView(property);
  if (!view) Shot(property, 6, "no-view");
  ASSERT_NE(view, 0u) << "the four-plane button opened no view (06-no-view.png)";
  const PkShot opened = ShotAsSeen(view, 6, "view");
  // The perspective pane shows the page at the view's own first magnification (100 %).
  EXPECT_GT(Find(opened, PerspectivePaneInShot(), 0xFFFFFF).n, 20000) << "no page in the perspective pane (06-view.png)";
  MoveCameraInTopPane(view);
  const PkShot moved = ShotAsSeen(view, 7, "camera-moved");
  const KxRect top = TopPaneInShot(view);
  EXPECT_GT(moved.Differing(opened, 0, 0, opened.width, opened.height), 200)
      << "the right drag in the top pane moved no camera (07-camera-moved.png)";
  ClickViewUnits(view, 58 + 24, 293 + 6);  // Cancel
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG", kViewTitle).empty(); }, 10000))
      << "Cancel did not close the view";
  driver->WaitIdle();
  const PkShot cancelled = Shot(8, "cancelled");
  EXPECT_LT(PageDiffers(cancelled, withModel, page), 50) << "Cancel changed the page (08-cancelled.png)";

  // OK: camera moved, the model turned by its handle, undo and redo in the view.
  view = OpenView(property);
  ASSERT_NE(view, 0u) << "the view did not open a second time";
  ShotAsSeen(view, 9, "view-again");
  MoveCameraInTopPane(view);
  const PkShot cameraMoved = ShotAsSeen(view, 10, "camera-moved-again");
  EXPECT_GT(cameraMoved.Differing(opened, 0, 0, opened.width, opened.height), 200);
  ClickViewUnits(view, 146 + 6, 1 + 6);  // the rotate mode
  PkShot before = ShotAsSeen(view, 11, "rotate-mode");
  if (!Find(before, top, kSelectedLines).n) {
    // The model chosen by a click on it in the top pane.
    const Spot model = Find(before, top, kObjectLines);
    ASSERT_GT(model.n, 20) << "the model does not show in the top pane (11-rotate-mode.png)";
    const POINT p = ShotToScreen(view, model.x, model.y);
    driver->Xdotool("mousemove " + N(p.x) + " " + N(p.y) + " click 1");
    driver->WaitIdle();
    before = ShotAsSeen(view, 12, "model-chosen");
  }
  ASSERT_GT(Find(before, top, kSelectedLines).n, 20) << "the model is not chosen (12-model-chosen.png)";
  // Its X handle (green) grabbed halfway and dragged across: the model turns.
  const Spot handle = Find(before, top, kHandleX);
  ASSERT_GT(handle.n, 20) << "no X handle in the top pane (12-model-chosen.png)";
  const POINT grab = ShotToScreen(view, handle.x, handle.y);
  Drag(grab.x, grab.y, grab.x + 10, grab.y + 60, 10);
  driver->WaitIdle();
  const PkShot turned = ShotAsSeen(view, 13, "turned");
  const int turn = turned.Differing(before, 0, 0, before.width, before.height);
  EXPECT_GT(turn, 200) << "dragging the handle did not turn the model (13-turned.png)";
  // The side pane shows the turn best (the top pane's corner may hold a button's hint).
  const KxRect side = SidePaneInShot();
  const int turnSide = turned.Differing(before, side.left, side.top, side.right, side.bottom);
  EXPECT_GT(turnSide, 100) << "the side pane shows no turn (13-turned.png)";
  ClickViewUnits(view, 177 + 6, 1 + 6);  // undo in the view
  const PkShot viewUndone = ShotAsSeen(view, 14, "view-undo");
  EXPECT_LT(viewUndone.Differing(before, side.left, side.top, side.right, side.bottom), turnSide / 5)
      << "the view's undo did not turn the model back (14-view-undo.png)";
  ClickViewUnits(view, 190 + 6, 1 + 6);  // redo in the view
  const PkShot viewRedone = ShotAsSeen(view, 15, "view-redo");
  EXPECT_LT(viewRedone.Differing(turned, side.left, side.top, side.right, side.bottom), turnSide / 5)
      << "the view's redo did not turn the model again (15-view-redo.png)";
  // The pointer resting on the undo button shows its hint, painted over the
  // top pane. The hint's window maps before it paints and goes again after a
  // while: its place and picture are read until it shows painted, and should
  // it go first (a slow machine), the pointer leaves the button and comes back.
  const POINT undoButton = ViewPoint(view, X(177 + 6), Y(1 + 6));
  const COLORREF info = GetSysColor(COLOR_INFOBK);
  const uint32_t infoRgb = uint32_t(GetRValue(info)) << 16 | uint32_t(GetGValue(info)) << 8 | GetBValue(info);
  PkShot hinted;
  KxRect tipInShot;
  int hintPainted = 0, hintArea = 0;
  bool painted = false, hinting = false;
  for (int attempt = 0; attempt < 5 && !painted; ++attempt) {
    if (attempt > 0) {
      PointAtMain();
      driver->WaitIdle();
    }
    driver->Xdotool("mousemove " + N(undoButton.x + 2) + " " + N(undoButton.y + 1));
    const Window hint = driver->WaitShown("TOOLTIP", nullptr, pktest::kWaitMs);
    if (!hint) break;
    hinting = true;
    driver->WaitIdle();
    driver->WaitFor(
        [&] {
          const std::vector<Window> tips = driver->Shown("TOOLTIP");
          if (std::find(tips.begin(), tips.end(), hint) == tips.end()) return true;  // gone
          int hx, hy, hw, hh, vx, vy, vw, vh;
          driver->Geometry(hint, &hx, &hy, &hw, &hh);
          driver->Geometry(view, &vx, &vy, &vw, &vh);
          tipInShot = KxRect(hx - vx, hy - vy, hx - vx + hw, hy - vy + hh);
          hinted = ShotAsSeen(view, 16, "hint");
          hintPainted = Find(hinted, tipInShot, infoRgb).n;
          hintArea = hw * hh;
          return painted = hintPainted > hintArea / 2;
        },
        pktest::kWaitMs);
  }
  ASSERT_TRUE(hinting) << "no hint for the undo button";
  EXPECT_TRUE(painted) << "the hint is not painted (16-hint.png): " << hintPainted << " of " << hintArea << " pixels";
  EXPECT_GT(hinted.Dark(tipInShot.left + 3, tipInShot.top + 3, tipInShot.right - 3, tipInShot.bottom - 3), 10)
      << "the hint shows no text (16-hint.png)";
  ClickViewUnits(view, 6 + 24, 293 + 6);  // OK
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Shown("DIALOG", kViewTitle).empty(); }, 10000))
      << "OK did not close the view";
  driver->WaitIdle();
  const PkShot applied = Shot(17, "applied");
  const int changed = PageDiffers(applied, withModel, page);
  EXPECT_GT(changed, 300) << "OK brought no change to the page (17-applied.png)";

  // One click of the page's Undo: the page as before the view; Redo: as after it.
  ClickToolButton(property, kPageUndoButton);
  driver->WaitIdle();
  const PkShot undone = Shot(18, "page-undo");
  EXPECT_LT(PageDiffers(undone, withModel, page), changed / 20 + 50)
      << "one Undo did not take the view's changes back (18-page-undo.png)";
  ClickToolButton(property, kPageRedoButton);
  driver->WaitIdle();
  const PkShot redone = Shot(19, "page-redo");
  EXPECT_LT(PageDiffers(redone, applied, page), changed / 20 + 50) << "Redo did not bring them again (19-page-redo.png)";
  Screen(20, "screen");
  KillProgram();
}

}  // namespace
