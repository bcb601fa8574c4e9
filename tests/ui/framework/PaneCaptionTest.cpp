/*
 * Exercises a pane's caption bar and its close button against real windows: a popup as the palette
 * and a child window as the pane. The fixture attaches the pane to the caption, and the tests call
 * the caption's handlers directly with points in the palette's client coordinates. Results are
 * read back from the caption's state, the palette's message queue, the pane's visibility and
 * pixels of an off-screen canvas.
 */
#include <gtest/gtest.h>

#include "PKWPaneCaption.h"
#include "PkGdiCanvas.h"
#include "win32/gdi_user.h"
#include "win32/user.h"

namespace {

// Empties the thread's queue without blocking, so input left by an earlier test cannot reach the
// next one.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

struct PaneCaptionFixture : ::testing::Test {
  // Must be declared before the pane: members initialise in declaration order and the pane needs
  // its parent's handle.
  HWND palette = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, 0);
  HWND pane = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 40, 150, 100, palette, 0, 0, 0);
  PKWPaneCaption caption;
  void SetUp() override {
    // The left button has to be up before a click is simulated, since its state outlives a single
    // test.
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump();
    caption.m_pane.Attach(pane);
    caption.m_title = "Tones";
  }
  // Destroying the palette also destroys the pane, its child.
  void TearDown() override { DestroyWindow(palette); }
  // A click whose release comes at `release` (client coordinates of the palette).
  void Click(POINT press, POINT release) {
    POINT s = release;
    ClientToScreen(palette, &s);
    SetCursorPos(s.x, s.y);
    // Only the press is passed in; the release point is conveyed by the cursor, which therefore
    // has to be placed first.
    caption.OnClick(press);
  }
  bool CommandPosted(UINT id) {
    MSG m;
    // Removes every queued command rather than stopping at the first match, so one case's message
    // is not counted in the next.
    bool found = false;
    while (PeekMessageA(&m, palette, WM_COMMAND, WM_COMMAND, PM_REMOVE)) found |= LOWORD(m.wParam) == id;
    return found;
  }
};

TEST_F(PaneCaptionFixture, GeometryFollowsThePane) {
  RECT c, b;
  caption.GetCaptionRect(&c);
  caption.GetButtonRect(&b);
  EXPECT_EQ(c.left, 10);
  // The pane spans x 10 to 160 and starts at y 40, so the caption begins 20 above it and ends 1
  // above it. The 14 x 14 button sits 4 in from the right (160 - 4 = 156) and 2 below the
  // caption's top.
  EXPECT_EQ(c.top, 20);
  EXPECT_EQ(c.right, 160);
  EXPECT_EQ(c.bottom, 39);
  EXPECT_EQ(b.left, 142);
  EXPECT_EQ(b.top, 22);
  EXPECT_EQ(b.right, 156);
  EXPECT_EQ(b.bottom, 36);
  ShowWindow(pane, SW_HIDE);
  caption.GetCaptionRect(&c);
  EXPECT_TRUE(IsRectEmpty(&c));
}

TEST_F(PaneCaptionFixture, ClickOnTheButton) {
  POINT in{148, 28}, out{60, 28};
  struct Case {
    int command;
    POINT release;
    bool posts, hides;
  } cases[] = {
      {901, in, true, false},
      {901, out, false, false},  // released outside: nothing
      {0, in, false, true},      // no command: the pane is hidden
      {0, out, false, false},
  };
  for (const Case& k : cases) {
    // A case with command 0 may have hidden the pane, so each one starts by showing it again.
    ShowWindow(pane, SW_SHOW);
    caption.m_nCommandId = k.command;
    Click(in, k.release);
    EXPECT_EQ(caption.m_nState, PKWPaneCaption::kNormal);
    EXPECT_EQ(CommandPosted(901), k.posts) << k.command << " " << k.release.x;
    EXPECT_EQ(!IsWindowVisible(pane), k.hides) << k.command << " " << k.release.x;
  }
  // A press beside the button, or on a hidden pane's caption, does nothing.
  caption.m_nCommandId = 901;
  ShowWindow(pane, SW_SHOW);
  Click(POINT{100, 28}, in);
  EXPECT_FALSE(CommandPosted(901));
  ShowWindow(pane, SW_HIDE);
  Click(in, in);
  EXPECT_FALSE(CommandPosted(901));
}

TEST_F(PaneCaptionFixture, HoverFollowsTheMouse) {
  caption.OnMouseMove(POINT{148, 28});
  EXPECT_EQ(caption.m_nState, PKWPaneCaption::kHover);
  caption.OnMouseMove(POINT{149, 29});
  EXPECT_EQ(caption.m_nState, PKWPaneCaption::kHover);
  caption.OnMouseMove(POINT{30, 28});
  EXPECT_EQ(caption.m_nState, PKWPaneCaption::kNormal);
  caption.OnMouseMove(POINT{148, 28});
  caption.OnMouseLeave();
  EXPECT_EQ(caption.m_nState, PKWPaneCaption::kNormal);
  // The lit state is set by hand so that the move must actively clear it once the pane is hidden,
  // even over the button's former place.
  caption.m_nState = PKWPaneCaption::kHover;
  ShowWindow(pane, SW_HIDE);
  caption.OnMouseMove(POINT{148, 28});
  EXPECT_EQ(caption.m_nState, PKWPaneCaption::kNormal);
}

