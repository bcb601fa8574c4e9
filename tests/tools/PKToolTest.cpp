#include <gtest/gtest.h>

#include "KxString.h"
#include "PKViewStrings.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class ToolBaseTest : public ToolViewTest {
protected:
  PKToolEvent At(int x, int y) {
    PKToolEvent e{};
    e.windowX = x;
    e.windowY = y;
    return e;
  }
};

// A move of exactly 4 pixels is not yet a drag; 5 in either direction is.
TEST_F(ToolBaseTest, DragStartsBeyondFourPixels) {
  pwtest::TestPageWindow& w = Open();
  struct Case {
    int dx, dy, dragging;
  };
  for (const Case c : {Case{4, 4, 0}, Case{-4, 0, 0}, Case{5, 0, 1}, Case{0, -5, 1}, Case{-5, 3, 1}}) {
    PKTool tool(0);
    tool.view = &w.view;
    PKToolEvent down = At(200, 200), drag = At(200 + c.dx, 200 + c.dy);
    tool.OnButtonDown(&down);
    EXPECT_EQ(tool.IsButtonDown(), 1);
    tool.OnDrag(&drag);
    EXPECT_EQ(tool.IsDragging(), c.dragging) << c.dx << "," << c.dy;
    EXPECT_EQ(tool.GetLastPoint(), KxPoint(200 + c.dx, 200 + c.dy));
    tool.OnButtonUp(&drag);
    EXPECT_EQ(tool.IsButtonDown(), 0);
    EXPECT_EQ(tool.IsDragging(), 0);
    EXPECT_EQ(tool.GetStartPoint(), KxPoint(0, 0));
  }
}

// The right button records the start but never sets the button-down state
// the tool manager keeps a tool active by.
TEST_F(ToolBaseTest, RightButtonRecordsStartOnly) {
  pwtest::TestPageWindow& w = Open();
  PKTool tool(0);
  tool.view = &w.view;
  PKToolEvent down = At(50, 60);
  tool.OnRightButtonDown(&down);
  EXPECT_EQ(tool.GetStartPoint(), KxPoint(50, 60));
  EXPECT_EQ(tool.IsButtonDown(), 0);
  EXPECT_EQ(tool.OnRightButtonUp(&down), 1);
  EXPECT_EQ(tool.GetStartPoint(), KxPoint(0, 0));
}

// The rubber band is drawn in the inverting mix: erasing it leaves the
// window's pixels as they were, and its drawn flag follows the screen.
TEST_F(ToolBaseTest, RubberBandErasesCleanly) {
  pwtest::TestPageWindow& w = Open();
  PKTool tool(PKTool::kOptRubberBand);
  tool.view = &w.view;
  const KxRect shown = w.view.GetViewRect(1);
  const int x0 = shown.left + 20, y0 = shown.top + 20;
  auto grab = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(w.view.GetHandle());
    for (int y = y0 - 1; y < y0 + 42; ++y)
      for (int x = x0 - 1; x < x0 + 62; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(w.view.GetHandle(), dc);
    return pixels;
  };
  const std::vector<COLORREF> before = grab();
  PKToolEvent down = At(x0, y0), far = At(x0 + 40, y0 + 30), farther = At(x0 + 60, y0 + 40);
  tool.OnButtonDown(&down);
  tool.OnDrag(&far);  // starts the drag
  tool.OnDrag(&farther);
  EXPECT_EQ(tool.IsRubberBandDrawn(), 1);
  EXPECT_NE(grab(), before);
  tool.OnButtonUp(&farther);
  EXPECT_EQ(tool.IsRubberBandDrawn(), 0);
  EXPECT_EQ(grab(), before);
}

