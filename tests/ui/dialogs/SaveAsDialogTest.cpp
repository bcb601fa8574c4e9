/*
 * Drives the save-as dialog through its modal loop and checks both what it shows and what its
 * callers get back. Steps are queued on a driver before the blocking call, and their callbacks
 * copy control texts and states into locals that are compared once the loop has ended. Alerts and
 * beeps are gathered by the test support, so a refusal is checked by counting them. The dialog is
 * run directly, then through the page file services, then through the story host.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKDialogPageFileServices.h"
#include "PKDialogStoryHost.h"
#include "PKPageTemplateState.h"
#include "PKWDocSaveAsDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// Answers false without acting while no window is active or the active one has no name field, so
// the callback cannot run against an alert box. True reports the step as done.
PkModalDriver::Step When(std::function<void(HWND)> act) {
  return [act](HWND active) {
    if (!active || !GetDlgItem(active, PKWDocSaveAsDlg::kNameId)) return false;
    act(active);
    return true;
  };
}

struct SaveAsDialog : pktest::DialogTest {
  pktest::ScratchFolder dir{"saveas"};
};

TEST_F(SaveAsDialog, NameFolderAndFileStructure) {
  // The name becomes a folder with a file of the same name in it, so a folder called "taken" is
  // enough to make the proposed name collide.
  mkdir(dir.File("taken").c_str(), 0700);
  PKWDocSaveAsDlg dialog(PKWDocSaveAsDlg::kPage, 600);
  dialog.m_folder = dir.Path().c_str();
  dialog.m_strName = "taken";
  std::string shown, typed, type;
  // Neither possible outcome, so the later comparison with 0 fails if the step never ran.
  int hasCopyBox = -1;
  PkModalDriver driver;
  driver
      .Then(When([&](HWND d) {
        shown = pktest::ItemText(d, PKWDocSaveAsDlg::kStructureId);
        type = pktest::ItemText(d, PKWDocSaveAsDlg::kTypeId);
        hasCopyBox = GetDlgItem(d, PKWDocSaveAsDlg::kCopyId) != nullptr;
      }))
      .Press(IDOK)  // the folder exists: refused
      .Then(When([&](HWND d) { pktest::TypeInto(GetDlgItem(d, PKWDocSaveAsDlg::kNameId), ""); }))
      .Press(IDOK)  // empty: a beep
      .Then(When([&](HWND d) {
        pktest::TypeInto(GetDlgItem(d, PKWDocSaveAsDlg::kNameId), "page1");
        typed = pktest::ItemText(d, PKWDocSaveAsDlg::kStructureId);
      }))
      .Press(IDOK);
  // Three presses of OK are needed: "taken" and the empty name leave the dialog open, and "page1"
  // closes it with 1.
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(shown, "taken/taken.qpg");
  EXPECT_EQ(typed, "page1/page1.qpg");
  EXPECT_EQ(type, pkUtf8ToAnsi("Quillpage 页面文件"));
  EXPECT_EQ(hasCopyBox, 0);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("这个文件夹已经存在！\n请指定另外的名字。"));
  ASSERT_EQ(pktest::Beeps().size(), 1u);
  EXPECT_EQ(pktest::Beeps()[0], (UINT)MB_OK);
  EXPECT_STREQ(dialog.m_strName.GetStr(), "page1");
}

TEST_F(SaveAsDialog, OlderFormatOnlyAt600Or1200DpiAndWithACopy) {
  struct Case {
    double resolution;
    int keptChecked;
  };
  for (const Case c : {Case{350, 0}, Case{600, 1}, Case{1200, 1}}) {
    // The list outlives a round, so it is emptied for the count below to belong to this resolution
    // alone.
    pktest::Alerts().clear();
    PKWDocSaveAsDlg dialog(PKWDocSaveAsDlg::kStory | PKWDocSaveAsDlg::kWithOptions, c.resolution);
    dialog.m_folder = dir.Path().c_str();
    dialog.m_strName = "story";
    dialog.m_bCopy = 1;
    int ver2Enabled = -1, checkedAfter = -1;
    PkModalDriver driver;
    driver
        .Then(When([&](HWND d) {
          ver2Enabled = IsWindowEnabled(GetDlgItem(d, PKWDocSaveAsDlg::kVer2Id));
          // The box is enabled at 350 dpi too. The click itself is undone there, with one alert,
          // while at 600 and 1200 the tick stays and no alert appears.
          pktest::Click(d, PKWDocSaveAsDlg::kVer2Id);
          checkedAfter = IsDlgButtonChecked(d, PKWDocSaveAsDlg::kVer2Id);
        }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), 1) << c.resolution;
    EXPECT_TRUE(ver2Enabled);
    EXPECT_EQ(checkedAfter, c.keptChecked ? BST_CHECKED : BST_UNCHECKED) << c.resolution;
    EXPECT_EQ(pktest::Alerts().size(), c.keptChecked ? 0u : 1u) << c.resolution;
    EXPECT_EQ(dialog.m_bVer2, c.keptChecked);
  }
  // Unticking the copy disables the older format; the choice is read only with a copy.
  PKPageTemplateState state;
  PKDialogPageFileServices services(&state, nullptr);
  KxString name("page");
  KxFilePath folder(dir.Path().c_str());
  int copy = 1, older = 0, ver2EnabledAfter = -1;
  PkModalDriver driver;
  driver
      .Then(When([&](HWND d) {
        // The older format is ticked first and the copy unticked after it. In the other order a
        // result of 0 would not show that a ticked box is ignored without a copy.
        pktest::Click(d, PKWDocSaveAsDlg::kVer2Id);
        pktest::Click(d, PKWDocSaveAsDlg::kCopyId);
        ver2EnabledAfter = IsWindowEnabled(GetDlgItem(d, PKWDocSaveAsDlg::kVer2Id));
      }))
      .Press(IDOK);
  EXPECT_EQ(services.RunSaveAsDialog(4098, 600, name, folder, copy, older), IDOK);
  EXPECT_FALSE(ver2EnabledAfter);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(older, 0);
}

TEST_F(SaveAsDialog, StoryHostSaveDialog) {
  PKPageTemplateState state;
  PKDialogStoryHost host(&state, nullptr);
  PKStorySaveChoice choice;
  choice.name = "old";
  choice.location = dir.Path().c_str();
  choice.saveAs = 0;
  PkModalDriver driver;
  driver.Then(When([](HWND d) { pktest::TypeInto(GetDlgItem(d, PKWDocSaveAsDlg::kNameId), "new"); })).Press(IDOK);
  ASSERT_EQ(host.RunSaveDialog(choice), PKStoryHost::kIdOk);
  EXPECT_STREQ(choice.name.GetStr(), "new");
  PkModalDriver cancel;
  // The empty step waits for the dialog, so Cancel is pressed on it and not before it has opened.
  cancel.Then(When([](HWND) {})).Press(IDCANCEL);
  EXPECT_EQ(host.RunSaveDialog(choice), PKStoryHost::kIdCancel);
}

}  // namespace
