// The shortcut dialog, headless: key capture, the holder of a captured key,
// taking a key from the command or the tools that hold it (only after a Yes),
// tool keys that share a key, restoring the factory keys, and OK or Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KxString.h"
#include "KxWShortcutEdit.h"
#include "PKAccelerator.h"
#include "PKAccelItem.h"
#include "PKToolKeyItem.h"
#include "PKWCustomShortcutMenuTabDlg.h"
#include "PKWCustomShortcutToolTabDlg.h"
#include "PKWCustomizeShortcutDlg.h"
#include "PkFakeToolAppHost.h"
#include "win32/user.h"
#include "win32/commctrl.h"
#include "win32/user_ctl.h"
#include "win32/resources.h"

// The test program carries the program's menus, which the menu page lists.
PK_DECLARE_RESOURCES(pkApp);

namespace {

using namespace PKTOOL;

// The capture edit with the modifier keys the test holds.
struct HeldKeysEdit : KxWShortcutEdit {
  int16_t held = 0;
  int16_t ReadModifiers() const override { return held; }
};

std::string EditText(HWND edit) {
  char text[64] = "";
  ::GetWindowTextA(edit, text, sizeof text);
  return text;
}

TEST(ShortcutEdit, CapturesModifiersAndAKeyAndKeepsThemAfterRelease) {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
  HWND handle = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, parent, (HMENU)1328, nullptr, nullptr);
  HeldKeysEdit edit;
  edit.SubclassWindow(handle);
  edit.held = PKAccelItem::kCtrl;
  edit.OnKey(VK_CONTROL, 1);
  EXPECT_EQ(EditText(handle), "Ctrl+");
  EXPECT_EQ(edit.IsValid(), 0);
  edit.OnKey('S', 1);
  EXPECT_EQ(EditText(handle), "Ctrl+S");
  EXPECT_EQ(edit.IsValid(), 1);
  edit.held = 0;
  edit.OnKey('S', 0);
  edit.OnKey(VK_CONTROL, 0);
  EXPECT_EQ(EditText(handle), "Ctrl+S");
  EXPECT_EQ(edit.IsValid(), 1);
  // Shift pressed and released alone leaves nothing.
  edit.ClearCapture();
  edit.held = PKAccelItem::kShift;
  edit.OnKey(VK_SHIFT, 1);
  edit.held = 0;
  edit.OnKey(VK_SHIFT, 0);
  EXPECT_EQ(EditText(handle), "");
  EXPECT_EQ(edit.GetCapture().m_keyCode, 0);
  EXPECT_EQ(edit.IsValid(), 0);
  // The space bar cannot be captured.
  edit.OnKey(VK_SPACE, 1);
  EXPECT_EQ(edit.GetCapture().m_keyCode, 0);
  // Where plain keys are captures (tools), modifiers are never read.
  edit.ClearCapture();
  edit.keyMode = KxWShortcutEdit::kPlainKeys;
  edit.held = PKAccelItem::kCtrl;
  edit.OnKey('P', 1);
  EXPECT_EQ(edit.GetCapture().m_keyCode, 'P');
  EXPECT_EQ(edit.GetCapture().m_flags, 0);
  EXPECT_EQ(edit.IsValid(), 1);
  edit.UnsubclassWindow();
  ::DestroyWindow(parent);
}

// A page that answers its questions with the test's answer and counts them.
template <class Page>
struct AnsweringPage : Page {
  int answer = 1;
  std::vector<std::string> asked;
  int Ask(const KxString& text) override {
    asked.push_back(text.GetStr());
    return answer;
  }
};