// The display name: the kind's name, the setting in brackets, the key in
// parentheses; without flag bit 0 the text is left alone.
TEST_F(ToolBaseTest, DisplayNameParts) {
  StampTool pen(15);
  KxString out("untouched");
  EXPECT_EQ(pen.GetDisplayName(out, 0), 0);
  EXPECT_STREQ(out.GetStr(), "untouched");
  struct Case {
    const char* setting;
    uint32_t key;
    const char* text;
  };
  for (const Case c : {Case{"", 0, "Pen"}, Case{"Thin", 0, "Pen [Thin]"}, Case{"Thin", 'P', "Pen [Thin](P)"},
                       Case{"", 0x100 | 'Q', "Pen(Q)"}, Case{"", 0x100, "Pen"}}) {
    toolHost.setting = c.setting;
    toolHost.shortcut = c.key;
    EXPECT_EQ(pen.GetDisplayName(out, 1), 1);
    EXPECT_STREQ(out.GetStr(), c.text);
  }
}

// The brush outline shows only for tools that may show it and whose kind's
// cursor preference is 5.
TEST_F(ToolBaseTest, BrushCursorNeedsOptionAndPreference) {
  PKTool plain(0);
  StampTool brush(15);
  plain.kind = 15;
  toolHost.cursorType = 5;
  EXPECT_EQ(brush.ShowsBrushCursor(), 1);
  EXPECT_EQ(plain.ShowsBrushCursor(), 0);
  toolHost.cursorType = 1;
  EXPECT_EQ(brush.ShowsBrushCursor(), 0);
}

// With "PrefPageAutoScroll" off the view never scrolls.
TEST_F(ToolBaseTest, AutoScrollOffNeverScrolls) {
  pwtest::TestPageWindow& w = Open();
  PKTool tool(PKTool::kOptAutoScroll);
  tool.view = &w.view;
  toolHost.autoScroll = 0;
  KxPoint moved(7, 7);
  EXPECT_EQ(tool.AutoScroll(KxPoint(0, 0), &moved), 0);
  EXPECT_EQ(moved, KxPoint(0, 0));
}

// Near the border the view scrolls by 20 pixels toward the pointer; at the
// start of the range the step shrinks to nothing and the answer is 0. (The
// test window has the vertical scroll bar only.)
TEST_F(ToolBaseTest, AutoScrollStepsAndStopsAtTheRangeEnd) {
  pwtest::TestPageWindow& w = Open();
  PKTool tool(PKTool::kOptAutoScroll);
  tool.view = &w.view;
  const KxRect shown = w.view.GetViewRect(1);
  auto pointAt = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(w.view.GetHandle(), &p);
    SetCursorPos(p.x, p.y);
  };
  const int x = shown.CenterPoint().x;
  w.view.SetScrollY(0);
  KxPoint moved(7, 7);
  pointAt(x, shown.top + 2);
  EXPECT_EQ(tool.AutoScroll(KxPoint(0, 0), &moved), 0);
  EXPECT_EQ(moved, KxPoint(0, 0));
  EXPECT_EQ(w.view.GetScrollY(), 0);
  const int end = w.view.GetScrollHeight() - shown.Height();
  ASSERT_GT(end, 40);
  pointAt(x, shown.bottom - 2);
  EXPECT_EQ(tool.AutoScroll(KxPoint(0, 0), &moved), 1);
  EXPECT_EQ(moved, KxPoint(0, -20));
  EXPECT_EQ(w.view.GetScrollY(), 20);
  // Only what is left of the range is scrolled.
  w.view.SetScrollY(end - 5);
  EXPECT_EQ(tool.AutoScroll(KxPoint(0, 0), &moved), 1);
  EXPECT_EQ(moved, KxPoint(0, -5));
  EXPECT_EQ(w.view.GetScrollY(), end);
  EXPECT_EQ(tool.AutoScroll(KxPoint(0, 0), &moved), 0);
}

