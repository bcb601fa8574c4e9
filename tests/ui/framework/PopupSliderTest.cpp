#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kxwWindowState.h"

#include "ButtonBitmaps.h"
#include "ButtonTestHost.h"
#include "KxWEdit.h"
#include "KxWPopupSlider.h"
#include "PkGdiCanvas.h"
#include "win32/user.h"

namespace {

TEST(PopupSliderSteps, LineAndPageSteps) {
  struct Case {
    int position, step;
    bool multiple;
    int up, down;
  } cases[] = {
      {12, 5, false, 15, 10}, {15, 5, false, 20, 10}, {0, 1, false, 1, -1},
      {7, 1, true, 8, 6},     {7, 10, true, 10, 0},  {20, 10, true, 30, 10},
      // Below zero the multiples keep their direction.
      {-3, 5, false, 0, -5},  {-7, 5, false, -5, -10}, {-10, 5, false, -5, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " by " + std::to_string(c.step));
    EXPECT_EQ(KxWPopupSlider::StepUp(c.position, c.step, c.multiple), c.up);
    EXPECT_EQ(KxWPopupSlider::StepDown(c.position, c.step, c.multiple), c.down);
  }
}

struct SliderFixture : ::testing::Test {
  ButtonTestHost host;
  KxWPopupSlider slider;

