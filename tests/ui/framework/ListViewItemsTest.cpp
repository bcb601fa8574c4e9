// The list view wrapper's item operations: count, next selected, state and
// text of an item, deletion, and clearing the selection.
#include <gtest/gtest.h>

#include <string>

#include "KxWListViewCtrl.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

// Wraps a real report-mode list view with four rows. Its parent is a plain window that is never
// shown, and destroying that parent in TearDown destroys the list too.
struct ListViewItems : ::testing::Test {
  HWND host = nullptr;
  KxWListViewCtrl list;
  void SetUp() override {
    host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, 0);
    HWND h = CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 280, 180, host,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    list.SubclassWindow(h);
    LVCOLUMNA column{};
    // Report mode lays items out in columns, so one is inserted before the rows.
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageA(h, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
    for (int i = 0; i < 4; ++i) {
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<char*>("row");
      SendMessageA(h, LVM_INSERTITEMA, 0, (LPARAM)&item);
    }
  }
  void TearDown() override { DestroyWindow(host); }
  // Joins the selected indices in ascending order: rows 1 and 3 give "13". The search starts at
  // -1, before the first row, and -1 also ends it. The result is unambiguous only while indices
  // have one digit.
  std::string Selected() {
    std::string s;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1; i = list.GetNextItem(i, LVNI_SELECTED))
      s += std::to_string(i);
    return s;
  }
};

TEST_F(ListViewItems, ItemsAreCountedSelectedRenamedDeletedAndTheSelectionCleared) {
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(list.ClearSelection(), -1);  // nothing selected: nothing changes
  EXPECT_EQ(Selected(), "");
  EXPECT_NE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED), 0);
  EXPECT_NE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED), 0);
  EXPECT_EQ(Selected(), "13");
  EXPECT_NE(list.SetItemText(3, 0, "last"), 0);
  char text[16] = "";
  list.ListViewGetItemText(3, 0, text, sizeof text);
  EXPECT_STREQ(text, "last");
  EXPECT_NE(list.DeleteItem(0), 0);
  EXPECT_EQ(list.GetItemCount(), 3);
  // The selection belongs to the rows and not to the indices: with row 0 gone, 1 and 3 become 0
  // and 2.
  EXPECT_EQ(Selected(), "02");
  // The answer is -1 here as well, so it does not tell whether something was selected before.
  EXPECT_EQ(list.ClearSelection(), -1);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(list.GetItemCount(), 3);
}

}  // namespace