class ShortcutPages : public ::testing::Test {
protected:
  ShortcutPages() {
    parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    table.Reset();
    app.menuModule = pkResourceModule(pk_resources_pkApp());
  }
  ~ShortcutPages() override { ::DestroyWindow(parent); }
  // Selects the row whose data is the command or kind.
  static void SelectRowOf(HWND page, int list, LPARAM data) {
    const int rows = static_cast<int>(::SendDlgItemMessageA(page, list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < rows; ++i)
      if (::SendDlgItemMessageA(page, list, LB_GETITEMDATA, i, 0) == data) {
        ::SendDlgItemMessageA(page, list, LB_SETCURSEL, i, 0);
        ::SendMessageA(page, WM_COMMAND, MAKELONG(list, LBN_SELCHANGE), (LPARAM)::GetDlgItem(page, list));
        return;
      }
    ADD_FAILURE() << "no row for " << data;
  }
  uint16_t ToolKey(int kind) { return table.GetToolKey(kind); }

  HWND parent;
  PKAccelerator table;
  pktest::FakeToolAppHost app;  // the program's menus
};

TEST_F(ShortcutPages, ACommandTakesAKeyFromAnotherCommandOnlyAfterAYes) {
  AnsweringPage<PKWCustomShortcutMenuTabDlg> page;
  page.SetTable(&table);
  ASSERT_TRUE(page.Create(parent));
  HWND h = page.GetHandle();
  // The file menu's commands: Save All has Ctrl+Shift+S, Save has Ctrl+S.
  SelectRowOf(h, PKWCustomShortcutTabBaseDlg::kCommands, 30003);
  char current[64] = "";
  ::GetDlgItemTextA(h, PKWCustomShortcutTabBaseDlg::kCurrentKey, current, sizeof current);
  EXPECT_STREQ(current, "Ctrl+Shift+S");
  page.answer = 0;
  page.Assign('S', PKAccelItem::kCtrl);
  ASSERT_EQ(page.asked.size(), 1u);
  EXPECT_NE(page.asked[0].find("Ctrl+S"), std::string::npos) << page.asked[0];
  ASSERT_NE(table.FindByCommand(30002), nullptr);
  EXPECT_EQ(table.FindByCommand(30003)->m_flags, PKAccelItem::kCtrl | PKAccelItem::kShift);
  page.answer = 1;
  page.Assign('S', PKAccelItem::kCtrl);
  EXPECT_EQ(table.FindByCommand(30002), nullptr);
  ASSERT_NE(table.FindByCommand(30003), nullptr);
  EXPECT_EQ(table.FindByCommand(30003)->m_flags, PKAccelItem::kCtrl);
  // A command's own key asks nothing.
  page.asked.clear();
  page.Assign('S', PKAccelItem::kCtrl);
  EXPECT_TRUE(page.asked.empty());
  // A plain key of the pen, pencil and magic tools: the three are named and lose it.
  page.Assign('P', 0);
  ASSERT_EQ(page.asked.size(), 1u);
  EXPECT_EQ(std::count(page.asked[0].begin(), page.asked[0].end(), '\n'), 2 + 2) << page.asked[0];
  EXPECT_EQ(ToolKey(15), 0);
  EXPECT_EQ(ToolKey(16), 0);
  EXPECT_EQ(ToolKey(17), 0);
  EXPECT_EQ(table.FindByCommand(30003)->m_keyCode, 'P');
  // Clear removes the command's shortcut.
  ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWCustomShortcutTabBaseDlg::kClear, BN_CLICKED), 0);
  EXPECT_EQ(table.FindByCommand(30003), nullptr);
  // Restore all, after a Yes, brings back the factory keys.
  page.answer = 1;
  page.RestoreAll();
  ASSERT_NE(table.FindByCommand(30002), nullptr);
  EXPECT_EQ(ToolKey(15), 'P');
  page.Destroy();
}

TEST_F(ShortcutPages, ASeparatorRowTakesNoKey) {
  AnsweringPage<PKWCustomShortcutMenuTabDlg> page;
  page.SetTable(&table);
  ASSERT_TRUE(page.Create(parent));
  HWND h = page.GetHandle();
  SelectRowOf(h, PKWCustomShortcutTabBaseDlg::kCommands, 0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, PKWCustomShortcutTabBaseDlg::kCapture)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, PKWCustomShortcutTabBaseDlg::kClear)));
  // The list never starts with a separator row nor has two in a row.
  const int rows = static_cast<int>(::SendDlgItemMessageA(h, PKWCustomShortcutTabBaseDlg::kCommands, LB_GETCOUNT, 0, 0));
  ASSERT_GT(rows, 2);
  LPARAM previous = 0;
  for (int i = 0; i < rows; ++i) {
    const LPARAM data = ::SendDlgItemMessageA(h, PKWCustomShortcutTabBaseDlg::kCommands, LB_GETITEMDATA, i, 0);
    EXPECT_FALSE(data == 0 && (i == 0 || previous == 0)) << "row " << i;
    previous = data;
  }
  page.Destroy();
}

