/*
 * Drives a Win32 tree-view control through window messages and checks its answers, its
 * notifications and, in places, its pixels. The fixture builds a small tree of two collapsed
 * branches, and its helpers wrap the messages for adding items, walking the tree, reading text and
 * state, and finding a point to click. The host records what the control sends to its parent; a
 * test can fix an answer in advance or install a handler to look inside a notification. Both the
 * tree and the event log carry over from step to step within a test, so many checks depend on the
 * expansion, selection or scrolling done before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlTestSupport.h"

namespace {

// The tree is Alpha (1) with children 11 and 12, and Beta (2) with child 21, where the numbers are
// the items' lParam values. Both branches start collapsed, so the visible rows are just a and b.
struct TreeFixture : ::testing::Test {
  PkControlHost host;
  HWND tv = nullptr;
  HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, b = nullptr, b1 = nullptr;
  void SetUp() override {
    // The styles matter to the tests: the buttons at the root give a place to click, label editing
    // must be allowed, and the selection has to be drawn even without the focus.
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
  // Inserts one item, by default after its last sibling, and returns its handle, or null when the
  // tree refuses. The parent must already be in the tree, so SetUp adds a branch before its
  // children.
  HTREEITEM Add(HTREEITEM parent, const char* text, LPARAM data, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = (LPSTR)text;
    ins.item.lParam = data;
    return (HTREEITEM)SendMessageA(tv, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  }
  // The codes that ask about the tree as a whole, such as the root or the caret, need no starting
  // item, hence the null default.
  HTREEITEM Get(UINT code, HTREEITEM from = nullptr) {
    return (HTREEITEM)SendMessageA(tv, TVM_GETNEXTITEM, code, (LPARAM)from);
  }
  // Reads the label into a 64 byte buffer, so a longer one would come back clipped.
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
    // The mask chooses which state bits are filled in; this asks for the low 16.
    it.stateMask = 0xFFFF;
    SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it);
    return it.state;
  }
  // Gives a client point halfway down the item's row and 4 pixels in from the left edge, not the
  // middle of its width. With textOnly the edge is that of the label, so a click there hits the
  // text. The item must be on a visible row.
  POINT Center(HTREEITEM h, bool textOnly = true) {
    // The message reads the handle from the first bytes of the rectangle it will fill, so the copy
    // has to come before the call.
    RECT r{};
    std::memcpy(&r, &h, sizeof h);  // the item goes in the rectangle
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
  // A value the tree never handed out. The messages below have to reject it, not follow it as a
  // pointer.
  auto bogus = (HTREEITEM)(uintptr_t)0xDEAD;
  EXPECT_EQ(Get(TVGN_CHILD, bogus), nullptr);
  EXPECT_FALSE(SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)bogus));
  EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)bogus));
  EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)bogus));
  EXPECT_EQ(Add(bogus, "x", 0), nullptr);
  // b1 is a child of b, so it cannot fix a position among the children of a.
  EXPECT_EQ(Add(a, "x", 0, b1), nullptr);  // "after" must be a sibling
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = bogus;
  EXPECT_FALSE(SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it));
  // Still five items, so neither refused insertion left anything behind, and the parent heard
  // nothing of the attempts.
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(TreeFixture, ExpandNotifiesOnceFilledAndCanBeRefused) {
  EXPECT_TRUE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a));
  // The order counts: the parent is asked first, while it can still refuse, and told afterwards.
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  // The second bit records that the branch has been opened before. It outlasts the collapse below
  // and is why the next expansion by message is silent.
  EXPECT_EQ(State(a) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), (UINT)(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
  EXPECT_EQ(Get(TVGN_NEXTVISIBLE, a), a1);
  SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
  host.Clear();
  // Expanded once before: the program expands it again without asking the parent.
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
  EXPECT_TRUE(host.Codes().empty());
  // A parent that refuses keeps the branch closed.
  host.answers[TVN_ITEMEXPANDINGA] = TRUE;
  // b has not been opened yet, so the parent is still asked and its TRUE can stop the expansion.
  EXPECT_FALSE(SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)b));
  EXPECT_EQ(State(b) & TVIS_EXPANDED, 0u);
  // Without this the standing refusal would also block the click below.
  host.answers.clear();
  // A click on the button toggles: the button sits one indent left of the text.
  int indent = (int)SendMessageA(tv, TVM_GETINDENT, 0, 0);
  POINT p = Center(b);
  // Taking 4 from the point gives the left edge of the text, and the rest steps back into the
  // button's column. With an indent of 19 that is 9 + 3 = 12 pixels left of the text.
  SendMessageA(tv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(p.x - 4 - indent / 2 - 3, p.y));
  EXPECT_TRUE(State(b) & TVIS_EXPANDED);
  // Collapsing the parent of the selection moves the selection up.
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b1);
  SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)b);
  EXPECT_EQ(Get(TVGN_CARET), b);
}

TEST_F(TreeFixture, SelectionNotifiesAndFollowsTheKeyboard) {
  // 99 is a starting value that the checks do not expect, so they fail if no notification arrives.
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
  // The focus comes first, the selection changes on the press, and the click is reported at the
  // release.
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{NM_SETFOCUS, TVN_SELCHANGINGA, TVN_SELCHANGEDA, NM_CLICK}));
  EXPECT_EQ(action, (UINT)TVC_BYMOUSE);
  EXPECT_EQ(newItem, a);
  SendMessageA(tv, WM_KEYDOWN, VK_RIGHT, 0);  // expands
  SendMessageA(tv, WM_KEYDOWN, VK_RIGHT, 0);  // goes to the first child
  EXPECT_EQ(Get(TVGN_CARET), a1);
  EXPECT_EQ(action, (UINT)TVC_BYKEYBOARD);
  EXPECT_EQ(oldItem, a);
  // a is open now, so the two steps go from a1 to a2 and from there to b.
  SendMessageA(tv, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(tv, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Get(TVGN_CARET), b);
  SendMessageA(tv, WM_KEYDOWN, VK_LEFT, 0);  // b is collapsed: stays (no parent)
  EXPECT_EQ(Get(TVGN_CARET), b);
  SendMessageA(tv, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Get(TVGN_CARET), a);
  // Answering TRUE to the changing notification refuses the move. End would otherwise take the
  // caret from a to b, the last visible row.
  host.answers[TVN_SELCHANGINGA] = TRUE;
  SendMessageA(tv, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Get(TVGN_CARET), a);
  EXPECT_TRUE(State(a) & TVIS_SELECTED);
}

TEST_F(TreeFixture, DeletingABranchReportsEveryItemAndMovesTheSelection) {
  // The selection sits inside the branch to be deleted, so the tree has to find it a new place.
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a2);
  host.Clear();
  // Collects the lParam of each deleted item in the order reported. The handle is of no use for
  // this afterwards, but itemOld still carries the value.
  std::vector<LPARAM> deleted;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TVN_DELETEITEMA) deleted.push_back(((NMTREEVIEWA*)h)->itemOld.lParam);
    return 0;
  };
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)a));
  // Children are reported before their parent: 11 and 12, then 1 for the branch itself.
  EXPECT_EQ(deleted, (std::vector<LPARAM>{11, 12, 1}));
  EXPECT_EQ(Get(TVGN_CARET), b);  // the next sibling of the deleted branch
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(Get(TVGN_CHILD, a), nullptr);  // the old handle is dead
  // TVI_ROOT stands for the whole tree, so this removes Beta and its child too.
  SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Get(TVGN_CARET), nullptr);
}

TEST_F(TreeFixture, LabelEditAndSorting) {
  HWND edit = (HWND)SendMessageA(tv, TVM_EDITLABELA, 0, (LPARAM)b);
  ASSERT_TRUE(edit);
  SetWindowTextA(edit, "Aardvark");
  // The new text is kept only if the parent answers TRUE when the edit ends, so the answer must be
  // in place before Return is sent.
  host.answers[TVN_ENDLABELEDITA] = TRUE;
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Text(b), "Aardvark");
  // "Aardvark" sorts before "Alpha", so b becomes the first root item.
  SendMessageA(tv, TVM_SORTCHILDREN, 0, (LPARAM)TVI_ROOT);
  EXPECT_EQ(Get(TVGN_ROOT), b);
  // A positive result puts x after y, so larger values come first: for 11 and 12 it returns 1, and
  // a2 (12) moves ahead of a1 (11).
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
  // The size includes the terminating zero, so four bytes hold three letters.
  it.cchTextMax = sizeof small;
  SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it);
  EXPECT_STREQ(small, "Alp");
}

TEST_F(TreeFixture, DragAndCustomDraw) {
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
  // Measured after the expansion, since a1 has no row while its parent is closed.
  POINT p = Center(a1);
  HTREEITEM dragged = nullptr;
  std::vector<int> levels;
  // Item stages are sent only if the answer to the first stage asks for them. The handler then
  // notes each item's depth and has the drawing of b skipped.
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
  // 15 pixels each way is well beyond the few pixels a press may wander before it counts as a
  // drag.
  SendMessageA(tv, WM_MOUSEMOVE, MK_LBUTTON, PkPoint(p.x + 15, p.y + 15));
  EXPECT_EQ(dragged, a1);
  // The image list made here belongs to the caller, who destroys it.
  HIMAGELIST img = (HIMAGELIST)SendMessageA(tv, TVM_CREATEDRAGIMAGE, 0, (LPARAM)a1);
  ASSERT_TRUE(img);
  ImageList_Destroy(img);
  // Forces one full repaint at once. The depths are a 0, a1 1, a2 1 and b 0, and as levels is
  // never cleared, a second paint seen by the handler would break the comparison.
  InvalidateRect(tv, nullptr, TRUE);
  UpdateWindow(tv);
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0}));
  // The skipped item left its row blank: no text pixels there.
  RECT r{};
  std::memcpy(&r, &b, sizeof b);  // the item goes in the rectangle
  SendMessageA(tv, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
  HDC dc = GetDC(tv);
  // Counts the pixels in b's label area that differ from the window background; the mask keeps
  // just the three colour bytes.
  int dark = 0;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) != GetSysColor(COLOR_WINDOW)) ++dark;
  ReleaseDC(tv, dc);
  EXPECT_EQ(dark, 0);
}

TEST_F(TreeFixture, HeightsFontsAndImageListsByMessage) {
  auto height = [&] { return SendMessageA(tv, TVM_GETITEMHEIGHT, 0, 0); };
  // Measures the real distance between rows instead of trusting the reported height. It equals one
  // row only while a is collapsed, with b right below it.
  auto rowStep = [&] {
    RECT ra{}, rb{};
    std::memcpy(&ra, &a, sizeof a);  // the item goes in the rectangle
    std::memcpy(&rb, &b, sizeof b);  // the item goes in the rectangle
    SendMessageA(tv, TVM_GETITEMRECT, FALSE, (LPARAM)&ra);
    SendMessageA(tv, TVM_GETITEMRECT, FALSE, (LPARAM)&rb);
    return (LRESULT)(rb.top - ra.top);
  };
  const LRESULT fromFont = height();
  EXPECT_EQ(rowStep(), fromFont);  // a is collapsed: b is the next row
  // The setter answers the height in force before the call.
  EXPECT_EQ(SendMessageA(tv, TVM_SETITEMHEIGHT, 30, 0), fromFont);
  EXPECT_EQ(rowStep(), 30);
  EXPECT_EQ(SendMessageA(tv, TVM_SETITEMHEIGHT, 0, 0), 30);  // no height: nothing changes
  EXPECT_EQ(height(), 30);
  // A height set by message stays through a new font; -1 takes the font's again.
  HFONT big = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
  SendMessageA(tv, WM_SETFONT, (WPARAM)big, FALSE);
  EXPECT_EQ((HFONT)SendMessageA(tv, WM_GETFONT, 0, 0), big);
  EXPECT_EQ(height(), 30);
  // Still answers the 30 it replaces; the height then comes from the 40 pixel font and must exceed
  // the first one.
  EXPECT_EQ(SendMessageA(tv, TVM_SETITEMHEIGHT, (WPARAM)-1, 0), 30);
  EXPECT_GT(height(), fromFont);
  // A null font brings the default back, and big can be deleted once the tree has stopped using
  // it.
  SendMessageA(tv, WM_SETFONT, 0, FALSE);
  EXPECT_EQ(height(), fromFont);  // unset, the height follows the font
  DeleteObject(big);
  // Images taller than the rows make them taller; the state images have a slot of their own.
  HIMAGELIST tall = ImageList_Create(40, 40, ILC_COLOR32, 1, 1);
  EXPECT_EQ(SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)tall), 0);
  // A 40 pixel image gives a row of 41, one more than the image.
  EXPECT_EQ(height(), 41);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tv, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), tall);
  EXPECT_EQ(SendMessageA(tv, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
  // The answer 0 shows that the state slot was still empty although the normal slot held a list.
  EXPECT_EQ(SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)tall), 0);
  // Both slots are emptied before the list is destroyed, so the tree keeps no dead handle.
  EXPECT_EQ((HIMAGELIST)SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_NORMAL, 0), tall);
  EXPECT_EQ((HIMAGELIST)SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_STATE, 0), tall);
  ImageList_Destroy(tall);
  // Colours answer the one before, -1 for the default.
  EXPECT_EQ(SendMessageA(tv, TVM_SETBKCOLOR, 0, RGB(1, 2, 3)), -1);
  EXPECT_EQ(SendMessageA(tv, TVM_GETBKCOLOR, 0, 0), (LRESULT)RGB(1, 2, 3));
  // CLR_DEFAULT goes in, but the default reads back as -1.
  EXPECT_EQ(SendMessageA(tv, TVM_SETBKCOLOR, 0, CLR_DEFAULT), (LRESULT)RGB(1, 2, 3));
  EXPECT_EQ(SendMessageA(tv, TVM_GETBKCOLOR, 0, 0), -1);
  EXPECT_EQ(SendMessageA(tv, TVM_SETTEXTCOLOR, 0, RGB(4, 5, 6)), -1);
  EXPECT_EQ(SendMessageA(tv, TVM_GETTEXTCOLOR, 0, 0), (LRESULT)RGB(4, 5, 6));
  // Setting the text colour must leave the background at its default.
  EXPECT_EQ(SendMessageA(tv, TVM_GETBKCOLOR, 0, 0), -1);
}

TEST_F(TreeFixture, DropHighlightFirstRowHitTestsAndScrolling) {
  auto drop = [&](HTREEITEM h) { return SendMessageA(tv, TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)h); };
  // One item at a time carries the drop highlight: giving it to a takes it from b, and null takes
  // it away altogether.
  EXPECT_TRUE(drop(b));
  EXPECT_EQ(Get(TVGN_DROPHILITE), b);
  EXPECT_TRUE(State(b) & TVIS_DROPHILITED);
  EXPECT_TRUE(drop(a));
  EXPECT_FALSE(State(b) & TVIS_DROPHILITED);
  EXPECT_TRUE(State(a) & TVIS_DROPHILITED);
  EXPECT_TRUE(drop(nullptr));
  EXPECT_FALSE(State(a) & TVIS_DROPHILITED);
  // TVGN_NEXT is a direction for walking the tree.
  EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_NEXT, (LPARAM)a));  // no way to select

  TVHITTESTINFO hit{};
  hit.pt = Center(b);
  EXPECT_EQ((HTREEITEM)SendMessageA(tv, TVM_HITTEST, 0, (LPARAM)&hit), b);
  EXPECT_EQ(hit.hItem, b);
  EXPECT_TRUE(hit.flags & TVHT_ONITEMLABEL);
  EXPECT_EQ(SendMessageA(tv, TVM_HITTEST, 0, 0), 0);

  for (int i = 0; i < 30; ++i) Add(TVI_ROOT, "more", 100 + i);
  std::vector<HTREEITEM> rows;
  // Follows the visible rows from the top. Both branches are closed, so their children are left
  // out and 2 + 30 = 32 rows remain.
  for (HTREEITEM h = Get(TVGN_ROOT); h; h = Get(TVGN_NEXTVISIBLE, h)) rows.push_back(h);
  ASSERT_EQ(rows.size(), 32u);
  const int visible = (int)SendMessageA(tv, TVM_GETVISIBLECOUNT, 0, 0);
  // The top row can go no further than 32 - visible. With fewer than 20 rows showing that is above
  // 12, so the moves to rows 5, 8 and 7 are not cut short at the end.
  ASSERT_LT(visible, 20);
  EXPECT_TRUE(SendMessageA(tv, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)rows[5]));
  EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), rows[5]);
  EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)a1));  // under a collapsed parent
  EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), rows[5]);
  // A notch of the wheel towards the user is three rows down.
  SendMessageA(tv, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, (WORD)-120), 0);
  EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), rows[8]);
  SendMessageA(tv, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), rows[7]);
  EXPECT_TRUE(SendMessageA(tv, TVM_ENSUREVISIBLE, 0, (LPARAM)rows[31]));
  // Scrolling goes just far enough to put row 31 at the bottom. If 12 rows fit, the top one is 32
  // - 12 = 20.
  EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), rows[32 - visible]);
  EXPECT_FALSE(SendMessageA(tv, TVM_ENSUREVISIBLE, 0, 0));
}

TEST_F(TreeFixture, ARightClickTheParentLeavesAsksForTheContextMenuAtTheScreenPoint) {
  // Moving the tree off the host's corner shifts its client origin, so a point passed on without
  // the right conversion would show up.
  SetWindowPos(tv, nullptr, 20, 10, 200, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  POINT pb = Center(b), screen = pb;
  ClientToScreen(tv, &screen);
  auto rightClick = [&] {
    SendMessageA(tv, WM_RBUTTONDOWN, MK_RBUTTON, PkPoint(pb.x, pb.y));
    SendMessageA(tv, WM_RBUTTONUP, 0, PkPoint(pb.x, pb.y));
  };
  rightClick();
  EXPECT_TRUE(host.Saw(NM_RCLICK));
  EXPECT_EQ(host.ContextMenus(), (std::vector<std::pair<UINT, LPARAM>>{{100u, MAKELONG(screen.x, screen.y)}}));
  host.Clear();
  // A nonzero answer says the parent has dealt with the click, and no context menu is asked for.
  host.answers[NM_RCLICK] = 1;  // taken by the parent
  rightClick();
  EXPECT_TRUE(host.Saw(NM_RCLICK));
  EXPECT_TRUE(host.ContextMenus().empty());
}

TEST_F(TreeFixture, FocusRightClicksAndPressesThatEndWithoutAClick) {
  EXPECT_EQ(SendMessageA(tv, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  // These messages are sent directly and the focus is not really moved, so exactly one
  // notification for each is expected.
  SendMessageA(tv, WM_SETFOCUS, 0, 0);
  SendMessageA(tv, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{(UINT)NM_SETFOCUS, (UINT)NM_KILLFOCUS}));
  // Takes the focus for real and clears the log, so the presses below start with the tree already
  // focused.
  SetFocus(tv);
  host.Clear();
  POINT pb = Center(b), pa = Center(a);
  // The right button reports its own click and leaves the selection.
  SendMessageA(tv, WM_RBUTTONDOWN, MK_RBUTTON, PkPoint(pb.x, pb.y));
  SendMessageA(tv, WM_RBUTTONUP, 0, PkPoint(pb.x, pb.y));
  EXPECT_TRUE(host.Saw(NM_RCLICK));
  EXPECT_FALSE(host.Saw(NM_CLICK));
  EXPECT_NE(Get(TVGN_CARET), b);
  // A press whose capture is taken away ends without a click.
  host.Clear();
  SendMessageA(tv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(pa.x, pa.y));
  // The selection moves on the press, even though this press never becomes a click.
  EXPECT_EQ(Get(TVGN_CARET), a);
  SendMessageA(tv, WM_CAPTURECHANGED, 0, 0);
  SendMessageA(tv, WM_LBUTTONUP, 0, PkPoint(pa.x, pa.y));
  EXPECT_FALSE(host.Saw(NM_CLICK));
  // The other button's release is not the press's end.
  SendMessageA(tv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(pb.x, pb.y));
  SendMessageA(tv, WM_RBUTTONUP, 0, PkPoint(pb.x, pb.y));
  // No right press came before this release, so it must not report a right click either.
  EXPECT_FALSE(host.Saw(NM_RCLICK));
  SendMessageA(tv, WM_LBUTTONUP, 0, PkPoint(pb.x, pb.y));
  EXPECT_TRUE(host.Saw(NM_CLICK));
}

}  // namespace

TEST_F(TreeFixture, SelectedBitMarksItemsBesidesTheCaret) {
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = b;
  it.state = TVIS_SELECTED;
  // The mask limits the change to the selected bit, and b's other state stays as it is.
  it.stateMask = TVIS_SELECTED;
  ASSERT_TRUE(SendMessageA(tv, TVM_SETITEMA, 0, (LPARAM)&it));
  EXPECT_TRUE(State(b) & TVIS_SELECTED);
  EXPECT_TRUE(State(a) & TVIS_SELECTED);
  EXPECT_EQ(Get(TVGN_CARET), a);  // the caret stays
  // A marked item is drawn as selected (the tree shows its selection always).
  RedrawWindow(tv, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  POINT pb = Center(b);
  // The surface belongs to the top-level window, so the point goes to screen coordinates and then
  // has that window's corner subtracted.
  ClientToScreen(tv, &pb);
  HWND top = GetAncestor(tv, GA_ROOT);
  RECT wr;
  GetWindowRect(top, &wr);
  PkSurfaceBits s{};
  ASSERT_TRUE(pkGetWindowSurface(top, &s));
  uint32_t v;
  // Each row takes stride bytes and each pixel 4, so a point 30 across and 50 down starts at byte
  // 50 * stride + 120.
  std::memcpy(&v, static_cast<const char*>(s.bits) + (pb.y - wr.top) * s.stride + (pb.x - wr.left) * 4, 4);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // The surface value has red in its third byte and blue in its lowest, while a COLORREF is the
  // other way round, so the channels are taken apart and rebuilt.
  EXPECT_EQ(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF), highlight);
  // Clearing the bit unmarks it; moving the caret away from a unmarks a.
  it.state = 0;
  // The mask still names the selected bit, so a state of 0 clears that one bit.
  SendMessageA(tv, TVM_SETITEMA, 0, (LPARAM)&it);
  EXPECT_FALSE(State(b) & TVIS_SELECTED);
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b);
  EXPECT_FALSE(State(a) & TVIS_SELECTED);
  EXPECT_TRUE(State(b) & TVIS_SELECTED);
}
