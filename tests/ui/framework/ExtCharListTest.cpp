/*
 * Drives a grid of extended characters through real window messages and checks its scrolling,
 * selection and painting. The fixture creates an 8 by 2 grid inside a host window, which records
 * the notifications the grid sends, and Selections() decodes those records into character codes.
 * The tests compare these codes with the list's own fields, so a click on a filled cell must both
 * notify the host and update the selection. The codes run from 0xF040 to 0xF9FC.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PKWExtCharList.h"
#include "PkColourControlHost.h"

namespace {

struct ExtCharListFixture : ::testing::Test {
  PKWExtCharList list;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{500, 400};
  HWND h = nullptr;
  void SetUp() override {
    ASSERT_EQ(list.Create(host.hwnd, 120, 10, 200, 8, 2), 1);
    h = list.GetHandle();
    EXPECT_FALSE(IsWindowVisible(h));  // shown by its owner
    host.recordSize = sizeof(PKWExtCharNotify);
    ShowWindow(h, SW_SHOW);
  }
  void Click(int x, int y, UINT m = WM_LBUTTONDOWN) { SendMessageA(h, m, 0, PkColourControlHost::At(x, y)); }
  void Scroll(int request, int position = 0) {
    SendMessageA(h, WM_VSCROLL, (WPARAM)(DWORD)MAKELONG(request, position), 0);
  }
  // The checks are EXPECTs because ASSERT cannot be used in a function that returns a value; a
  // record of the wrong size is therefore skipped before memcpy could read past its end.
  std::vector<uint16_t> Selections() const {
    std::vector<uint16_t> out;
    for (const auto& e : host.events) {
      if (e.message != WM_NOTIFY) continue;
      PKWExtCharNotify n;
      EXPECT_EQ(e.record.size(), sizeof n);
      if (e.record.size() != sizeof n) continue;
      std::memcpy(&n, e.record.data(), sizeof n);
      EXPECT_EQ(n.hdr.hwndFrom, h);
      EXPECT_EQ(n.hdr.idFrom, 120u);
      EXPECT_EQ(n.hdr.code, 1u);
      out.push_back(n.charCode);
    }
    return out;
  }
};

TEST_F(ExtCharListFixture, ClientHoldsTheCellsAndTheScrollRangeCoversAllCodes) {
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 8 * 36);
  EXPECT_EQ(c.bottom, 2 * 36);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  // The 0xF9FC - 0xF040 + 1 = 2493 codes fill 312 rows of 8, the last one partly, so the rows run
  // from 0 to 311.
  EXPECT_EQ(si.nMax, 311);
  EXPECT_EQ(si.nPage, 2u);
  EXPECT_EQ(pkGetScrollBarArrows(h, SB_VERT), (UINT)ESB_ENABLE_BOTH);
}

TEST_F(ExtCharListFixture, ScrollRequestsMoveTheFirstRowWithinRange) {
  struct Step {
    int request, position, row;
  };
  // Each step starts from the row the previous one left, so their order matters. A page is the 2
  // visible rows, and 5000 stops at 310 because row 311 is then at the bottom of the view.
  const Step steps[] = {{SB_LINEUP, 0, 0},       {SB_LINEDOWN, 0, 1},     {SB_PAGEDOWN, 0, 3},
                        {SB_PAGEUP, 0, 1},       {SB_THUMBTRACK, 100, 100}, {SB_THUMBPOSITION, 5000, 310},
                        {SB_LINEDOWN, 0, 310},   {SB_ENDSCROLL, 0, 310},  {SB_THUMBPOSITION, 7, 7}};
  for (const auto& s : steps) {
    Scroll(s.request, s.position);
    EXPECT_EQ(list.firstRow, s.row) << s.request << " " << s.position;
    EXPECT_EQ(GetScrollPos(h, SB_VERT), s.row);
  }
}

TEST_F(ExtCharListFixture, ClicksSelectCodesOfTheLastPageAndSkipEmptyCells) {
  Scroll(SB_THUMBPOSITION, 311);
  ASSERT_EQ(list.firstRow, 310);
  // Row 310 starts at 0xF040 + 310 * 8 = 0xF9F0, so cell 13 would be 0xF9FD.
  Click(5 * 36 + 10, 36 + 10);  // cell 13: after 0xF9FC, empty
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(list.selected, 0xFFFF);
  Click(4 * 36 + 35, 36 + 35);  // cell 12: the last code
  Click(4 * 36, 36, WM_LBUTTONDBLCLK);
  Click(0, 0);
  EXPECT_EQ(Selections(), (std::vector<uint16_t>{0xF9FC, 0xF9FC, 0xF9F0}));
  EXPECT_EQ(list.selected, 0xF9F0);
}

TEST_F(ExtCharListFixture, SelectedCellIsHighlighted) {
  Click(36 + 5, 5);  // code 0xF041
  PkColourControlHost::Paint(h);
  EXPECT_EQ(PkColourControlHost::Pixel(h, 36 + 1, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PkColourControlHost::Pixel(h, 1, 1), RGB(255, 255, 255));
  // Scrolled away, the cell shows another code, unselected.
  Scroll(SB_LINEDOWN);
  PkColourControlHost::Paint(h);
  // After one row of scrolling this cell shows 0xF049; the clicked 0xF041 lies above the view.
  EXPECT_EQ(PkColourControlHost::Pixel(h, 36 + 1, 1), RGB(255, 255, 255));
  // Some characters are drawn in black on white.
  int ink = 0;
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 288; ++x) ink += PkColourControlHost::Pixel(h, x, y) != RGB(255, 255, 255);
  EXPECT_GT(ink, 0);
}

TEST_F(ExtCharListFixture, DestroyForgetsTheSelection) {
  Click(5, 5);
  EXPECT_EQ(list.selected, 0xF040);
  DestroyWindow(h);
  EXPECT_EQ(list.selected, 0xFFFF);
  EXPECT_EQ(list.font, nullptr);
  EXPECT_FALSE(list.canvas.IsValid());
}

TEST(ExtCharList, ANoScrollGridWhenEveryCodeFits) {
  PKWExtCharList list;
  PkColourControlHost host(1900, 1900);
  // 50 by 50 cells hold 2500 codes, more than the 2493 there are, so no row is left to scroll to.
  ASSERT_EQ(list.Create(host.hwnd, 1, 0, 0, 50, 50), 1);
  EXPECT_EQ(pkGetScrollBarArrows(list.GetHandle(), SB_VERT), (UINT)ESB_DISABLE_BOTH);
  SendMessageA(list.GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(list.firstRow, 0);
}

}  // namespace