struct KindsToolPage : AnsweringPage<PKWCustomShortcutToolTabDlg> {
  std::vector<int> GetToolKinds() const override { return {15, 16, 17, 18}; }
};

TEST_F(ShortcutPages, AToolJoinsTheToolsOfAKeyWithoutAQuestion) {
  KindsToolPage page;
  page.SetTable(&table);
  ASSERT_TRUE(page.Create(parent));
  HWND h = page.GetHandle();
  // Four tools, a separator row and the four colours.
  EXPECT_EQ(::SendDlgItemMessageA(h, PKWCustomShortcutTabBaseDlg::kCategories, LB_GETCOUNT, 0, 0), 9);
  SelectRowOf(h, PKWCustomShortcutTabBaseDlg::kCategories, 18);
  page.Assign('P', 0);
  EXPECT_TRUE(page.asked.empty());
  EXPECT_EQ(ToolKey(18), 'P');
  EXPECT_EQ(ToolKey(15), 'P');
  char current[16] = "";
  ::GetDlgItemTextA(h, PKWCustomShortcutTabBaseDlg::kCurrentKey, current, sizeof current);
  EXPECT_STREQ(current, "P");
  // A tool takes a plain key of a command only after a Yes, and the command loses it.
  table.AddShortcut(30002, 'Y', 0);
  page.answer = 0;
  page.Assign('Y', 0);
  EXPECT_EQ(page.asked.size(), 1u);
  EXPECT_EQ(ToolKey(18), 'P');
  page.answer = 1;
  page.Assign('Y', 0);
  EXPECT_EQ(ToolKey(18), 'Y');
  EXPECT_EQ(table.FindByKey('Y', 0), nullptr);
  // The separator row has no kind: assigning there does nothing.
  SelectRowOf(h, PKWCustomShortcutTabBaseDlg::kCategories, 0);
  const int before = table.GetToolKeyCount();
  page.Assign('Z', 0);
  EXPECT_EQ(table.GetToolKeyCount(), before);
  page.Destroy();
}

struct RecordingShortcutDlg : PKWCustomizeShortcutDlg {
  using PKWCustomizeShortcutDlg::PKWCustomizeShortcutDlg;
  int applied = 0;
  uint16_t savedKey = 0;
  void ApplyToProgram(const PKAccelerator& table) override {
    ++applied;
    savedKey = table.GetToolKey(18);
  }
};

TEST_F(ShortcutPages, OnlyOkHandsTheWorkingTableToTheProgram) {
  RecordingShortcutDlg dialog(&table);
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_EQ(::SendMessageA(dialog.Tab().GetHandle(), TCM_GETITEMCOUNT, 0, 0), 3);
  dialog.Table().AddToolKey(18, 'X');
  if (PKToolKeyItem* eraser = dialog.Table().FindToolKey(18)) eraser->Set(18, 'X');
  EXPECT_NE(table.GetToolKey(18), 'X');  // the program's table is untouched so far
  ASSERT_EQ(dialog.OnOK(), 1);
  EXPECT_EQ(dialog.applied, 1);
  EXPECT_EQ(dialog.savedKey, 'X');
  dialog.Destroy();
}

// Without a test's override, OK hands the working table to the application,
// which takes it over as its own.
TEST_F(ShortcutPages, OkGivesTheWorkingTableToTheApplication) {
  app.shortcuts = &table;
  PKWCustomizeShortcutDlg dialog(app.GetShortcutTable());
  ASSERT_TRUE(dialog.Create(nullptr));
  dialog.Table().ClearToolKeys();
  dialog.Table().AddToolKey(18, 'X');
  EXPECT_EQ(app.shortcutApplies, 0);
  ASSERT_EQ(dialog.OnOK(), 1);
  EXPECT_EQ(app.shortcutApplies, 1);
  EXPECT_EQ(table.GetToolKeyCount(), 1);
  EXPECT_EQ(table.GetToolKey(18), 'X');
  dialog.Destroy();
}

}  // namespace