// The brush outline is drawn in the inverting mix: erasing it restores the
// window, and a redraw of the area takes it off the screen and clears its flag.
TEST_F(ToolBaseTest, CursorOutlineFollowsTheScreen) {
  pwtest::TestPageWindow& w = Open();
  StampTool brush(15);
  brush.view = &w.view;
  toolHost.cursorType = 5;
  ASSERT_EQ(brush.ShowsBrushCursor(), 1);
  const KxRect shown = w.view.GetViewRect(1);
  const int x = shown.left + 40, y = shown.top + 40;
  auto grab = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(w.view.GetHandle());
    for (int py = y - 12; py <= y + 12; ++py)
      for (int px = x - 12; px <= x + 12; ++px) pixels.push_back(GetPixel(dc, px, py));
    ReleaseDC(w.view.GetHandle(), dc);
    return pixels;
  };
  const std::vector<COLORREF> before = grab();
  brush.DrawCursorFeedback(nullptr, x, y, 0);
  EXPECT_EQ(brush.IsFeedbackDrawn(), 1);
  EXPECT_NE(grab(), before);
  brush.EraseCursorFeedback();
  EXPECT_EQ(brush.IsFeedbackDrawn(), 0);
  EXPECT_EQ(grab(), before);

  brush.DrawCursorFeedback(nullptr, x, y, 0);
  brush.RedrawRect(w.view.WindowToPageRect(KxRect(x - 20, y - 20, x + 20, y + 20)));
  EXPECT_EQ(brush.IsFeedbackDrawn(), 0);
  // Erasing now draws nothing: no stale outline comes back.
  const std::vector<COLORREF> repainted = grab();
  brush.EraseCursorFeedback();
  EXPECT_EQ(grab(), repainted);
}

// While a stroke would draw with the tone colour the pointer over the page is
// the tone pointer and the brush outline goes: a move erases it, a redraw of
// the view draws none; with the drawing colour back the outline returns.
TEST_F(ToolBaseTest, TheTonePointerTakesThePlaceOfTheBrushOutline) {
  pwtest::TestPageWindow& w = Open();
  StampTool brush(15);
  brush.view = &w.view;
  toolHost.cursorType = 5;
  const KxRect shown = w.view.GetViewRect(1);
  const int x = shown.left + 40, y = shown.top + 40;
  auto grab = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(w.view.GetHandle());
    for (int py = y - 12; py <= y + 12; ++py)
      for (int px = x - 12; px <= x + 12; ++px) pixels.push_back(GetPixel(dc, px, py));
    ReleaseDC(w.view.GetHandle(), dc);
    return pixels;
  };
  POINT screen{x, y};
  ClientToScreen(w.view.GetHandle(), &screen);
  SetCursorPos(screen.x, screen.y);
  const std::vector<COLORREF> before = grab();
  brush.UpdateCursor(x, y);
  ASSERT_EQ(brush.IsFeedbackDrawn(), 1);
  ASSERT_NE(grab(), before);
  toolHost.toneInUse = 1;
  brush.UpdateCursor(x + 1, y);
  EXPECT_EQ(brush.IsFeedbackDrawn(), 0);
  EXPECT_EQ(grab(), before) << "the brush outline stays under the tone pointer";
  const HCURSOR tone = LoadViewCursor(PKTool::kToneCursorId);
  ASSERT_NE(tone, nullptr) << "the tone pointer is not among the view's resources";
  EXPECT_EQ(GetCursor(), tone);
  EXPECT_EQ(brush.DrawCursor(&w.view), 1);
  EXPECT_EQ(brush.IsFeedbackDrawn(), 0);
  EXPECT_EQ(grab(), before) << "a redraw drew the outline under the tone pointer";
  toolHost.toneInUse = 0;
  brush.UpdateCursor(x, y);
  EXPECT_EQ(brush.IsFeedbackDrawn(), 1);
  EXPECT_NE(GetCursor(), tone);
}

// The pending context is made once per drawing with its settings words, and
// freeing it twice answers 0 the second time.
TEST_F(ToolBaseTest, PendingContext) {
  pwtest::TestPageWindow& w = Open();
  PKTool tool(0);
  PKPageDocument* page = w.view.GetDocument();
  PKToolContext* context = tool.PrepareDrawContext(page);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->document, page);
  EXPECT_EQ(context->backup, page->GetLayerBackup());
  EXPECT_TRUE(context->changedRect.IsRectEmpty());
  const int32_t words[8] = {0, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_TRUE(std::equal(words, words + 8, context->settings));
  EXPECT_EQ(tool.FreePendingContext(), 1);
  EXPECT_EQ(tool.FreePendingContext(), 0);
}

}  // namespace
}  // namespace tooltest