  void SetUp() override {
    ASSERT_TRUE(host.Open());
    SetCursorPos(500, 500);
  }
  std::vector<WPARAM> Notices() const {
    std::vector<WPARAM> out;
    for (const HostEvent& e : host.events)
      if (e.message == KxWPopupSlider::kNotify) out.push_back(e.wParam);
    return out;
  }
  bool IsOpen() const { return slider.GetHandle() && IsWindow(slider.GetHandle()); }
  SIZE WindowSize() const {
    RECT r;
    GetWindowRect(slider.GetHandle(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }
};

TEST_F(SliderFixture, BoundEditGivesScaledPositionsAndTakesTheValueBack) {
  KxWEdit edit;
  ASSERT_TRUE(edit.Create(host, WS_CHILD | WS_VISIBLE, 0, 9, "", 10, 10, 80, 20));
  edit.SetRealFormat(1, 10.0, 0.1, 1, 0, "%.1f");
  SetWindowTextA(edit, "2.0");
  EXPECT_EQ(slider.BindEdit(&edit, 1), 20);
  int maximum = 0, minimum = 0;
  slider.GetRange(&maximum, &minimum);
  EXPECT_EQ(maximum, 100);
  EXPECT_EQ(minimum, 1);
  ASSERT_TRUE(slider.Show(host, 0));
  EXPECT_EQ(slider.SetPosNotify(25), 1);
  char text[32];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "2.5");
  EXPECT_DOUBLE_EQ(slider.GetValue(), 2.5);
  EXPECT_EQ(slider.SetPosNotify(25), 0);  // unchanged: no notice
  EXPECT_EQ(slider.SetPosNotify(500), 1);  // clamped to the maximum
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "10.0");
  EXPECT_EQ(Notices(), (std::vector<WPARAM>{KxWPopupSlider::kCreated, KxWPopupSlider::kChanged,
                                            KxWPopupSlider::kChanged}));
  // An empty edit cannot give a value: the minimum, answered as 0.
  SetWindowTextA(edit, "");
  EXPECT_EQ(slider.BindEdit(&edit, 1), 0);
  EXPECT_EQ(slider.GetPos(), 1);
  // Bounds beyond the positions' range are held at its ends.
  edit.SetRealFormat(1, 1e12, -1e12, 0, 0, "%.3f");
  SetWindowTextA(edit, "5e11");
  EXPECT_EQ(slider.BindEdit(&edit, 3), 2147483647);
  slider.GetRange(&maximum, &minimum);
  EXPECT_EQ(maximum, 2147483647);
  EXPECT_EQ(minimum, -2147483647 - 1);
}

TEST_F(SliderFixture, OpenedByClickTakesKeysAndTheWheel) {
  slider.SetRange(100, 0, 12);
  slider.m_nLineStep = 5;
  ASSERT_TRUE(slider.Show(host, 0));
  EXPECT_EQ(WindowSize().cx, 44);
  EXPECT_EQ(WindowSize().cy, 84);
  for (int id : {100, 101, 102, 103}) EXPECT_TRUE(IsWindow(slider.GetButton(id)));
  HWND w = slider.GetHandle();
  struct Key {
    WPARAM key;
    int position;
  } keys[] = {{VK_UP, 15}, {VK_DOWN, 10}, {VK_DOWN, 5}, {VK_NEXT, 0}, {VK_PRIOR, 10}};
  for (const Key& k : keys) {
    SendMessageA(w, WM_KEYDOWN, k.key, 0);
    SendMessageA(w, WM_KEYUP, k.key, 0);
    EXPECT_EQ(slider.GetPos(), k.position);
  }
  SendMessageA(w, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  EXPECT_EQ(slider.GetPos(), 15);
  SendMessageA(w, WM_MOUSEWHEEL, MAKELONG(0, (WORD)-120), 0);
  EXPECT_EQ(slider.GetPos(), 10);
  // With Shift held the wheel pages, to the next multiple of the page step.
  slider.SetPos(12);
  keybd_event(VK_SHIFT, 0, 0, 0);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  SendMessageA(w, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  EXPECT_EQ(slider.GetPos(), 20);
  SendMessageA(w, WM_MOUSEWHEEL, MAKELONG(0, (WORD)-240), 0);
  EXPECT_EQ(slider.GetPos(), 10);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  SendMessageA(w, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  EXPECT_EQ(slider.GetPos(), 15);
  DestroyWindow(w);
  std::vector<WPARAM> expected{KxWPopupSlider::kCreated};
  for (int i = 0; i < 5 + 2 + 3; ++i) {
    expected.push_back(KxWPopupSlider::kChanged);
    expected.push_back(KxWPopupSlider::kFinished);
  }
  expected.push_back(KxWPopupSlider::kDestroyed);
  EXPECT_EQ(Notices(), expected);
}

TEST_F(SliderFixture, ArrowButtonsStepAndGiveTheFocusBack) {
  slider.SetRange(100, 0, 12);
  ASSERT_TRUE(slider.Show(host, 0));
  HWND pageUp = slider.GetButton(KxWPopupSlider::kPageUp);
  SetFocus(pageUp);
  SendMessageA(pageUp, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(4, 4));
  EXPECT_EQ(slider.GetPos(), 20);
  EXPECT_EQ(GetFocus(), slider.GetHandle());
  // Not held down, the button's worker reports the release at once.
  ASSERT_TRUE(PumpUntil([&] { return Notices().back() == KxWPopupSlider::kFinished; }));
  EXPECT_TRUE(IsOpen());
}

// The arrows' hints go to the main window, not to the window the slider pops
// up over, nor to the slider itself.
TEST_F(SliderFixture, ArrowHintsBelongToTheMainWindow) {
  ButtonTestHost mainFrame;
  ASSERT_TRUE(mainFrame.Open(600, 100, 200, 100));
  const HWND oldMain = kxwGetMainWnd(), oldClient = kxwGetClientWnd();
  kxwSetMainWnd(mainFrame, oldClient);
  slider.SetRange(100, 0, 12);
  const bool shown = slider.Show(host, 0);
  kxwSetMainWnd(oldMain, oldClient);
  ASSERT_TRUE(shown);
  for (KxWFlatButton* b : {&slider.m_pageUpButton, &slider.m_lineUpButton, &slider.m_lineDownButton,
                           &slider.m_pageDownButton})
    EXPECT_EQ(b->GetHintWindow(), (HWND)mainFrame);
}

TEST_F(SliderFixture, OpenedByHoldFollowsThePointerAfterLeavingTheAnchorAndClosesOnRelease) {
  slider.SetRange(100, 0, 50);
  ASSERT_TRUE(slider.Show(host, 1));
  HWND w = slider.GetHandle();
  EXPECT_FALSE(slider.GetButton(KxWPopupSlider::kLineUp));
  EXPECT_EQ(WindowSize().cx, 24);
  EXPECT_EQ(GetCapture(), w);
  // The thumb lies under the pointer.
  POINT anchor{500, 500};
  ScreenToClient(w, &anchor);
  EXPECT_EQ(anchor.x, 12);
  EXPECT_EQ(anchor.y, 74 - 32);
  SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(anchor.x + 1, anchor.y - 2));
  EXPECT_EQ(slider.GetPos(), 50);  // still inside the small box round the anchor
  SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(12, 20));
  EXPECT_EQ(slider.GetPos(), 100 * (74 - 20) / 64);
  SendMessageA(w, WM_MOUSEMOVE, 0, ClientPoint(12, 60));  // button up: no tracking
  EXPECT_EQ(slider.GetPos(), 84);
  SendMessageA(w, WM_LBUTTONUP, 0, ClientPoint(12, 20));
  EXPECT_FALSE(IsWindow(w));
  std::vector<WPARAM> notices = Notices();
  ASSERT_GE(notices.size(), 2u);
  EXPECT_EQ(notices[notices.size() - 2], KxWPopupSlider::kFinished);
  EXPECT_EQ(notices.back(), KxWPopupSlider::kDestroyed);
}

TEST_F(SliderFixture, EmptyRangeOpensOnlyInCompactForm) {
  slider.SetRange(0, 0, 0);
  EXPECT_EQ(slider.Show(host, 0), 0);
  EXPECT_FALSE(IsOpen());
  slider.SetStyle(KxWPopupSlider::kCompact, 0);
  EXPECT_EQ(slider.GetStyle(), KxWPopupSlider::kCompact | KxWPopupSlider::kArrows);
  ASSERT_TRUE(slider.Show(host, 1));
  EXPECT_EQ(slider.IsOpenedByHold(), 0);  // compact sliders never follow a hold
  EXPECT_EQ(WindowSize().cx, 22);
  EXPECT_EQ(WindowSize().cy, 72);
  EXPECT_NE(GetCapture(), slider.GetHandle());
  SendMessageA(slider.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(10, 30));
  EXPECT_NE(GetCapture(), slider.GetHandle());
  EXPECT_EQ(slider.GetPos(), 0);
}

TEST_F(SliderFixture, LosingTheFocusOutsideClosesIt) {
  slider.SetRange(10, 0, 5);
  ASSERT_TRUE(slider.Show(host, 0));
  SetFocus(slider.GetHandle());
  SetFocus(slider.GetButton(KxWPopupSlider::kLineDown));  // its own button
  EXPECT_TRUE(IsOpen());
  SetFocus(host);
  EXPECT_TRUE(PumpUntil([&] { return !IsOpen(); }));
  EXPECT_EQ(Notices().back(), KxWPopupSlider::kDestroyed);
  // Straight from the slider to another window as well.
  ASSERT_TRUE(slider.Show(host, 0));
  SetFocus(slider.GetHandle());
  SetFocus(host);
  EXPECT_FALSE(IsOpen());
}

// The value line shows the value, not the position: a slider bound to an
// edit of one decimal at 2.5 (position 25) shows "2", as a plain slider at 2
// does, and a slider without the line shows no text there.
TEST_F(SliderFixture, ValueTextShowsTheValue) {
  const int kTop = 79, kBottom = 93;  // inside the 94-row canvas
  auto band = [&](KxWPopupSlider& s) {
    GdiCanvas canvas(44, 94);
    CopyToCanvas(s.m_hCanvas, canvas);
    std::vector<COLORREF> pixels;
    for (int y = kTop; y < kBottom; ++y)
      for (int x = 0; x < 44; ++x) pixels.push_back(canvas.at(x, y));
    return pixels;
  };
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  KxWEdit edit;
  ASSERT_TRUE(edit.Create(host, WS_CHILD | WS_VISIBLE, 0, 9, "", 10, 10, 80, 20));
  edit.SetRealFormat(1, 10.0, 0.1, 1, 0, "%.1f");
  SetWindowTextA(edit, "2.5");
  slider.SetStyle(KxWPopupSlider::kValueText | KxWPopupSlider::kArrows, 0);
  ASSERT_EQ(slider.BindEdit(&edit, 1), 25);
  ASSERT_TRUE(slider.Show(host, 0));
  EXPECT_EQ(WindowSize().cy, 94);
  const std::vector<COLORREF> bound = band(slider);
  DestroyWindow(slider.GetHandle());
  KxWPopupSlider plain;
  plain.SetStyle(KxWPopupSlider::kValueText | KxWPopupSlider::kArrows, 0);
  plain.SetRange(100, 0, 2);
  ASSERT_TRUE(plain.Show(host, 0));
  const std::vector<COLORREF> two = band(plain);
  plain.SetPos(25);
  plain.Draw();
  const std::vector<COLORREF> twentyFive = band(plain);
  DestroyWindow(plain.GetHandle());
  EXPECT_GT(std::count(two.begin(), two.end(), dark), 10);
  EXPECT_EQ(bound, two);
  EXPECT_NE(twentyFive, two);
}

TEST_F(SliderFixture, ThumbShowsThePosition) {
  slider.SetRange(100, 0, 100);
  ASSERT_TRUE(slider.Show(host, 0));
  COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_BTNFACE);
  GdiCanvas top(44, 84), bottom(44, 84);
  CopyToCanvas(slider.m_hCanvas, top);
  slider.SetPos(0);
  slider.Draw();
  CopyToCanvas(slider.m_hCanvas, bottom);
  EXPECT_EQ(top.at(6, 7), dark);  // the thumb's frame at the maximum
  EXPECT_EQ(top.at(11, 40), dark);  // the track
  EXPECT_EQ(bottom.at(6, 71), dark);
  EXPECT_EQ(bottom.at(6, 7), face);
}

}  // namespace
