#include <gtest/gtest.h>

#include <string>

#include "ControlTestSupport.h"

namespace {

struct TreeFixture : ::testing::Test {
  PkControlHost host;
  HWND tv = nullptr;
  HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, b = nullptr, b1 = nullptr;
  void SetUp() override {
    tv = host.Child(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                                      TVS_SHOWSELALWAYS, 0, 0, 200, 200);
    ASSERT_TRUE(tv);
    a = Add(TVI_ROOT, "Alpha", 1);
    a1 = Add(a, "Alpha one", 11);
    a2 = Add(a, "Alpha two", 12);
    b = Add(TVI_ROOT, "Beta", 2);
    b1 = Add(b, "Beta one", 21);
    host.Clear();
  }
  HTREEITEM Add(HTREEITEM parent, const char* text, LPARAM data, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = (LPSTR)text;
    ins.item.lParam = data;
    return (HTREEITEM)SendMessageA(tv, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  }
  HTREEITEM Get(UINT code, HTREEITEM from = nullptr) {
    return (HTREEITEM)SendMessageA(tv, TVM_GETNEXTITEM, code, (LPARAM)from);
  }
  std::string Text(HTREEITEM h) {
    char buf[64] = "";
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it);
    return buf;
  }
  UINT State(HTREEITEM h) {
    TVITEMA it{};
    it.mask = TVIF_STATE;
    it.hItem = h;
    it.stateMask = 0xFFFF;
    SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it);
    return it.state;
  }
  POINT Center(HTREEITEM h, bool textOnly = true) {
    RECT r{};
    *(HTREEITEM*)&r = h;
    SendMessageA(tv, TVM_GETITEMRECT, textOnly, (LPARAM)&r);
    return POINT{r.left + 4, (r.top + r.bottom) / 2};
  }
};

TEST_F(TreeFixture, NavigationAndBadHandles) {
  EXPECT_EQ(Get(TVGN_ROOT), a);
  EXPECT_EQ(Get(TVGN_CHILD, a), a1);
  EXPECT_EQ(Get(TVGN_NEXT, a1), a2);
  EXPECT_EQ(Get(TVGN_PREVIOUS, a2), a1);
  EXPECT_EQ(Get(TVGN_PARENT, a2), a);
  EXPECT_EQ(Get(TVGN_NEXT, a), b);
  EXPECT_EQ(Get(TVGN_NEXT, b), nullptr);
  EXPECT_EQ(Get(TVGN_NEXTVISIBLE, a), b);  // a is collapsed
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 5);
  auto bogus = (HTREEITEM)(uintptr_t)0xDEAD;
  EXPECT_EQ(Get(TVGN_CHILD, bogus), nullptr);
  EXPECT_FALSE(SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)bogus));
  EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)bogus));
  EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)bogus));
  EXPECT_EQ(Add(bogus, "x", 0), nullptr);
  EXPECT_EQ(Add(a, "x", 0, b1), nullptr);  // "after" must be a sibling
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = bogus;
  EXPECT_FALSE(SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it));
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(TreeFixture, ExpandNotifiesOnceFilledAndCanBeRefused) {
  EXPECT_TRUE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a));
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  EXPECT_EQ(State(a) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), (UINT)(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
  EXPECT_EQ(Get(TVGN_NEXTVISIBLE, a), a1);
  SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
  host.Clear();
  // Expanded once before: the program expands it again without asking the parent.
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
  EXPECT_TRUE(host.Codes().empty());
  // A parent that refuses keeps the branch closed.
  host.answers[TVN_ITEMEXPANDINGA] = TRUE;
  EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)b));
  EXPECT_EQ(State(b) & TVIS_EXPANDED, 0u);
  host.answers.clear();
  // A click on the button toggles: the button sits one indent left of the text.
  int indent = (int)SendMessageA(tv, TVM_GETINDENT, 0, 0);
  POINT p = Center(b);
  SendMessageA(tv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(p.x - 4 - indent / 2 - 3, p.y));
  EXPECT_TRUE(State(b) & TVIS_EXPANDED);
  // Collapsing the parent of the selection moves the selection up.
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b1);
  SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)b);
  EXPECT_EQ(Get(TVGN_CARET), b);
}