TEST_F(PaneCaptionFixture, DrawsADarkerCaptionWithItsButton) {
  COLORREF face = GetSysColor(COLOR_BTNFACE), bar = caption.GetCaptionColor();
  EXPECT_LE(GetRValue(bar), GetRValue(face));
  EXPECT_LE(GetGValue(bar), GetGValue(face));
  EXPECT_LE(GetBValue(bar), GetBValue(face));
  EXPECT_NE(bar, face);

  GdiCanvas canvas(200, 60, RGB(1, 2, 3));
  PAINTSTRUCT ps{};
  ps.hdc = canvas.dc;
  ps.rcPaint = RECT{0, 0, 200, 60};
  caption.m_nState = PKWPaneCaption::kHover;
  caption.DrawItem(&ps);
  EXPECT_EQ(canvas.at(10, 20), GetSysColor(COLOR_3DDKSHADOW));  // frame
  // Right and bottom are exclusive: the caption ending at 160, 39 has its last pixel at 159, 38.
  EXPECT_EQ(canvas.at(159, 38), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.at(12, 22), bar);
  EXPECT_EQ(canvas.at(9, 25), RGB(1, 2, 3));  // nothing outside the caption
  EXPECT_EQ(canvas.at(20, 39), RGB(1, 2, 3));
  COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  // The weights add up to 255 but the divisor is 256, so two channels of 255 give 254; the
  // expected value has to round down the same way.
  COLORREF mixed = RGB((GetRValue(hi) * 70 + GetRValue(bar) * 185) / 256,
                       (GetGValue(hi) * 70 + GetGValue(bar) * 185) / 256,
                       (GetBValue(hi) * 70 + GetBValue(bar) * 185) / 256);
  EXPECT_EQ(canvas.at(142, 22), hi);  // the lit button's frame
  EXPECT_EQ(canvas.at(143, 34), mixed);
  EXPECT_GT(canvas.count(RGB(0xE6, 0xE6, 0xE6)), 0);
  EXPECT_GT(canvas.count(RGB(0x20, 0x20, 0x20)), 0);  // the title

  // A hidden pane draws nothing.
  GdiCanvas empty(200, 60, RGB(1, 2, 3));
  ps.hdc = empty.dc;
  ShowWindow(pane, SW_HIDE);
  caption.DrawItem(&ps);
  EXPECT_EQ(empty.count(RGB(1, 2, 3)), 200 * 60);
}

// The close button in each state: plain (a dark cross on the bar), and lit by
// the pointer or pressed (a light cross on the highlight mixed into the bar by
// 70 and by 180 of 255, framed in the highlight).
TEST_F(PaneCaptionFixture, ButtonColoursFollowTheState) {
  const COLORREF bar = caption.GetCaptionColor(), hi = GetSysColor(COLOR_HIGHLIGHT);
  auto mix = [&](int w) {
    return RGB((GetRValue(hi) * w + GetRValue(bar) * (255 - w)) / 256,
               (GetGValue(hi) * w + GetGValue(bar) * (255 - w)) / 256,
               (GetBValue(hi) * w + GetBValue(bar) * (255 - w)) / 256);
  };
  const COLORREF dark = RGB(0x20, 0x20, 0x20), light = RGB(0xE6, 0xE6, 0xE6);
  const struct {
    int state;
    COLORREF fill, frame, cross, otherCross;
  } cases[] = {
      {PKWPaneCaption::kNormal, bar, bar, dark, light},
      {PKWPaneCaption::kHover, mix(70), hi, light, dark},
      {PKWPaneCaption::kPressed, mix(180), hi, light, dark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    GdiCanvas canvas(200, 60, RGB(1, 2, 3));
    PAINTSTRUCT ps{};
    ps.hdc = canvas.dc;
    ps.rcPaint = RECT{0, 0, 200, 60};
    caption.m_nState = c.state;
    caption.DrawItem(&ps);
    EXPECT_EQ(canvas.at(143, 34), c.fill);
    EXPECT_EQ(canvas.at(142, 22), c.frame);
    int cross = 0, other = 0;
    // Scans the button's 14 x 14 pixels; the cross must appear in its own colour and the other
    // state's colour not at all.
    for (int y = 22; y < 36; ++y)
      for (int x = 142; x < 156; ++x) {
        cross += canvas.at(x, y) == c.cross;
        other += canvas.at(x, y) == c.otherCross;
      }
    EXPECT_GT(cross, 8);
    EXPECT_EQ(other, 0);
  }
}

TEST_F(PaneCaptionFixture, LongTitlesStopBeforeTheButton) {
  caption.m_title = "A title far too long to fit in front of the close button of this pane";
  caption.m_nState = PKWPaneCaption::kHover;  // a light cross, so dark pixels are text
  GdiCanvas canvas(200, 60, RGB(1, 2, 3));
  // The fixture's caption and button moved to the origin, 10 left and 20 up.
  RECT c{0, 0, 150, 19}, b{132, 2, 146, 16};
  caption.Draw(canvas.dc, &c, &b);
  // Stays -1 if no text is drawn, which fails the lower bound below.
  int rightmost = -1;
  // Rows 0 and 18 hold the frame and are skipped, while x runs past the caption's end at 150 to
  // catch text that spills out.
  for (int y = 1; y < 18; ++y)
    for (int x = 0; x < 200; ++x)
      if (canvas.at(x, y) == RGB(0x20, 0x20, 0x20) && x > rightmost) rightmost = x;
  // With the button at 132, the last dark pixel must lie between 113 and 129.
  EXPECT_LT(rightmost, b.left - 2);
  EXPECT_GT(rightmost, b.left - 20);  // the text runs up to the limit
}

}  // namespace
