// The figure material dialog, headless: its size at the first opening and
// the place and size its close button leaves for the next, its least size,
// renaming and deleting pattern files through its buttons with the buttons
// and the count following the selection, and the pattern list's menu item
// that opens it with the list's patterns and selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBrushPattern.h"
#include "PKWBrushHeadEditDlg.h"
#include "PKWFrameworkModule.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;
using Dlg = PKWBrushHeadEditDlg;

// The remembered rectangle is the program's: each test starts and ends without one.
struct RememberedRect {
  RememberedRect() { BrushHeadEditDlgRect = KxRect(); }
  ~RememberedRect() { BrushHeadEditDlgRect = KxRect(); }
};

RECT WindowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

std::string StatusText(HWND dialog) {
  char text[128] = "";
  ::SendDlgItemMessageA(dialog, Dlg::kStatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string CountText(int count) {
  KxString text;
  text.Format(pkFrameworkString(Dlg::kCountText), count);
  return text.GetStr();
}

// Answers the program's alerts in place of the user while it lives.
struct AlertAnswer {
  static inline int answer = IDNO;
  static inline std::vector<std::string> asked;
  static int Sink(HWND, LPCSTR text, LPCSTR, UINT) {
    asked.push_back(text ? text : "");
    return answer;
  }
  AlertAnswer() : old(KxAlert::SetAlertSink(&Sink)) { asked.clear(); }
  ~AlertAnswer() { KxAlert::SetAlertSink(old); }
  KxAlertSink old;
};

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

void Click(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

class BrushHeadEditDialog : public ::testing::Test {
protected:
  // Pattern files named by their pattern names, with a small 2-bit image each.
  PKBrushPatternList Save(const std::vector<std::string>& names) {
    pktest::EnsurePool();
    PKBrushPatternList list;
    for (const std::string& n : names) {
      PKBrushPattern pattern;
      KxVOffscreen* image = KxVOffscreen::CreateOffscreen(2);
      image->Create(kxGetVirtualMemory(), 12, 8, 600);
      pattern.SetImage(image);
      pattern.SetName(n.c_str());
      KxFilePath path(folder.File(n + ".brp").c_str());
      pattern.OnSaveDocument(&path);
      list.push_back({KxString(n.c_str()), path});
    }
    return list;
  }
  static std::string NameInFile(const KxFilePath& path) {
    PKBrushPattern pattern;
    KxFilePath p = path;
    pattern.OnOpenDocument(p);
    return pattern.GetName().GetStr();
  }
  static std::vector<std::string> Names(Dlg& dialog) {
    std::vector<std::string> out;
    for (int i = 0; i < dialog.GetList().GetItemCount(); ++i) out.push_back(dialog.GetList().GetItemName(i).GetStr());
    return out;
  }

  RememberedRect remembered;
  pktest::ScratchFolder folder;
};

}  // namespace

TEST_F(BrushHeadEditDialog, OpensAt500By400ThenWhereItsCloseButtonLeftIt) {
  {
    Dlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    const RECT first = WindowRect(dialog.GetHandle());
    EXPECT_EQ(first.right - first.left, 500);
    EXPECT_EQ(first.bottom - first.top, 400);
    ::MoveWindow(dialog.GetHandle(), 40, 30, 420, 350, TRUE);
    Click(dialog.GetHandle(), IDOK);
    EXPECT_FALSE(::IsWindow(dialog.GetHandle()));
  }
  EXPECT_EQ(BrushHeadEditDlgRect, KxRect(40, 30, 460, 380));
  {
    // Moved again and closed by the close box: nothing is remembered.
    Dlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    const RECT again = WindowRect(dialog.GetHandle());
    EXPECT_EQ(KxRect(again.left, again.top, again.right, again.bottom), KxRect(40, 30, 460, 380));
    ::MoveWindow(dialog.GetHandle(), 90, 90, 600, 500, TRUE);
    Click(dialog.GetHandle(), IDCANCEL);
  }
  EXPECT_EQ(BrushHeadEditDlgRect, KxRect(40, 30, 460, 380));
}

TEST_F(BrushHeadEditDialog, ADraggedEdgeStopsAt300Pixels) {
  struct Case {
    WPARAM edge;
    RECT in, out;
  } cases[] = {
      {WMSZ_LEFT, {100, 100, 250, 500}, {-50, 100, 250, 500}},
      {WMSZ_RIGHT, {100, 100, 250, 500}, {100, 100, 400, 500}},
      {WMSZ_TOP, {0, 100, 400, 300}, {0, 0, 400, 300}},
      {WMSZ_BOTTOMRIGHT, {0, 0, 200, 100}, {0, 0, 300, 300}},
      {WMSZ_TOPLEFT, {50, 50, 100, 100}, {-200, -200, 100, 100}},
      {WMSZ_BOTTOMLEFT, {0, 0, 350, 320}, {0, 0, 350, 320}},  // large enough: unchanged
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    Dlg::LimitSize(c.edge, &r);
    EXPECT_EQ(KxRect(r.left, r.top, r.right, r.bottom), KxRect(c.out.left, c.out.top, c.out.right, c.out.bottom))
        << c.edge;
  }
  // The window applies it while the user drags.
  Dlg dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  RECT r{0, 0, 120, 90};
  ::SendMessageA(dialog.GetHandle(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 300);
  dialog.Destroy();
}

TEST_F(BrushHeadEditDialog, RenamesAndDeletesTheSelectedPatternFileAndTheButtonsFollowTheSelection) {
  Dlg dialog;
  dialog.GetList().SetPatterns(Save({"Bark", "Moss", "Twig"}));
  dialog.GetList().SetSortMode(PKThumbnailListCtrl::kSortName, 0);
  ASSERT_TRUE(dialog.Create(nullptr));
  HWND h = dialog.GetHandle();
  EXPECT_EQ(StatusText(h), CountText(3));
  // Nothing selected: nothing to rename or delete.
  EXPECT_FALSE(Enabled(h, Dlg::kRename));
  EXPECT_FALSE(Enabled(h, Dlg::kDelete));
  Click(h, Dlg::kDelete);
  EXPECT_EQ(dialog.GetList().GetItemCount(), 3);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, Dlg::kImport)));

  // The user picks Bark: the list tells the dialog.
  dialog.GetList().selected = 0;
  ::SendMessageA(h, WM_COMMAND, MAKELONG(Dlg::kList, PKThumbnailListCtrl::kNotifySelectionChanged),
                 reinterpret_cast<LPARAM>(dialog.GetList().GetHandle()));
  EXPECT_TRUE(Enabled(h, Dlg::kRename));
  EXPECT_TRUE(Enabled(h, Dlg::kDelete));

  // Renamed "Wood": the file takes the name, and the name order moves the
  // entry, which stays selected.
  const KxFilePath bark(folder.File("Bark.brp").c_str());
  std::string proposed;
  {
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          HWND edit = a ? ::GetDlgItem(a, 1008) : nullptr;
          if (!edit) return false;
          char text[64] = "";
          ::GetWindowTextA(edit, text, sizeof text);
          proposed = text;
          ::SetWindowTextA(edit, "Wood");
          return true;
        })
        .Press(IDOK);
    Click(h, Dlg::kRename);
  }
  EXPECT_EQ(proposed, "Bark");
  EXPECT_EQ(NameInFile(bark), "Wood");
  EXPECT_EQ(Names(dialog), (std::vector<std::string>{"Moss", "Twig", "Wood"}));
  EXPECT_EQ(dialog.GetList().selected, 2);

  // Deleting asks first, naming the pattern; No keeps the file.
  AlertAnswer alerts;
  AlertAnswer::answer = IDNO;
  Click(h, Dlg::kDelete);
  ASSERT_EQ(AlertAnswer::asked.size(), 1u);
  EXPECT_NE(AlertAnswer::asked[0].find("Wood"), std::string::npos);
  EXPECT_TRUE(folder.Exists("Bark.brp"));
  EXPECT_EQ(dialog.GetList().GetItemCount(), 3);
  // Yes deletes the file and the entry; the selection moves to the last one left.
  AlertAnswer::answer = IDYES;
  Click(h, Dlg::kDelete);
  EXPECT_FALSE(folder.Exists("Bark.brp"));
  EXPECT_EQ(Names(dialog), (std::vector<std::string>{"Moss", "Twig"}));
  EXPECT_EQ(StatusText(h), CountText(2));
  EXPECT_TRUE(Enabled(h, Dlg::kDelete));
  // With the last pattern gone nothing is selected.
  Click(h, Dlg::kDelete);
  Click(h, Dlg::kDelete);
  EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
  EXPECT_TRUE(folder.Files().empty());
  EXPECT_EQ(StatusText(h), CountText(0));
  EXPECT_FALSE(Enabled(h, Dlg::kRename));
  EXPECT_FALSE(Enabled(h, Dlg::kDelete));
  dialog.Destroy();
}

