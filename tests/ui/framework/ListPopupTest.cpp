/*
 * Opens the tool and brush list popups over a test owner window and checks layout, buttons, status
 * text, sizing and the ways they close. A fake list takes the place of the real list logic: the
 * popup forwards view and menu commands to it and reads style, shape and count back. The owner's
 * window procedure records the codes the popup sends, 0x1000 on opening and 0x4000 on closing.
 * Children are found by control id, and their places are compared in the popup's client
 * coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxWFBResource.h"
#include "PKWBrushHeadListPopup.h"
#include "PKWToolListPopup.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

// A list logic with a view style, a shape mode and a count, recording the view
// commands and menu requests it gets.
struct FakeList : PKThumbnailListInterface {
  void GetClassName(KxString* out) const { *out = "PKToolListCtrl"; }
  int style = 33, shape = 2, count = 7;
  std::vector<int> viewCommands;
  int menus = 0;
  void OnCreate() override {}
  void OnDestroy() override {}
  void UpdateScrollBar() override {}
  void OnEraseBackground(HDC) override {}
  void OnMouseMove(POINT) override {}
  void OnMouseLeave() override {}
  void OnLButtonDown(POINT, int) override {}
  void OnLButtonUp(POINT) override {}
  void OnRButtonDown(POINT, int) override {}
  void OnRButtonUp(POINT) override {}
  bool Scroll(int, int, int) override { return false; }
  int GetScrollBarId() const override { return 77; }
  int GetViewStyle() const override { return style; }
  void SetViewByCommand(int id) override {
    viewCommands.push_back(id);
    // Two of the commands change the style and the rest leave it, so a test can see whether the
    // popup reads the style again after a command.
    style = id == 5110 ? 1 : id == 5112 ? 32 : style;
  }
  int GetShapeMode() const override { return shape; }
  void ShowContextMenu(int, int, int) override { ++menus; }
  int GetItemCount() const override { return count; }
};

struct Owner {
  // The window procedure is static and cannot see the fixture, so the fixture lends it a vector
  // through this pointer. While it is null nothing is recorded.
  static inline std::vector<WORD>* s_codes = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // 42 is the id that the tests hand to Show; the high word carries the popup's code.
    if (m == WM_COMMAND && s_codes && LOWORD(w) == 42) s_codes->push_back(HIWORD(w));
    return DefWindowProcA(h, m, w, l);
  }
  HWND hwnd;
  Owner() {
    // A window class name can be registered only once per process, while an Owner is made for each
    // test.
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "ListPopupTestOwner";
      RegisterClassExA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "ListPopupTestOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 600, 500, 0, 0, 0, 0);
  }
  ~Owner() { DestroyWindow(hwnd); }
};

std::string StatusText(HWND popup) {
  char buf[128] = "";
  // The control's text is in the ANSI code page and the expected strings are UTF-8, so it is
  // converted before comparing.
  SendMessageA(GetDlgItem(popup, 101), SB_GETTEXTA, 0, (LPARAM)buf);
  return pkAnsiToUtf8(buf);
}

RECT InPopup(HWND popup, int id) {
  RECT r{};
  // Window rectangles are in screen coordinates; mapping both corners gives the place inside the
  // popup.
  GetWindowRect(GetDlgItem(popup, id), &r);
  MapWindowPoints(nullptr, popup, (POINT*)&r, 2);
  return r;
}

struct ListPopupFixture : ::testing::Test {
  Owner owner;
  std::vector<WORD> codes;
  void SetUp() override { Owner::s_codes = &codes; }
  // The vector is destroyed before the owner window, which was declared first. Clearing the
  // pointer here keeps late messages from writing to it.
  void TearDown() override { Owner::s_codes = nullptr; }
};

TEST_F(ListPopupFixture, ToolPopupLaysOutItsRowAndListAndTellsItsOwner) {
  PKWToolListPopup<FakeList> popup(1);
  // After the owner, the id and the point come the alignment (0 puts the left edge at x, 1 the
  // right edge, 2 the centre) and a flag for opening with the button held.
  ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 0), 1);
  HWND h = popup.GetHandle();
  RECT w;
  GetWindowRect(h, &w);
  EXPECT_EQ(w.right - w.left, 220);
  EXPECT_EQ(w.bottom - w.top, 200);
  EXPECT_EQ(w.left, 150);
  EXPECT_EQ(w.top, 150);
  EXPECT_EQ(codes, (std::vector<WORD>{0x1000}));

  RECT client, status = InPopup(h, 101);
  GetClientRect(h, &client);
  // The button row starts 26 pixels above the status bar, so it is worked out from the bar's real
  // height.
  int row = client.bottom - (status.bottom - status.top) - 26;
  // Buttons are 24 wide and touch; separators are 2 wide with 2 free on each side. Five buttons
  // from 3 end at 123, the separator stands at 125 and the next button at 129. Two more end at
  // 177, which gives 179 and 183.
  struct Item {
    int id, x, width;
  } items[] = {{5110, 3, 24},  {5111, 27, 24},  {5112, 51, 24}, {5113, 75, 24}, {5114, 99, 24},
               {103, 125, 2},  {5115, 129, 24}, {5116, 153, 24}, {104, 179, 2}, {102, 183, 24}};
  for (const Item& it : items) {
    RECT r = InPopup(h, it.id);
    EXPECT_EQ(r.left, it.x) << it.id;
    EXPECT_EQ(r.top, row) << it.id;
    EXPECT_EQ(r.right - r.left, it.width) << it.id;
  }
  RECT list = InPopup(h, 100);
  EXPECT_EQ(list.left, 3);
  EXPECT_EQ(list.top, 3);
  EXPECT_EQ(list.right, client.right - 3);
  EXPECT_EQ(list.bottom, row - 2);

  // Style 33 shows its view button pressed; shape mode 2 the tool icon.
  std::vector<int> checks;
  // The buttons are in id order, so the pressed one at index 3 is 5113.
  for (auto& b : popup.m_viewButtons) checks.push_back(b.GetCheck());
  EXPECT_EQ(checks, (std::vector<int>{0, 0, 0, 1, 0}));
  EXPECT_EQ(popup.m_shapeButton.GetCheck(), 0);
  EXPECT_EQ(popup.m_toolIconButton.GetCheck(), 1);
  EXPECT_EQ(StatusText(h), "7 个设置");

  // Each button carries its image and its hint (status part, line feed, tip).
  const KxWFlatButton* large = &popup.m_viewButtons[1];
  ASSERT_EQ(large->GetItemCount(), 1);
  const KxWFBResource* image = large->GetItem(0)->resource;
  EXPECT_TRUE(image->m_hImage);
  EXPECT_EQ(image->m_nWidth, 16);
  EXPECT_EQ(pkAnsiToUtf8((const char*)image->m_strHint), "设置为大缩略图显示。\n缩略图(大)显示");
  EXPECT_TRUE(popup.m_menuButton.GetItem(0)->resource->m_hImage);
}

TEST_F(ListPopupFixture, BrushPopupWithoutExtrasAndAlignments) {
  PKWBrushHeadListPopup<FakeList> brush;
  ASSERT_EQ(brush.Show(owner.hwnd, 42, 400, 150, 1, 0), 1);  // right edge at x
  RECT w;
  GetWindowRect(brush.GetHandle(), &w);
  EXPECT_EQ(w.right, 400);
  EXPECT_EQ(w.right - w.left, 161);
  // With no shape buttons the menu button moves up to 129, right after the one separator.
  EXPECT_EQ(InPopup(brush.GetHandle(), 102).left, 129);
  EXPECT_EQ(GetDlgItem(brush.GetHandle(), 5115), nullptr);
  EXPECT_EQ(StatusText(brush.GetHandle()), "7 个素材");
  DestroyWindow(brush.GetHandle());

  // The argument 0 leaves out the shape buttons together with their separator 103; 104 takes its
  // place at 125.
  PKWToolListPopup<FakeList> tool(0);
  ASSERT_EQ(tool.Show(owner.hwnd, 42, 400, 150, 2, 0), 1);  // centred on x
  GetWindowRect(tool.GetHandle(), &w);
  EXPECT_EQ(w.left, 400 - 110);
  EXPECT_EQ(InPopup(tool.GetHandle(), 104).left, 125);
  EXPECT_EQ(InPopup(tool.GetHandle(), 102).left, 129);
  EXPECT_EQ(GetDlgItem(tool.GetHandle(), 103), nullptr);
}

TEST_F(ListPopupFixture, SizeIsKeptAndSizingStopsAtTheMinimum) {
  PKWToolListPopup<FakeList> popup(0);
  ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 0), 1);
  HWND h = popup.GetHandle();
  // The left edge dragged to make it narrower than 220 keeps the right edge.
  RECT drag{300, 150, 370, 260};
  // Only 70 wide, so the left edge is moved out to 370 - 220 = 150. The height of 110 is above the
  // minimum of 100 and stays.
  SendMessageA(h, WM_SIZING, WMSZ_LEFT, (LPARAM)&drag);
  EXPECT_EQ(drag.right, 370);
  EXPECT_EQ(drag.left, 150);
  EXPECT_EQ(drag.bottom, 260);
  EXPECT_EQ(drag.top, 150);
  RECT corner{0, 0, 100, 50};  // both raised to the minimum, the top-left corner kept
  SendMessageA(h, WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&corner);
  EXPECT_EQ(corner.left, 0);
  EXPECT_EQ(corner.right, 220);
  EXPECT_EQ(corner.bottom, 100);

  // Enlarged, closed and opened again: the enlarged size.
  SetWindowPos(h, nullptr, 0, 0, 300, 260, SWP_NOMOVE | SWP_NOZORDER);
  RECT list = InPopup(h, 100);
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(list.right, client.right - 3);  // the list follows the new size
  // Only the window goes; the popup object lives on and remembers the size for the next Show.
  DestroyWindow(h);
  EXPECT_EQ(codes.back(), 0x4000);
  ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 0), 1);
  RECT w;
  GetWindowRect(popup.GetHandle(), &w);
  EXPECT_EQ(w.right - w.left, 300);
  EXPECT_EQ(w.bottom - w.top, 260);
}

TEST_F(ListPopupFixture, ButtonsKeepItOpenAndTakingAnItemClosesIt) {
  PKWToolListPopup<FakeList> popup(1);
  ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 0), 1);
  HWND h = popup.GetHandle();
  // The command goes to the list, whose style becomes 1, and the pressed button moves from the
  // fourth to the first.
  SendMessageA(h, WM_COMMAND, MAKELONG(5110, 0), (LPARAM)GetDlgItem(h, 5110));
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(popup.m_list.viewCommands, (std::vector<int>{5110}));
  EXPECT_EQ(popup.m_viewButtons[0].GetCheck(), 1);
  EXPECT_EQ(popup.m_viewButtons[3].GetCheck(), 0);
  SendMessageA(h, WM_COMMAND, MAKELONG(102, 0), (LPARAM)GetDlgItem(h, 102));
  EXPECT_EQ(popup.m_list.menus, 1);
  EXPECT_TRUE(IsWindow(h));

  // Message 2025 carries a text for the status bar; a null text brings back the count line. The
  // count is changed in between to show that it is asked for anew.
  SendMessageA(h, 2025, 0, (LPARAM) "Pencil");
  EXPECT_EQ(StatusText(h), "Pencil");
  popup.m_list.count = 3;
  SendMessageA(h, 2025, 0, 0);
  EXPECT_EQ(StatusText(h), "3 个设置");

  // Focus moving to its own button keeps it; to another window closes it.
  SendMessageA(h, WM_KILLFOCUS, (WPARAM)GetDlgItem(h, 5111), 0);
  EXPECT_TRUE(IsWindow(h));
  // WM_KILLFOCUS names the window that receives the focus, and the popup decides by it.
  SendMessageA(h, WM_KILLFOCUS, (WPARAM)owner.hwnd, 0);
  EXPECT_FALSE(IsWindow(h));

  // An item taken from the list (a double click answers code 2) closes it.
  ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 0), 1);
  h = popup.GetHandle();
  // Code 2 from the list's id closes the popup, where the button commands above left it open.
  SendMessageA(h, WM_COMMAND, MAKELONG(100, 2), (LPARAM)GetDlgItem(h, 100));
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(ListPopupFixture, DestroyedWhileOpenTellsTheOwnerAndLeavesNoWindow) {
  // Kept outside the inner block, because the popup object can no longer be asked once its
  // destructor has closed the window.
  HWND h = nullptr, list = nullptr;
  {
    PKWToolListPopup<FakeList> popup(1);
    ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 0), 1);
    h = popup.GetHandle();
    list = GetDlgItem(h, 100);
  }
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(codes, (std::vector<WORD>{0x1000, 0x4000}));
}

TEST_F(ListPopupFixture, OpenedByHoldingItClosesOnRelease) {
  PKWBrushHeadListPopup<FakeList> popup;
  ASSERT_EQ(popup.Show(owner.hwnd, 42, 150, 150, 0, 1), 1);
  HWND h = popup.GetHandle();
  // The popup holds the mouse capture, so the release reaches it wherever the pointer is.
  EXPECT_EQ(GetCapture(), h);
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELONG(20, 20));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(codes, (std::vector<WORD>{0x1000, 0x4000}));
}

}  // namespace