TEST_F(TreeFixture, SelectionNotifiesAndFollowsTheKeyboard) {
  UINT action = 99;
  HTREEITEM oldItem = nullptr, newItem = nullptr;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_SELCHANGEDA) {
      auto* nm = (NMTREEVIEWA*)h;
      action = nm->action;
      oldItem = nm->itemOld.hItem;
      newItem = nm->itemNew.hItem;
    }
    return 0;
  };
  POINT p = Center(a);
  SendMessageA(tv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(p.x, p.y));
  SendMessageA(tv, WM_LBUTTONUP, 0, PkPoint(p.x, p.y));
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{NM_SETFOCUS, TVN_SELCHANGINGA, TVN_SELCHANGEDA, NM_CLICK}));
  EXPECT_EQ(action, (UINT)TVC_BYMOUSE);
  EXPECT_EQ(newItem, a);
  SendMessageA(tv, WM_KEYDOWN, VK_RIGHT, 0);  // expands
  SendMessageA(tv, WM_KEYDOWN, VK_RIGHT, 0);  // goes to the first child
  EXPECT_EQ(Get(TVGN_CARET), a1);
  EXPECT_EQ(action, (UINT)TVC_BYKEYBOARD);
  EXPECT_EQ(oldItem, a);
  SendMessageA(tv, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(tv, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Get(TVGN_CARET), b);
  SendMessageA(tv, WM_KEYDOWN, VK_LEFT, 0);  // b is collapsed: stays (no parent)
  EXPECT_EQ(Get(TVGN_CARET), b);
  SendMessageA(tv, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Get(TVGN_CARET), a);
  host.answers[TVN_SELCHANGINGA] = TRUE;
  SendMessageA(tv, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Get(TVGN_CARET), a);
  EXPECT_TRUE(State(a) & TVIS_SELECTED);
}

TEST_F(TreeFixture, DeletingABranchReportsEveryItemAndMovesTheSelection) {
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a2);
  host.Clear();
  std::vector<LPARAM> deleted;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_DELETEITEMA) deleted.push_back(((NMTREEVIEWA*)h)->itemOld.lParam);
    return 0;
  };
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)a));
  EXPECT_EQ(deleted, (std::vector<LPARAM>{11, 12, 1}));
  EXPECT_EQ(Get(TVGN_CARET), b);  // the next sibling of the deleted branch
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Get(TVGN_CHILD, a), nullptr);  // the old handle is dead
  SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Get(TVGN_CARET), nullptr);
}

TEST_F(TreeFixture, LabelEditAndSorting) {
  HWND edit = (HWND)SendMessageA(tv, TVM_EDITLABELA, 0, (LPARAM)b);
  ASSERT_TRUE(edit);
  SetWindowTextA(edit, "Aardvark");
  host.answers[TVN_ENDLABELEDITA] = TRUE;
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Text(b), "Aardvark");
  SendMessageA(tv, TVM_SORTCHILDREN, 0, (LPARAM)TVI_ROOT);
  EXPECT_EQ(Get(TVGN_ROOT), b);
  auto byDataDesc = [](LPARAM x, LPARAM y, LPARAM) -> int { return (int)(y - x); };
  TVSORTCB cb{a, byDataDesc, 0};
  SendMessageA(tv, TVM_SORTCHILDRENCB, 0, (LPARAM)&cb);
  EXPECT_EQ(Get(TVGN_CHILD, a), a2);
  // Clipped into a small buffer.
  char small[4] = "";
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = a;
  it.pszText = small;
  it.cchTextMax = sizeof small;
  SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it);
  EXPECT_STREQ(small, "Alp");
}

TEST_F(TreeFixture, DragAndCustomDraw) {
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
  POINT p = Center(a1);
  HTREEITEM dragged = nullptr;
  std::vector<int> levels;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_BEGINDRAGA) dragged = ((NMTREEVIEWA*)h)->itemNew.hItem;
    if (h->code == NM_CUSTOMDRAW) {
      auto* cd = (NMTVCUSTOMDRAW*)h;
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        levels.push_back(cd->iLevel);
        if ((HTREEITEM)cd->nmcd.dwItemSpec == b) return CDRF_SKIPDEFAULT;
      }
    }
    return 0;
  };
  SendMessageA(tv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(p.x, p.y));
  SendMessageA(tv, WM_MOUSEMOVE, MK_LBUTTON, PkPoint(p.x + 15, p.y + 15));
  EXPECT_EQ(dragged, a1);
  HIMAGELIST img = (HIMAGELIST)SendMessageA(tv, TVM_CREATEDRAGIMAGE, 0, (LPARAM)a1);
  ASSERT_TRUE(img);
  ImageList_Destroy(img);
  InvalidateRect(tv, nullptr, TRUE);
  UpdateWindow(tv);
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0}));
  // The skipped item left its row blank: no text pixels there.
  RECT r{};
  *(HTREEITEM*)&r = b;
  SendMessageA(tv, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
  HDC dc = GetDC(tv);
  int dark = 0;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) != GetSysColor(COLOR_WINDOW)) ++dark;
  ReleaseDC(tv, dc);
  EXPECT_EQ(dark, 0);
}

}  // namespace