// The pattern list's menu item opens the dialog over the list's patterns with
// the list's selected pattern selected, whatever order the dialog shows.
TEST_F(BrushHeadEditDialog, ThePatternListsManageItemOpensItOnTheListsPatterns) {
  Dlg::List list;  // the pop-up's list, its window not made
  list.SetPatterns(Save({"Twig", "Bark", "Moss"}));
  list.selected = 0;  // Twig
  list.sortMode = PKThumbnailListCtrl::kSortName;
  list.canManage = 1;
  std::string status;
  bool renameOffered = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND a) {
        if (!a || !::GetDlgItem(a, Dlg::kRename)) return false;
        status = StatusText(a);
        renameOffered = Enabled(a, Dlg::kRename);
        return true;
      })
      .Press(IDOK);
  EXPECT_TRUE(list.OnCommand(PKThumbnailListCtrl::kCmdManagePatterns));
  EXPECT_EQ(driver.Pending(), 0u) << "the dialog ran and was closed";
  EXPECT_EQ(status, CountText(3));
  EXPECT_TRUE(renameOffered);
  EXPECT_FALSE(BrushHeadEditDlgRect.IsRectEmpty()) << "closed with its close button";
}

// The list keeps its selected pattern through a sort, as the tool list does.
TEST_F(BrushHeadEditDialog, TheInitialSelectionFollowsItsPatternIntoTheSortedOrder) {
  Dlg dialog;
  const PKBrushPatternList patterns = Save({"Twig", "Bark", "Moss"});
  dialog.GetList().SetPatterns(patterns);
  dialog.GetList().SetSortMode(PKThumbnailListCtrl::kSortName, 0);
  dialog.SelectPattern(patterns[0].path);
  EXPECT_EQ(dialog.GetList().selected, 0);
  ASSERT_TRUE(dialog.Create(nullptr));  // the list sorts as it is made
  EXPECT_EQ(Names(dialog), (std::vector<std::string>{"Bark", "Moss", "Twig"}));
  EXPECT_EQ(dialog.GetList().selected, 2);
  dialog.Destroy();
}
