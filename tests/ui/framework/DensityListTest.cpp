/*
 * Drives a real SysListView32 control wrapped by PKWDensityListCtrl and checks its ruling row, its
 * density rows and the three ways of editing them. The fixture makes the list a child of a host
 * window that records WM_COMMAND notifications, and sends it the reflected notification that a
 * parent would pass back. A double click picks the editor by cell: menu or edit field on row 0,
 * slider or edit field on a density row. Values land in lines or densities, the row text follows,
 * and the host receives code 16 when an edit ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PKWDensityListCtrl.h"
#include "PkColourControlHost.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"

namespace {

struct DensityListFixture : ::testing::Test {
  // Destroyed last, because members go in reverse order; the subclassed window is gone by then.
  PKWDensityListCtrl list;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{300, 300};
  HWND h = nullptr;
  void SetUp() override {
    h = CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 140, 220, host.hwnd,
                        (HMENU)44, nullptr, nullptr);
    ASSERT_TRUE(h);
    list.SubclassWindow(h);
    // Starts with the focus outside the list, so a later move of the focus into an editor is
    // visible.
    SetFocus(host.hwnd);
  }
  std::string Cell(int row, int column) {
    char text[64] = "";
    list.ListViewGetItemText(row, column, text, sizeof text);
    return text;
  }
  static std::string Ansi(const char* utf8) { return pkUtf8ToAnsi(utf8); }
  // A double click on a cell as the parent reflects it, with the pointer there.
  void DoubleClick(int row, int column) {
    RECT cell{};
    // LVM_GETITEMRECT reads the wanted part of the row from left before it fills in the rectangle.
    cell.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(h, LVM_GETITEMRECT, row, (LPARAM)&cell));
    // Takes 60 pixels per column and aims 20 into it: column 0 gives 20 and column 1 gives 80 from
    // the row's left edge.
    POINT p{cell.left + column * 60 + 20, (cell.top + cell.bottom) / 2};
    ClientToScreen(h, &p);
    SetCursorPos(p.x, p.y);
    // A bare NMHDR carries no position, so the control has to find the cell from the pointer,
    // which must be placed first.
    NMHDR hdr{h, 44, (UINT)NM_DBLCLK};
    SendMessageA(h, WM_NOTIFY + 0x2000, 44, (LPARAM)&hdr);
  }
  void Type(HWND edit, const char* text) { SetWindowTextA(edit, text); }
};

TEST_F(DensityListFixture, AttachingSetsUpTheRulingRow) {
  const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  // Only these five style bits are compared, and of them only bit 1 must be clear; the window's
  // other styles are free to change.
  EXPECT_EQ(style & 0xE003, 0xE001);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Cell(0, 0), Ansi("线数"));
  EXPECT_EQ(Cell(0, 1), Ansi("60.0 线"));
  EXPECT_FALSE(IsWindowVisible(list.percentEdit.GetHandle()));
  EXPECT_FALSE(IsWindowVisible(list.linesEdit.GetHandle()));
  EXPECT_EQ(GetParent(list.percentEdit.GetHandle()), h);
}

TEST_F(DensityListFixture, AtMostTenDensityRows) {
  // Row 0 is the ruling, so ten densities make eleven items, and densities is indexed by row:
  // index 10 holds the tenth value.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(list.AddDensity(i * 10), 1);
  EXPECT_EQ(list.AddDensity(5), 0);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 11);
  EXPECT_EQ(Cell(3, 0), Ansi("浓度3"));
  EXPECT_EQ(Cell(3, 1), "30 %");
  EXPECT_EQ(list.densities[10], 100);
  // Rows outside 1 .. 10 are refused and change nothing.
  EXPECT_EQ(list.SetDensity(0, 50), 0);
  EXPECT_EQ(list.SetDensity(11, 50), 0);
  EXPECT_EQ(list.SetDensity(-1, 50), 0);
  EXPECT_EQ(Cell(0, 1), Ansi("60.0 线"));
  EXPECT_EQ(list.SetDensity(10, 45), 1);
  EXPECT_EQ(Cell(10, 1), "45 %");
}

TEST_F(DensityListFixture, DensitiesAreHandedOverInRowOrder) {
  PKWDensityListCtrl::Densities none = list.GetDensities();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(none.value[i], 0) << i;
  list.AddDensity(30);
  list.AddDensity(70);
  // The result is shifted by one against the rows: row 10 comes back as value[9], and the unset
  // slots between stay 0.
  list.SetDensity(10, 5);  // a slot whose row is not shown yet still counts
  const PKWDensityListCtrl::Densities d = list.GetDensities();
  EXPECT_EQ(d.value[0], 30);
  EXPECT_EQ(d.value[1], 70);
  EXPECT_EQ(d.value[2], 0);
  EXPECT_EQ(d.value[9], 5);
}

TEST_F(DensityListFixture, RulingMenuSetsTheLineCount) {
  SetFocus(host.hwnd);
  // The keys are queued before the double click, because the popup menu runs its own loop and
  // DoubleClick returns only once the menu has closed.
  for (BYTE k : {VK_DOWN, VK_DOWN, VK_RETURN}) {  // the second ruling, 27.5
    keybd_event(k, 0, 0, 0);
    keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  }
  DoubleClick(0, 0);
  EXPECT_DOUBLE_EQ(list.lines, 27.5);
  EXPECT_EQ(Cell(0, 1), Ansi("27.5 线"));
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  DoubleClick(0, 0);
  EXPECT_DOUBLE_EQ(list.lines, 27.5);
}

TEST_F(DensityListFixture, InPlaceEditsStoreClampedValuesAndNotify) {
  list.AddDensity(20);
  list.AddDensity(40);
  // Row 2 holds 40, so the field opens with the formatted text "40 %", while a plain number is
  // accepted when typing.
  DoubleClick(2, 1);
  HWND percent = list.percentEdit.GetHandle();
  ASSERT_TRUE(IsWindowVisible(percent));
  EXPECT_EQ(GetFocus(), percent);
  EXPECT_EQ(list.editRow, 2);
  char text[32] = "";
  GetWindowTextA(percent, text, sizeof text);
  EXPECT_STREQ(text, "40 %");
  Type(percent, "150");
  // Moving the focus away is what ends the edit: 150 is cut to 100, stored, shown in the cell and
  // reported once.
  SetFocus(host.hwnd);
  EXPECT_FALSE(IsWindowVisible(percent));
  EXPECT_EQ(list.densities[2], 100);
  EXPECT_EQ(Cell(2, 1), "100 %");
  // Must be an ASSERT, since the next lines index the first command.
  ASSERT_EQ(host.Codes(), (std::vector<UINT>{16}));
  EXPECT_EQ(host.Commands()[0].id, 44u);
  EXPECT_EQ((HWND)host.Commands()[0].lParam, h);

  // Drops the first edit's notification, so the vector at the end counts the second edit alone.
  host.events.clear();
  DoubleClick(0, 1);
  HWND linesEdit = list.linesEdit.GetHandle();
  ASSERT_TRUE(IsWindowVisible(linesEdit));
  RECT r;
  GetWindowRect(linesEdit, &r);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  // The field is measured against the list's client origin, so the expected 63 does not depend on
  // where the host stands.
  EXPECT_EQ(r.left - origin.x, 63);
  Type(linesEdit, "42.5");
  SetFocus(host.hwnd);
  EXPECT_DOUBLE_EQ(list.lines, 42.5);
  EXPECT_EQ(Cell(0, 1), Ansi("42.5 线"));
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{16}));
}

TEST_F(DensityListFixture, DensityLabelOpensTheSliderWhoseChangesAreStored) {
  list.AddDensity(30);
  DoubleClick(1, 0);
  ASSERT_TRUE(list.slider.GetHandle());
  EXPECT_TRUE(IsWindow(list.slider.GetHandle()));
  EXPECT_EQ(list.slider.GetPos(), 30);
  EXPECT_EQ(list.editRow, 1);
  list.slider.SetPos(55);
  // Sent by hand as the slider would send it: a change stores the value quietly, and only the
  // finish tells the parent, so a drag gives one notification.
  SendMessageA(h, KxWPopupSlider::kNotify, KxWPopupSlider::kChanged, (LPARAM)list.slider.GetHandle());
  EXPECT_EQ(list.densities[1], 55);
  EXPECT_TRUE(host.Codes().empty());
  SendMessageA(h, KxWPopupSlider::kNotify, KxWPopupSlider::kFinished, (LPARAM)list.slider.GetHandle());
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{16}));
  EXPECT_EQ(Cell(1, 1), "55 %");
}

TEST_F(DensityListFixture, DoubleClickBelowTheRowsDoesNothing) {
  list.AddDensity(30);
  RECT client;
  GetClientRect(h, &client);
  // Five pixels above the lower edge is far below the two rows, so no item lies under the pointer.
  POINT p{30, client.bottom - 5};
  ClientToScreen(h, &p);
  SetCursorPos(p.x, p.y);
  NMHDR hdr{h, 44, (UINT)NM_DBLCLK};
  SendMessageA(h, WM_NOTIFY + 0x2000, 44, (LPARAM)&hdr);
  EXPECT_FALSE(IsWindowVisible(list.percentEdit.GetHandle()));
  EXPECT_FALSE(list.slider.GetHandle() && IsWindow(list.slider.GetHandle()));
  EXPECT_EQ(list.editRow, -1);
  // A lost focus with no editor open only forgets the row.
  list.EndEdit();
  EXPECT_TRUE(host.Codes().empty());
}

}  // namespace

namespace {

TEST_F(DensityListFixture, SetDensitiesReplacesTheRowsBelowTheRuling) {
  // Each call replaces the earlier rows: three values give 4 items, one gives 2 and none gives 1,
  // the ruling. Counts outside 0 to 10 are refused with 0 and leave the rows as they were.
  const int32_t values[] = {30, 55, 80};
  EXPECT_EQ(list.SetDensities(values, 3), 1);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(Cell(3, 1), "80 %");
  EXPECT_EQ(list.SetDensities(values, 1), 1);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Cell(0, 1), Ansi("60.0 线"));
  EXPECT_EQ(list.SetDensities(values, 0), 1);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(list.SetDensities(values, -1), 0);
  EXPECT_EQ(list.SetDensities(values, 11), 0);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 1);
  // A list never set gives ten zeros.
  PKWDensityListCtrl fresh;
  const PKWDensityListCtrl::Densities d = fresh.GetDensities();
  for (int32_t v : d.value) EXPECT_EQ(v, 0);
}

// CommitEdit answers 1 only when it closed an open field, so calling it again neither stores nor
// notifies twice.
TEST_F(DensityListFixture, CommitEditEndsAnOpenEditOnce) {
  list.AddDensity(30);
  EXPECT_EQ(list.CommitEdit(), 0);
  DoubleClick(1, 1);
  ASSERT_TRUE(IsWindowVisible(list.percentEdit.GetHandle()));
  Type(list.percentEdit.GetHandle(), "45");
  EXPECT_EQ(list.CommitEdit(), 1);
  EXPECT_EQ(list.densities[1], 45);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{16}));
  EXPECT_EQ(list.CommitEdit(), 0);
}

}  // namespace
