#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CListCtrlEdit.h"
#include "Pk3DTestHost.h"

using namespace PKTOOL;

// A tone list as the render page makes it: report view without header, editable
// labels, a name column of 45 and a value column of 40 pixels. The host answers
// the begin-edit request the way the page does: the value column of the line
// count row as a real number 5..85 (fallback 30), a band row as a whole number
// 0..100; the list's own label edit is always refused.
struct ListEditFixture : ::testing::Test {
  CListCtrlEdit list;
  Pk3DTestHost host{300, 300};
  HWND h = nullptr;
  std::vector<std::string> reported;
  LRESULT accept = 1;

  void SetUp() override {
    HWND raw = CreateWindowExA(0, WC_LISTVIEWA, "",
                               WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_EDITLABELS | LVS_SINGLESEL,
                               10, 10, 120, 100, host.hwnd, (HMENU)1405, nullptr, nullptr);
    ASSERT_TRUE(raw);
    list.SubclassWindow(raw);
    h = raw;
    SendMessageA(h, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNA col{};
      col.mask = LVCF_WIDTH;
      col.cx = c == 0 ? 45 : 40;
      SendMessageA(h, LVM_INSERTCOLUMNA, c, (LPARAM)&col);
    }
    AddRow("线数", "60.");
    for (int band = 1; band <= 6; ++band) AddRow(("浓度" + std::to_string(band)).c_str(), std::to_string(band * 10).c_str());
    host.onNotify = [this](NMHDR* hdr) -> LRESULT {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
      if (hdr->code == LVN_BEGINLABELEDITA) {
        if (list.HitTestSubItem(info) && info->item.iSubItem == 1) {
          if (info->item.iItem == 0) list.SetEditFormat(1.0, 85.0, 5.0, 30.0, 0, "%.1f");
          else list.SetEditFormat(0, 100, 0, 0, 0, "%d");
          int opened = 0;
          list.BeginEdit(info, &opened);
        }
        return 1;
      }
      if (hdr->code == LVN_ENDLABELEDITA) {
        reported.push_back(info->item.pszText ? info->item.pszText : "(null)");
        return accept;
      }
      return 0;
    };
  }
  void AddRow(const char* name, const char* value) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = (int)SendMessageA(h, LVM_GETITEMCOUNT, 0, 0);
    item.pszText = const_cast<char*>(name);
    const int row = (int)SendMessageA(h, LVM_INSERTITEMA, 0, (LPARAM)&item);
    list.SetItemText(row, 1, value);
  }
  std::string Cell(int row, int sub) {
    char text[64] = "";
    list.ListViewGetItemText(row, sub, text, sizeof text);
    return text;
  }
  // Puts the mouse cursor over the cell.
  void PointAt(int row, int sub) {
    RECT r{LVIR_LABEL, sub, 0, 0};
    ASSERT_TRUE(SendMessageA(h, LVM_GETSUBITEMRECT, row, (LPARAM)&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(h, &p);
    SetCursorPos(p.x, p.y);
  }
  // Puts the mouse cursor over the cell and asks the list to edit the row's label.
  void EditAt(int row, int sub) {
    PointAt(row, sub);
    SendMessageA(h, LVM_EDITLABELA, row, 0);
  }
  HWND Edit() { return GetDlgItem(h, CListCtrlEdit::kEditId); }
  void Type(const char* text) { SetWindowTextA(Edit(), text); }
  void Key(WPARAM key) { SendMessageA(Edit(), WM_KEYDOWN, key, 0); }
};

TEST_F(ListEditFixture, OnlyTheValueColumnOpensTheEditShowingTheCellsValue) {
  EditAt(2, 0);
  EXPECT_EQ(list.m_editing, 0);
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(SendMessageA(h, LVM_GETEDITCONTROL, 0, 0), 0);  // the list's own edit was refused
  PointAt(3, 1);
  SendMessageA(h, LVM_EDITLABELA, 2, 0);  // the mouse is over another row: refused
  EXPECT_EQ(Edit(), nullptr);
  EditAt(2, 1);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_EQ(list.m_item, 2);
  EXPECT_EQ(list.m_subItem, 1);
  char shown[16] = "";
  GetWindowTextA(Edit(), shown, sizeof shown);
  EXPECT_STREQ(shown, "20");
  EXPECT_EQ(GetFocus(), Edit());
  EXPECT_EQ(SendMessageA(Edit(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  // The cell's rectangle, its top moved up by 1 and its bottom down by 3.
  RECT cell{LVIR_LABEL, 1, 0, 0}, edit{};
  SendMessageA(h, LVM_GETSUBITEMRECT, 2, (LPARAM)&cell);
  GetWindowRect(Edit(), &edit);
  MapWindowPoints(nullptr, h, (POINT*)&edit, 2);
  EXPECT_EQ(edit.left, cell.left);
  EXPECT_EQ(edit.top, cell.top - 1);
  EXPECT_EQ(edit.bottom, cell.bottom + 3);
  // Single selection is lifted only while the edit is open.
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL, 0);
  Key(VK_ESCAPE);
  EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL, 0);
}

TEST_F(ListEditFixture, EnterReportsEscapeDropsFocusLossReports) {
  EditAt(3, 1);
  ASSERT_NE(Edit(), nullptr);
  Type("45");
  Key(VK_RETURN);
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(reported, std::vector<std::string>{"45"});
  EXPECT_EQ(Cell(3, 1), "45");  // the parent accepted
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED | LVNI_SELECTED), 3);

  EditAt(4, 1);
  ASSERT_NE(Edit(), nullptr);
  Type("77");
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(Cell(4, 1), "40");

  accept = 0;
  EditAt(1, 1);
  ASSERT_NE(Edit(), nullptr);
  Type("150");  // above the range: its maximum
  SetFocus(host.hwnd);
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(reported.back(), "100");
  EXPECT_EQ(Cell(1, 1), "10");  // refused by the parent
}

TEST_F(ListEditFixture, RealModeReportsTheValueClampedOrTheFallback) {
  const struct {
    const char* typed;
    const char* reported;
  } cases[] = {{"27.5", "27.5"}, {"90", "85.0"}, {"abc", "30.0"}, {"", "30.0"}, {"2", " 5.0"}};
  for (const auto& c : cases) {
    EditAt(0, 1);
    ASSERT_NE(Edit(), nullptr) << c.typed;
    Type(c.typed);
    Key(VK_RETURN);
    EXPECT_EQ(reported.back(), c.reported) << c.typed;
  }
  EXPECT_EQ(Cell(0, 1), " 5.0");
}

TEST_F(ListEditFixture, ScrollingKeepsTheEditOnItsCellAndKeysStayInTheEdit) {
  EditAt(2, 1);
  ASSERT_NE(Edit(), nullptr);
  Key(VK_DOWN);  // swallowed by the edit: the list does not move
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
  ASSERT_GT(SendMessageA(h, LVM_GETTOPINDEX, 0, 0), 0);
  RECT cell{LVIR_LABEL, 1, 0, 0}, edit{};
  SendMessageA(h, LVM_GETSUBITEMRECT, 2, (LPARAM)&cell);
  GetWindowRect(Edit(), &edit);
  MapWindowPoints(nullptr, h, (POINT*)&edit, 2);
  EXPECT_EQ(edit.top, cell.top - 1);
  EXPECT_EQ(edit.left, cell.left);
  Key(VK_RETURN);
  EXPECT_EQ(reported, std::vector<std::string>{"20"});
}
