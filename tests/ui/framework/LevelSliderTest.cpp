/*
 * Drives the input and output level strips with mouse and focus messages and checks marker
 * positions, gamma, notifications and pixels. A press selects a marker, moves drag it and the
 * release ends the drag and notifies the parent. The input strip jumps to the pointer on the press
 * and keeps its markers in order, while the output strip waits for a move and lets them cross.
 * Positions are client x values, and the tests set the marker fields directly to start from a
 * known state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PKWLevelInSliderCtrl.h"
#include "PKWLevelOutSliderCtrl.h"
#include "PkColourControlHost.h"

namespace {

struct LevelStripFixture : ::testing::Test {
  PKWLevelInSliderCtrl in;
  PKWLevelOutSliderCtrl out;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{400, 200};
  void SetUp() override {
    // Both strips are 266 pixels wide, so markers run from 5 to 266 - 5 = 261, a span of 256.
    ASSERT_EQ(in.Create(host.hwnd, 110, RECT{10, 10, 276, 30}), 1);
    ASSERT_EQ(out.Create(host.hwnd, 111, RECT{10, 50, 276, 70}), 1);
  }
  template <class Strip>
  static void Send(Strip& s, UINT m, int x) {
    // The height is fixed at 3, inside the strip, because only x varies in these tests.
    SendMessageA(s.GetHandle(), m, 0, PkColourControlHost::At(x, 3));
  }
  // Grey has no position field to reset: it follows from the ends and gamma, and gamma 1.0 puts it
  // midway, at (5 + 261) / 2 = 133.
  void ResetIn() {
    in.blackX = 5;
    in.whiteX = 261;
    in.gamma = 1.0;
  }
};

TEST_F(LevelStripFixture, InputPressChoosesTheNearestMarkerAndMovesIt) {
  EXPECT_EQ(in.blackX, 5);
  EXPECT_EQ(in.whiteX, 261);
  EXPECT_EQ(in.GreyX(), 133);
  struct Case {
    int x, marker;
  };
  // The borders lie halfway between neighbours. 69 is 64 away from both black and grey and goes to
  // black; 197 is 64 away from both grey and white and goes to white. A tie thus goes to the end
  // marker.
  const Case cases[] = {{10, 1}, {69, 1}, {70, 2}, {133, 2}, {196, 2}, {197, 3}, {256, 3}};
  for (const auto& c : cases) {
    ResetIn();
    Send(in, WM_LBUTTONDOWN, c.x);
    EXPECT_EQ(in.dragMarker, c.marker) << c.x;
    EXPECT_EQ(GetCapture(), in.GetHandle());
    EXPECT_EQ(GetFocus(), in.GetHandle());
    // The chosen marker jumps to the pointer at once.
    const int at = c.marker == 1 ? in.blackX : c.marker == 3 ? in.whiteX : in.GreyX();
    // One pixel of tolerance, since grey's position is worked out from gamma and may round.
    EXPECT_NEAR(at, c.x, 1) << c.x;
    Send(in, WM_LBUTTONUP, c.x);
    EXPECT_EQ(in.dragMarker, 0);
  }
}

TEST_F(LevelStripFixture, GreyMarkerSetsGammaAndPushesTheEnds) {
  ResetIn();
  Send(in, WM_LBUTTONDOWN, 133);
  // Gamma falls evenly from 2 at black to 0 at white. At 197 it is 2 * (261 - 197) / 256 = 0.5.
  Send(in, WM_MOUSEMOVE, 261);
  EXPECT_DOUBLE_EQ(in.gamma, 0.0);
  Send(in, WM_MOUSEMOVE, 5);
  EXPECT_DOUBLE_EQ(in.gamma, 2.0);
  Send(in, WM_MOUSEMOVE, 197);
  EXPECT_DOUBLE_EQ(in.gamma, 0.5);
  Send(in, WM_LBUTTONUP, 197);
  // Black dragged past white pushes white along; positions stay inside 5 .. width - 5.
  ResetIn();
  in.whiteX = 150;
  Send(in, WM_LBUTTONDOWN, 5);
  Send(in, WM_MOUSEMOVE, 200);
  EXPECT_EQ(in.blackX, 200);
  EXPECT_EQ(in.whiteX, 200);
  // A pointer far outside the strip is held at 261, for the pushed marker as well.
  Send(in, WM_MOUSEMOVE, 900);
  EXPECT_EQ(in.blackX, 261);
  EXPECT_EQ(in.whiteX, 261);
  Send(in, WM_LBUTTONUP, 900);
  // White dragged below black pulls black along.
  ResetIn();
  Send(in, WM_LBUTTONDOWN, 261);
  Send(in, WM_MOUSEMOVE, -20);
  EXPECT_EQ(in.whiteX, 5);
  EXPECT_EQ(in.blackX, 5);
  Send(in, WM_LBUTTONUP, -20);
}

TEST_F(LevelStripFixture, OutputMarkersMoveOnlyAfterThePressAndMayCross) {
  Send(out, WM_LBUTTONDOWN, 11);  // within 6 of black
  EXPECT_EQ(out.dragMarker, 1);
  EXPECT_EQ(out.blackX, 5);  // no jump on the press
  Send(out, WM_MOUSEMOVE, 100);
  EXPECT_EQ(out.blackX, 100);
  Send(out, WM_LBUTTONUP, 100);
  Send(out, WM_LBUTTONDOWN, 258);
  EXPECT_EQ(out.dragMarker, 3);
  Send(out, WM_MOUSEMOVE, 40);
  EXPECT_EQ(out.whiteX, 40);
  EXPECT_EQ(out.blackX, 100);  // inverted range kept
  Send(out, WM_LBUTTONUP, 40);
  out.blackX = 5;
  out.whiteX = 261;
  // 100 is more than 6 away from both markers. The input strip would have taken the nearest one
  // here.
  Send(out, WM_LBUTTONDOWN, 100);  // between the markers: nothing chosen
  EXPECT_EQ(out.dragMarker, 0);
  Send(out, WM_MOUSEMOVE, 90);
  EXPECT_EQ(out.blackX, 5);
  EXPECT_EQ(out.whiteX, 261);
  Send(out, WM_LBUTTONUP, 90);
}

TEST_F(LevelStripFixture, NotifiesOnReleaseAndOnLostFocusOnly) {
  Send(in, WM_LBUTTONDOWN, 50);
  Send(in, WM_MOUSEMOVE, 60);
  Send(in, WM_MOUSEMOVE, 70);
  EXPECT_TRUE(host.Codes().empty());  // nothing during the drag
  Send(in, WM_LBUTTONUP, 70);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{2}));
  EXPECT_NE(GetCapture(), in.GetHandle());
  host.events.clear();
  Send(out, WM_LBUTTONDOWN, 5);
  Send(out, WM_LBUTTONUP, 5);  // a press without movement
  // One event only: the input strip had the focus from its own press, and the press on the output
  // strip did not make it report a loss.
  ASSERT_EQ(host.Codes(), (std::vector<UINT>{2}));
  EXPECT_EQ(host.events[0].id, 111u);
  EXPECT_EQ(out.blackX, 5);
  host.events.clear();
  SetFocus(in.GetHandle());
  // Now the focus really leaves the input strip, so the event carries its id, 110.
  SetFocus(out.GetHandle());
  ASSERT_EQ(host.Codes(), (std::vector<UINT>{2}));
  EXPECT_EQ(host.events[0].id, 110u);
  SetFocus(host.hwnd);
}

TEST_F(LevelStripFixture, DrawsTriangleMarkersUnderATopLine) {
  PkColourControlHost::Paint(in.GetHandle());
  // Reads the window's pixels as they are; Paint has to come first to fill them.
  auto px = [&](int x, int y) { return PkColourControlHost::Pixel(in.GetHandle(), x, y); };
  EXPECT_EQ(px(60, 0), RGB(0, 0, 0));
  EXPECT_EQ(px(60, 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(px(5, 4), RGB(0, 0, 0));
  EXPECT_EQ(px(133, 4), RGB(127, 127, 127));
  EXPECT_EQ(px(261, 4), RGB(255, 255, 255));
  EXPECT_EQ(px(261, 6), RGB(0, 0, 0));  // the outline of the base
  EXPECT_EQ(px(261, 9), GetSysColor(COLOR_BTNFACE));
  // A drag repaints straight onto the window.
  Send(in, WM_LBUTTONDOWN, 255);
  Send(in, WM_MOUSEMOVE, 200);
  EXPECT_EQ(px(200, 4), RGB(255, 255, 255));
  // The old place shows the face colour again, so the drag erases the marker as well as drawing it
  // anew.
  EXPECT_EQ(px(261, 4), GetSysColor(COLOR_BTNFACE));
  Send(in, WM_LBUTTONUP, 200);
}

}  // namespace
