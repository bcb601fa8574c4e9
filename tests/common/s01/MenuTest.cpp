#include <gtest/gtest.h>

#include "KxMenu.h"
#include "KxMenuBar.h"
#include "KxString.h"
#include "win32/user.h"

namespace {

// File (pop-up: Open 11, Save 12), Edit (pop-up: Undo 21 with a pop-up of its own), Help 3.
HMENU MakeMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 11, "Open");
  AppendMenuA(file, MF_STRING, 12, "Save");
  HMENU edit = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  AppendMenuA(more, MF_STRING, 31, "Deep");
  AppendMenuA(edit, MF_STRING, 21, "Undo");
  AppendMenuA(edit, MF_POPUP, (UINT_PTR)more, "More");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "File");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "Edit");
  AppendMenuA(bar, MF_STRING, 3, "Help");
  return bar;
}

bool Checked(HMENU m, UINT item, UINT by) { return GetMenuState(m, item, by) & MF_CHECKED; }
bool Grayed(HMENU m, UINT item, UINT by) { return GetMenuState(m, item, by) & MF_GRAYED; }

TEST(KxMenu, ByCommandAndByPositionAddressDifferentItems) {
  HMENU bar = MakeMenu();
  HMENU file = GetSubMenu(bar, 0);
  KxMenu m(file);
  m.CheckMenuItem(1, 0, 1);  // position 1: Save
  EXPECT_TRUE(Checked(file, 12, MF_BYCOMMAND));
  m.CheckMenuItem(11, 1, 1);  // command 11: Open
  EXPECT_TRUE(Checked(file, 11, MF_BYCOMMAND));
  KxMenu b(bar);
  b.EnableMenuItem(1, 0, 0, 1);  // Edit and its items (one level)
  HMENU edit = GetSubMenu(bar, 1);
  EXPECT_TRUE(Grayed(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(Grayed(edit, 21, MF_BYCOMMAND));
  EXPECT_FALSE(Grayed(GetSubMenu(edit, 1), 31, MF_BYCOMMAND));
  b.EnableMenuItem(3, 1, 0, 1);  // by command: only Help
  EXPECT_TRUE(Grayed(bar, 3, MF_BYCOMMAND));
  b.EnableMenu(1);
  EXPECT_FALSE(Grayed(edit, 21, MF_BYCOMMAND));
  b.EnableMenu(0);
  EXPECT_TRUE(Grayed(GetSubMenu(edit, 1), 31, MF_BYCOMMAND));
  b.CheckMenu(1);
  EXPECT_TRUE(Checked(GetSubMenu(edit, 1), 31, MF_BYCOMMAND));
  KxString s;
  m.GetMenuStringA(1, s, 0);
  EXPECT_STREQ((const char*)s, "Save");
  // A new text keeps the item's marks: a command's state is set before its text.
  m.EnableMenuItem(12, 1, 0, 0);
  m.CheckMenuItem(12, 1, 1);
  m.SetMenuString(12, "Store", 1);
  m.GetMenuStringA(12, s, 1);
  EXPECT_STREQ((const char*)s, "Store");
  EXPECT_TRUE(Grayed(bar, 12, MF_BYCOMMAND));
  EXPECT_TRUE(Checked(bar, 12, MF_BYCOMMAND));
  DestroyMenu(bar);
}

TEST(KxMenu, OwnedMenusAreDestroyedAndCopiesOnlyBorrow) {
  HMENU h;
  {
    KxMenu owner;
    ASSERT_EQ(owner.CreatePopupMenu(1), 1);
    h = owner;
    { KxMenu copy(owner); }  // the copy is attached: nothing destroyed
    EXPECT_TRUE(IsMenu(h));
  }
  EXPECT_FALSE(IsMenu(h));
  HMENU bar = MakeMenu();
  KxMenu m(bar);
  HMENU file = GetSubMenu(bar, 0);
  m.RemoveSubMenu(0, 0);  // removed, not destroyed: it can go elsewhere
  EXPECT_TRUE(IsMenu(file));
  m.InsertSubMenu(file, 1, "File", 0);
  EXPECT_EQ(GetSubMenu(bar, 1), file);
  DestroyMenu(bar);
}

TEST(KxMenuBar, ClearKeepsTheSystemItemsAndDestroysAddedResources) {
  HMENU bar = CreateMenu();
  // The items a maximised MDI child puts into the bar.
  MENUITEMINFOA mi{sizeof mi, MIIM_BITMAP | MIIM_ID};
  mi.hbmpItem = HBMMENU_SYSTEM;
  InsertMenuItemA(bar, 0, TRUE, &mi);
  KxMenuBar kb;
  kb.Attach(bar);
  HMENU r1 = MakeMenu(), r2 = MakeMenu();
  kb.AddMenu(r1);
  kb.AddMenu(r2);
  mi.hbmpItem = HBMMENU_MBAR_CLOSE;
  InsertMenuItemA(bar, 3, TRUE, &mi);
  EXPECT_EQ(kb.GetMenuCount(), 4u);
  char text[16];
  GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "File");
  EXPECT_EQ(kb.IsSystemMenu(0), 1);
  EXPECT_EQ(kb.IsSystemMenu(1), 0);
  kb.ClearMenu();
  EXPECT_EQ(kb.GetMenuCount(), 2u);
  EXPECT_EQ(kb.IsSystemMenu(0), 1);
  EXPECT_EQ(kb.IsSystemMenu(1), 1);
  EXPECT_FALSE(IsMenu(r1));
  EXPECT_FALSE(IsMenu(r2));
  DestroyMenu(bar);
}

}  // namespace
