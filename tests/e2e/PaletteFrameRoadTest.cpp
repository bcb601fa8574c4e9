// The palettes' frame in the running program: a palette dragged by its
// caption snaps to the screen's edge and to another palette; palettes shade
// to their caption bar by the shade button and by a double click; the program
// ended and started again puts them where they were, still shaded, and
// un-shading gives them back their full size, also for a palette the user
// sized himself (the action palette). Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

class PaletteFrameRoad : public PkRoadTest {
protected:
  // The caption bar's height and the frame width of a sizable palette (both
  // palettes walked here have sizing frames).
  static constexpr int kSizableFrame = 4, kSmallCaption = 17;
  static constexpr int kSizableShaded = kSmallCaption + 2 * kSizableFrame;

  // A point on the caption bar, clear of its buttons.
  static void CaptionPoint(const PkBox& b, int frame, int* x, int* y) {
    *x = b.left + frame + 5;  // a narrow palette's caption is mostly buttons
    *y = b.top + frame + kSmallCaption / 2;
  }
  // The middle of the shade button: one small button left of the close box.
  static void ShadeButton(const PkBox& b, int frame, int* x, int* y) {
    const int right = b.Width() - 2 * frame - 16;
    *x = b.left + right - 8;
    *y = b.top + frame + 8;
  }
  void Click(int x, int y) {
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click 1");
    driver->WaitIdle();
  }
  void DoubleClick(int x, int y) {
    driver->Xdotool("mousemove " + N(x) + " " + N(y) + " click --repeat 2 --delay 80 1");
    driver->WaitIdle();
  }
  // Drags the palette by its caption so that its top-left corner goes to (x, y).
  void DragTo(Window w, int frame, int x, int y) {
    const PkBox b = Box(w);
    int gx, gy;
    CaptionPoint(b, frame, &gx, &gy);
    Drag(gx, gy, gx + x - b.left, gy + y - b.top);
  }
};

TEST_F(PaletteFrameRoad, PalettesSnapShadeAndComeBackWhereTheyWere) {
  Start();
  PlaceWindows();
  Screen(1, "placed");
  ExpectNothingCovered();
  const Window tool = driver->WaitShown("UTILITY", "工具", pktest::kWaitMs);
  const Window action = driver->WaitShown("UTILITY", "动作", pktest::kWaitMs);
  ASSERT_NE(tool, 0u) << "no tool palette";
  ASSERT_NE(action, 0u) << "no action palette";
  const PkBox toolFull = Box(tool);

  // Dropped 6 pixels from the screen's left edge: it snaps to the edge.
  DragTo(tool, kSizableFrame, 6, 300);
  PkBox b = Box(tool);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 300);
  EXPECT_EQ(b.Width(), toolFull.Width());
  Screen(2, "tool-at-the-screen-edge");

  // The action palette sized by the user, then the tool palette dropped 6
  // pixels right of it and 4 below its top: it docks to its right edge, tops
  // aligned.
  driver->Xdotool("windowsize " + N((long)action) + " 340 420 windowmove " + N((long)action) + " 300 200");
  driver->WaitIdle();
  const PkBox actionFull = Box(action);
  ASSERT_EQ(actionFull.Width(), 340);
  ASSERT_EQ(actionFull.Height(), 420);
  DragTo(tool, kSizableFrame, actionFull.right + 6, actionFull.top + 4);
  b = Box(tool);
  EXPECT_EQ(b.left, actionFull.right);
  EXPECT_EQ(b.top, actionFull.top);
  Screen(3, "tool-docked-to-action");
  const PkBox toolPlace = Box(tool);

  // The tool palette shades by its shade button, the action palette by a
  // double click on its caption.
  int x, y;
  ShadeButton(toolPlace, kSizableFrame, &x, &y);
  Click(x, y);
  EXPECT_EQ(Box(tool).Height(), kSizableShaded);
  CaptionPoint(actionFull, kSizableFrame, &x, &y);
  DoubleClick(x, y);
  EXPECT_EQ(Box(action).Height(), kSizableShaded);
  EXPECT_EQ(Box(action).Width(), 340);
  Shot(tool, 4, "tool-shaded");
  Screen(5, "both-shaded");

  Exit();
  Start();
  Screen(6, "started-again");
  const Window tool2 = driver->WaitShown("UTILITY", "工具", pktest::kWaitMs);
  const Window action2 = driver->WaitShown("UTILITY", "动作", pktest::kWaitMs);
  ASSERT_NE(tool2, 0u);
  ASSERT_NE(action2, 0u);
  b = Box(tool2);
  EXPECT_EQ(b.left, toolPlace.left);
  EXPECT_EQ(b.top, toolPlace.top);
  EXPECT_EQ(b.Height(), kSizableShaded) << "the tool palette came back unshaded";
  PkBox a = Box(action2);
  EXPECT_EQ(a.left, actionFull.left);
  EXPECT_EQ(a.top, actionFull.top);
  EXPECT_EQ(a.Height(), kSizableShaded) << "the action palette came back unshaded";

  // Un-shaded, both have their full size again.
  ShadeButton(b, kSizableFrame, &x, &y);
  Click(x, y);
  b = Box(tool2);
  EXPECT_EQ(b.Height(), toolFull.Height());
  EXPECT_EQ(b.Width(), toolFull.Width());
  CaptionPoint(a, kSizableFrame, &x, &y);
  DoubleClick(x, y);
  a = Box(action2);
  EXPECT_EQ(a.Width(), 340);
  EXPECT_EQ(a.Height(), 420);
  Screen(7, "unshaded");
  Exit();
}

}  // namespace
