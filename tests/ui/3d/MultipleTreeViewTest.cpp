#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "PKWMultipleTreeView.h"
#include "Pk3DTestHost.h"

using namespace PKTOOL;

namespace {

// The owner page: counts the calls and keeps the marks it saw at each.
struct FakeOwner : PKWMultipleTreeOwner {
  std::function<std::string()> snapshot;
  std::vector<std::string> seen;
  void OnTreeSelectionChanged() override { seen.push_back(snapshot()); }
};

void HoldKeys(std::initializer_list<int> keys) {
  BYTE state[256] = {};
  for (int k : keys) state[k] = 0x80;
  SetKeyboardState(state);
}

}  // namespace

// Camera, A, B (children B1, B2; collapsed), C, D in a tree of the object pages.
struct MultiTreeFixture : ::testing::Test {
  PKWMultipleTreeView tree;
  Pk3DTestHost host{300, 300};
  FakeOwner owner;
  HWND h = nullptr;
  std::map<std::string, HTREEITEM> items;
  std::vector<std::string> order{"Cam", "A", "B", "B1", "B2", "C", "D"};

  void SetUp() override {
    HWND raw = CreateWindowExA(0, WC_TREEVIEWA, "",
                               WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                               10, 10, 200, 220, host.hwnd, (HMENU)1077, nullptr, nullptr);
    ASSERT_TRUE(raw);
    tree.SubclassWindow(raw);
    tree.SetOwner(&owner);
    h = raw;
    for (const std::string& name : order) {
      TVINSERTSTRUCTA ins{};
      ins.hParent = name.size() == 2 && name[0] == 'B' ? items["B"] : TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT;
      ins.item.pszText = const_cast<char*>(name.c_str());
      items[name] = tree.InsertItem(&ins);
    }
    owner.snapshot = [this] { return Marks(); };
    HoldKeys({});
  }
  void TearDown() override { HoldKeys({}); }
  // Marked items in tree order, hidden ones included; "^" before the caret.
  std::string Marks() {
    std::string out;
    for (const std::string& name : order) {
      if (tree.GetSelectedItem() == items[name]) out += "^";
      if (tree.IsMarked(items[name])) out += name + " ";
    }
    return out;
  }
  void Press(const std::string& name, WPARAM keys) {
    LPARAM at = Pk3DTestHost::At(100, 200);  // below the last row: empty space
    if (!name.empty()) {
      RECT r;
      std::memcpy(&r, &items[name], sizeof(HTREEITEM));  // the item goes in the rectangle
      ASSERT_TRUE(SendMessageA(h, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
      at = Pk3DTestHost::At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageA(h, WM_LBUTTONUP, keys, at);
  }
  void Caret(const std::string& name) { tree.SelectItem(name.empty() ? nullptr : items[name]); }
};

TEST_F(MultiTreeFixture, PlainPressClearsEveryVisibleMarkAndTellsNoOne) {
  tree.SetMark(items["A"], true);
  tree.SetMark(items["C"], true);
  Caret("D");
  Press("B", 0);
  EXPECT_EQ(Marks(), "^B ");  // the tree's own press makes B the caret
  EXPECT_TRUE(owner.seen.empty());
}

TEST_F(MultiTreeFixture, CtrlPressTogglesOneMarkAndKeepsTheOthers) {
  Caret("A");
  tree.SetMark(items["D"], true);
  Press("C", MK_CONTROL);
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(owner.seen[0], "^A C D ");  // told before the press went on to the tree
  EXPECT_EQ(Marks(), "^C D ");          // then the tree's own press moved its caret
  Caret("A");
  Press("A", MK_CONTROL);  // on the caret: the caret goes and the item is unmarked
  ASSERT_EQ(owner.seen.size(), 2u);
  EXPECT_EQ(owner.seen[1], "D ");
  // The viewport's Ctrl pick: the same rule, nothing passed on.
  Caret("B");
  EXPECT_EQ(Marks(), "^B D ");
  tree.ToggleItem(items["C"]);
  EXPECT_EQ(Marks(), "^B C D ");
  tree.ToggleItem(items["D"]);
  EXPECT_EQ(Marks(), "^B C ");
  tree.ToggleItem(items["B"]);
  EXPECT_EQ(Marks(), "C ");
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  tree.ToggleItem(nullptr);
  EXPECT_EQ(owner.seen.size(), 5u);
}

TEST_F(MultiTreeFixture, ShiftPressesRangeFromOneAnchor) {
  Caret("A");
  Press("C", MK_SHIFT);
  EXPECT_EQ(Marks(), "A B ^C ");  // B's hidden children untouched
  EXPECT_EQ(tree.m_anchor, items["A"]);
  Press("Cam", MK_SHIFT);  // the same anchor: now upward
  EXPECT_EQ(Marks(), "^Cam A ");
  EXPECT_EQ(owner.seen, (std::vector<std::string>{"A B ^C ", "^Cam A "}));
  Press("", MK_SHIFT);  // empty space: from the anchor to the end, no caret
  EXPECT_EQ(Marks(), "A B C D ");
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  Press("D", 0);  // a plain press forgets the anchor
  EXPECT_EQ(tree.m_anchor, nullptr);
}

TEST_F(MultiTreeFixture, ShiftArrowsGrowAndShrinkTheRange) {
  Caret("Cam");
  HoldKeys({VK_SHIFT});
  for (int i = 0; i < 3; ++i) SendMessageA(h, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Marks(), "Cam A B ^C ");
  SendMessageA(h, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Marks(), "Cam A ^B ");
  EXPECT_TRUE(owner.seen.empty());  // the owner hears of it through the caret change
  HoldKeys({});
  SendMessageA(h, WM_KEYDOWN, 'X', 0);  // any character key clears the marks and the anchor
  EXPECT_EQ(tree.m_anchor, nullptr);
  EXPECT_EQ(Marks(), "^");
}

TEST_F(MultiTreeFixture, CollapsedBranchesAreNeitherMarkedClearedNorFound) {
  tree.Expand(items["B"], TVE_EXPAND);
  tree.SetMark(items["B1"], true);
  tree.Expand(items["B"], TVE_COLLAPSE);
  Caret("A");
  Press("D", MK_SHIFT);
  EXPECT_EQ(Marks(), "A B B1 C ^D ");
  EXPECT_EQ(tree.GetFirstMarkedItem(), items["A"]);
  EXPECT_EQ(tree.GetNextMarkedItem(items["B"]), items["C"]);
  tree.ClearMarks();
  EXPECT_EQ(Marks(), "B1 ^");

  // An anchor that has become hidden: a press ranges from the pressed item down.
  tree.Expand(items["B"], TVE_EXPAND);
  Press("B2", 0);
  Press("C", MK_SHIFT);
  EXPECT_EQ(Marks(), "B2 ^C ");
  tree.Expand(items["B"], TVE_COLLAPSE);
  owner.seen.clear();
  Press("A", MK_SHIFT);
  EXPECT_EQ(Marks(), "^A B B2 C D ");  // B2 kept its mark while hidden
  EXPECT_EQ(tree.MarkRange(items["B2"], nullptr), 0);  // neither end visible
  EXPECT_EQ(Marks(), "^B2 ");
  Press("", MK_SHIFT);
  EXPECT_EQ(owner.seen.size(), 2u);  // told all the same
}
