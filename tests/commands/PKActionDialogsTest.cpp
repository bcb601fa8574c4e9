// The action palette's dialogs, driven through their own loops: the action
// name, the options, and the insert-menu list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "KxFilePath.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandBase.h"
#include "PKWActionInsertMenuDlg.h"
#include "PKWActionOptionDlg.h"
#include "PKWActionVariantDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Window texts arrive in the ANSI code page and are converted so that they compare equal to the
// UTF-8 literals here. A text of 512 bytes or more is cut to fit the buffer.
std::string Text(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return pkAnsiToUtf8(text);
}

TEST(ActionDialogs, TheNameDialogShowsItsModeAndLimitsTheName) {
  for (int rename : {0, 1}) {
    PKWActionVariantDlg dialog(rename);
    dialog.name = "proposed";
    std::string title, shown;
    PkModalDriver driver;
    // The steps are queued before DoModal, which does not return until the dialog ends. They write
    // to locals by reference, so those must outlive the loop.
    driver
        .Then([&](HWND active) {
          HWND edit = active ? GetDlgItem(active, PKWActionVariantDlg::kNameId) : nullptr;
          if (!edit) return false;
          title = Text(active);
          shown = Text(edit);
          // Typed text beyond the limit is refused.
          SetWindowTextA(edit, "");
          // The characters go in as WM_CHAR because an edit control's limit holds for typed input,
          // not for SetWindowText. The field was emptied first, so the result is exactly
          // kNameLimit letters and nothing of the proposed name.
          for (int i = 0; i < 300; ++i) SendMessageA(edit, WM_CHAR, 'n', 0);
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(title, rename ? "更改动作名字" : "新建动作");
    EXPECT_EQ(shown, "proposed");
    EXPECT_EQ(std::string(dialog.name.GetStr()), std::string(PKWActionVariantDlg::kNameLimit, 'n'));
  }
}

TEST(ActionDialogs, OptionsKeepTheWaitWithinAMinute) {
  struct Case {
    const char* typed;
    int confirm;
    int wait;
  } cases[] = {{"15", 0, 15}, {"99", 1, 60}};
  // A wait of 15 is kept, while 99 is cut to 60. The confirm flag starts at 1, so the first case
  // turns it off and the second keeps it.
  for (const Case& c : cases) {
    PKWActionOptionDlg dialog;
    dialog.waitTime = 5;
    dialog.loopConfirm = 1;
    std::string shown;
    // Neither BST_CHECKED nor BST_UNCHECKED, so a step that never read the box cannot pass for one
    // that did.
    int checked = -1;
    PkModalDriver driver;
    driver
        .Then([&](HWND active) {
          HWND edit = active ? GetDlgItem(active, PKWActionOptionDlg::kWaitId) : nullptr;
          if (!edit) return false;
          shown = Text(edit);
          checked = IsDlgButtonChecked(active, PKWActionOptionDlg::kConfirmId);
          SetWindowTextA(edit, c.typed);
          CheckDlgButton(active, PKWActionOptionDlg::kConfirmId, c.confirm ? BST_CHECKED : BST_UNCHECKED);
          return true;
        })
        .Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    // Only the first character is compared, so the field may show more text after the 5.
    EXPECT_EQ(shown.substr(0, 1), "5") << shown;
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_EQ(dialog.waitTime, c.wait) << c.typed;
    EXPECT_EQ(dialog.loopConfirm, c.confirm);
  }
}

class InsertMenuTest : public ::testing::Test {
protected:
  // Builds one set with one empty action and selects that action with no step (-1), which gives
  // the recorded commands a place to go. The set has to exist before GetCurrentSet is used.
  void SetUp() override {
    palette = std::make_unique<PKActionPalette>(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
    host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    ASSERT_TRUE(palette->GetManager()->New(KxString("set"), 0));
    auto* action = new PKAction();
    action->name = "a";
    palette->GetCurrentSet()->AddAction(action);
    palette->Select(0, -1);
  }
  // The palette is declared after the host and so is destroyed before it; clearing the pointer
  // keeps the host from holding a dead palette.
  void TearDown() override { host.palette = nullptr; }
  std::vector<int> Recorded() const {
    std::vector<int> numbers;
    PKAction* action = palette->GetCurrentSet()->GetAction(0);
    for (int i = 0; i < action->GetCount(); ++i) numbers.push_back(action->GetItem(i)->command->GetNumber());
    return numbers;
  }
  // Adds the picked commands, selects the listed entries and presses the
  // delete button, then ends the dialog with the button.
  void Drive(PkModalDriver& driver, std::vector<int> remove, int end) {
    // The list is captured by value because Drive returns before the step runs inside the dialog's
    // loop.
    driver.Then([this, remove](HWND) {
      PKWActionInsertMenuDlg* dialog = palette->GetInsertMenuDialog();
      if (!dialog || !dialog->GetHandle()) return false;
      modeWhileOpen = PKActionPalette::IsInsertMenuMode();
      dialog->AddCommand(902, "open");
      dialog->AddCommand(819, "mask on");
      dialog->AddCommand(820, "mask off");
      dialog->AddCommand(821, "exclusion on");
      HWND list = GetDlgItem(dialog->GetHandle(), PKWActionInsertMenuDlg::kListId);
      // All entries are selected before the one press of the delete button, so the indexes still
      // refer to the full list. With {1, 2}, 819 and 820 go, and 902 and 821 stay.
      for (int index : remove) SendMessageA(list, LB_SETSEL, TRUE, index);
      if (!remove.empty())
        SendMessageA(dialog->GetHandle(), WM_COMMAND, MAKELONG(PKWActionInsertMenuDlg::kDeleteId, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog->GetHandle(), PKWActionInsertMenuDlg::kDeleteId));
      // Counted while the dialog is open, since the list box is gone once InsertMenuCommands
      // returns.
      left = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
      return true;
    });
    driver.Then([this, end](HWND) {
      HWND dialog = palette->GetInsertMenuDialog()->GetHandle();
      // Posted rather than sent, so this step returns before the dialog handles the button that
      // closes it.
      PostMessageA(dialog, WM_COMMAND, MAKELONG(end, BN_CLICKED), 0);
      return true;
    });
  }

  pktest::ScratchFolder folder{"insert"};
  TestHost host;
  AlertLog alerts;
  std::unique_ptr<PKActionPalette> palette;
  // The -1 here and in the next field marks a driver step that never ran; no expected value equals
  // it.
  int modeWhileOpen = -1;
  int left = -1;
};

TEST_F(InsertMenuTest, TheEntriesLeftAreRecordedInListOrder) {
  PkModalDriver driver;
  Drive(driver, {1, 2}, IDOK);
  palette->InsertMenuCommands();
  EXPECT_EQ(modeWhileOpen, 1);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(PKActionPalette::IsInsertMenuMode(), 0);
  EXPECT_EQ(palette->GetInsertMenuDialog(), nullptr);
  // The order is that of the list, and the deleted entries leave no gap.
  EXPECT_EQ(Recorded(), (std::vector<int>{902, 821}));
  EXPECT_FALSE(PKActionPalette::IsRecording());
}

TEST_F(InsertMenuTest, ACancelledDialogRecordsNothing) {
  PkModalDriver driver;
  Drive(driver, {}, IDCANCEL);
  palette->InsertMenuCommands();
  // All four entries were in the list, so the empty recording below comes from the cancel and not
  // from a dialog that was never filled.
  EXPECT_EQ(left, 4);
  EXPECT_EQ(PKActionPalette::IsInsertMenuMode(), 0);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_FALSE(palette->GetCurrentSet()->IsModified());
}

}  // namespace
