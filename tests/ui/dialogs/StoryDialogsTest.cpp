/*
 * Runs the story dialogs for page count, page backup, memo and story information, and the text
 * file choice, and checks what each leaves in the caller's data. Some are opened directly and some
 * through the story host, which turns the dialog's result into its own ids and writes back through
 * the variables passed in. Each modal run follows one pattern: queue steps on a driver, make the
 * blocking call, then compare the captured values. A recurring rule is that OK stores and Cancel
 * leaves the caller's values as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "DialogsTestSupport.h"
#include "PKDialogStoryHost.h"
#include "PKNewStoryInfo.h"
#include "PKPageTemplateState.h"
#include "PKWStoryInfoDlg.h"
#include "PKWStoryMemoDlg.h"
#include "PKWStoryPageBackupDlg.h"
#include "PKWStoryPageCountDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/commdlg.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::ItemText;

namespace {

struct StoryDialogs : pktest::DialogTest {
  // Runs steps inside the modal dialog; each step finds the dialog by one of its items.
  static PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
    // A false answer means that the wanted dialog is not in front yet, so nothing was done. The
    // item id should be one that an alert box lacks, or the step could act on the alert.
    return [itemId, act](HWND active) {
      if (!active || !GetDlgItem(active, itemId)) return false;
      act(active);
      return true;
    };
  }
};

TEST_F(StoryDialogs, PageCountMustBeEvenAndIsClampedIntoRange) {
  struct Case {
    const char* typed;
    int expected;
  };
  // Minimum 8 (a story of 6 pages read right to left starting on the right, plus a blank, rounded up).
  const Case cases[] = {{"10", 10}, {"7", 8}, {"", 8}, {"5000", 1000}, {"abc", 8}};
  for (const Case& c : cases) {
    PKWStoryPageCountDlg dialog(8);
    std::string shown;
    PkModalDriver driver;
    driver
        .Then(When(PKWStoryPageCountDlg::kCountId,
                   [&](HWND d) {
                     shown = ItemText(d, PKWStoryPageCountDlg::kCountId);
                     SetDlgItemTextA(d, PKWStoryPageCountDlg::kCountId, c.typed);
                   }))
        .Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), 1) << c.typed;
    EXPECT_EQ(dialog.GetResult(), c.expected) << c.typed;
    // The field shows the number with its unit, yet the bare numbers typed above are accepted
    // without it.
    EXPECT_EQ(shown, pkUtf8ToAnsi("8 页"));
    EXPECT_TRUE(pktest::Alerts().empty()) << c.typed;
  }
  // An odd count is refused with a message and the dialog stays open.
  PKWStoryPageCountDlg dialog(8);
  // Set by a step that needs the count field, so it becomes 1 only if the dialog survived the
  // refused OK. 9 lies inside the range, which leaves its oddness as the reason for the refusal.
  int stillOpen = 0;
  PkModalDriver driver;
  driver.Then(When(PKWStoryPageCountDlg::kCountId, [](HWND d) { SetDlgItemTextA(d, PKWStoryPageCountDlg::kCountId, "9"); }))
      .Press(IDOK)
      .Then(When(PKWStoryPageCountDlg::kCountId, [&](HWND) { stillOpen = 1; }))
      .Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  EXPECT_EQ(stillOpen, 1);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("请以偶数指定页面数量！"));
}

TEST_F(StoryDialogs, StoryHostRunsThePageCountDialog) {
  PKPageTemplateState state;
  PKDialogStoryHost host(&state);
  // Passed in as the count to start from and overwritten with the user's count on OK.
  int32_t total = 4;
  {
    PkModalDriver driver;
    driver.Then(When(PKWStoryPageCountDlg::kCountId, [](HWND d) { SetDlgItemTextA(d, PKWStoryPageCountDlg::kCountId, "12"); }))
        .Press(IDOK);
    EXPECT_EQ(host.RunPageCountDialog(total), PKStoryHost::kIdOk);
  }
  EXPECT_EQ(total, 12);
  PkModalDriver driver;
  driver.Then(When(PKWStoryPageCountDlg::kCountId, [](HWND) {})).Press(IDCANCEL);
  EXPECT_EQ(host.RunPageCountDialog(total), PKStoryHost::kIdCancel);
  // Still the 12 from the first run: a cancelled dialog does not write to the caller's count.
  EXPECT_EQ(total, 12);
}

// Deleting or clearing story pages goes on only when the question is answered
// with OK; the backup choice comes back only then.
TEST_F(StoryDialogs, StoryHostAsksThePageBackupQuestion) {
  PKPageTemplateState state;
  PKDialogStoryHost host(&state);
  struct Case {
    uint32_t alert;
    int32_t backup;
    int press;
    int tick;
    int expectedAnswer;
    int32_t expectedBackup;
  };
  // The rows cover a tick added, a tick removed and a cancel. In the last one the box is unticked
  // before Cancel, so an expected backup of 1 shows that the change was dropped. OK on the dialog
  // reaches the caller as kIdYes, not as kIdOk.
  const Case cases[] = {
      {0xD000044Du, 0, PKWStoryPageBackupDlg::kOk, 1, PKStoryHost::kIdYes, 1},
      {0xD000044Cu, 1, PKWStoryPageBackupDlg::kOk, 0, PKStoryHost::kIdYes, 0},
      {0xD000044Du, 1, IDCANCEL, 0, PKWStoryPageBackupDlg::kCancel, 1},
  };
  for (const Case& c : cases) {
    // A copy for each row, because the question may overwrite it and the row's own value is needed
    // again below.
    int32_t backup = c.backup;
    int shownChecked = -1;
    PkModalDriver driver;
    driver.Then(When(PKWStoryPageBackupDlg::kBackupId,
                     [&](HWND d) {
                       shownChecked = IsDlgButtonChecked(d, PKWStoryPageBackupDlg::kBackupId);
                       // Sets the state outright instead of clicking, so the outcome does not
                       // depend on whether the box started ticked.
                       CheckDlgButton(d, PKWStoryPageBackupDlg::kBackupId, c.tick ? BST_CHECKED : BST_UNCHECKED);
                     }))
        .Press(c.press);
    EXPECT_EQ(host.RunPageBackupQuestion(c.alert, backup), c.expectedAnswer) << c.alert;
    EXPECT_EQ(shownChecked, c.backup ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(backup, c.expectedBackup);
  }
}

TEST_F(StoryDialogs, MemoIsEditedAndKeptOnlyByOk) {
  for (int ok : {1, 0}) {
    PKWStoryMemoDlg dialog;
    dialog.m_strMemo = "first line";
    std::string shown;
    PkModalDriver driver;
    driver.Then(When(PKWStoryMemoDlg::kMemoId,
                     [&](HWND d) {
                       shown = ItemText(d, PKWStoryMemoDlg::kMemoId);
                       SetDlgItemTextA(d, PKWStoryMemoDlg::kMemoId, "new\r\nmemo");
                     }))
        .Press(ok ? IDOK : IDCANCEL);
    // DoModal returns 1 for OK and 2 for Cancel.
    EXPECT_EQ(dialog.DoModal(nullptr), ok ? 1 : 2);
    EXPECT_EQ(shown, "first line");
    // The line break goes into the record as the edit field holds it, as carriage return and line
    // feed.
    EXPECT_STREQ(dialog.m_strMemo.GetStr(), ok ? "new\r\nmemo" : "first line");
  }
}

TEST_F(StoryDialogs, StoryInformationShowsAndStoresTheRecord) {
  PKNewStoryInfo info;
  info.title = "Title";
  info.storyNumber = 0;
  info.author = "Author";
  // The numbers stand for the buttons checked below: title position 1 is the right one, sequence
  // position 1 the centre, page number position 2 the outside, and apply scope 1 the content.
  info.titlePosition = 1;
  info.sequencePosition = 1;
  info.nombreOn = 1;
  info.nombrePosition = 2;
  info.startNumber = 3;
  info.nombreFontSize = 12;
  info.applyScope = 1;
  // The dialog gets a pointer to the record, so OK changes info itself and the record must outlive
  // the dialog.
  PKWStoryInfoDlg dialog(&info, PKWStoryInfoDlg::kExistingStory);
  std::string episode, sample, sampleAfterTyping, startAfterTyping;
  int titleRight = 0, centre = 0, outside = 0, applyContent = 0, applyEnabled = 0;
  PkModalDriver driver;
  driver
      .Then(When(PKWStoryInfoDlg::kTitleId,
                 [&](HWND d) {
                   episode = ItemText(d, PKWStoryInfoDlg::kEpisodeId);
                   sample = ItemText(d, PKWStoryInfoDlg::kSampleId);
                   titleRight = IsDlgButtonChecked(d, PKWStoryInfoDlg::kTitleRightId);
                   centre = IsDlgButtonChecked(d, PKWStoryInfoDlg::kSequenceCentreId);
                   outside = IsDlgButtonChecked(d, PKWStoryInfoDlg::kOutsideId);
                   applyContent = IsDlgButtonChecked(d, PKWStoryInfoDlg::kApplyContentId);
                   applyEnabled = IsWindowEnabled(GetDlgItem(d, PKWStoryInfoDlg::kApplyAllId));
                   // The sample follows the start number as it is typed.
                   pktest::TypeInto(GetDlgItem(d, PKWStoryInfoDlg::kStartNumberId), "5000");
                   // The sample applies the upper limit while typing goes on, and shows 1000 for
                   // 5000. The field is left alone so that the user's input is not rewritten under
                   // the cursor.
                   sampleAfterTyping = ItemText(d, PKWStoryInfoDlg::kSampleId);
                   startAfterTyping = ItemText(d, PKWStoryInfoDlg::kStartNumberId);
                   // Replaces the field with a number too large for an episode. It is not cut to a
                   // limit as the start number is: the record ends up with 0.
                   SetDlgItemTextA(d, PKWStoryInfoDlg::kEpisodeId, "12345");
                   SetDlgItemTextA(d, PKWStoryInfoDlg::kTitleId, "New title");
                   // Checks the third id and clears the others between the first two, so a group's
                   // buttons must have consecutive ids.
                   CheckRadioButton(d, PKWStoryInfoDlg::kAuthorLeftId, PKWStoryInfoDlg::kAuthorRightId,
                                    PKWStoryInfoDlg::kAuthorRightId);
                   CheckRadioButton(d, PKWStoryInfoDlg::kInsideId, PKWStoryInfoDlg::kHiddenId, PKWStoryInfoDlg::kHiddenId);
                 }))
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(episode, "");  // episode 0 leaves the field empty
  EXPECT_EQ(sample, "3");
  EXPECT_EQ(sampleAfterTyping, "1000");
  EXPECT_EQ(startAfterTyping, "5000");  // the start number keeps what was typed
  EXPECT_EQ(titleRight, BST_CHECKED);
  EXPECT_EQ(centre, BST_CHECKED);
  EXPECT_EQ(outside, BST_CHECKED);
  EXPECT_EQ(applyContent, BST_CHECKED);
  EXPECT_TRUE(applyEnabled);
  EXPECT_STREQ(info.title.GetStr(), "New title");
  EXPECT_EQ(info.storyNumber, 0);     // 12345 is out of range
  EXPECT_EQ(info.startNumber, 1000);  // clamped
  // The right-hand author button is stored as 1, and the hidden page number as 3, the position
  // after outside.
  EXPECT_EQ(info.authorPosition, 1u);
  EXPECT_EQ(info.nombrePosition, 3u);
  // From here on the settings were not touched in the dialog. Storing must bring them back
  // unchanged and not reset them.
  EXPECT_EQ(info.titlePosition, 1u);
  EXPECT_EQ(info.sequencePosition, 1u);
  EXPECT_DOUBLE_EQ(info.nombreFontSize, 12);
  EXPECT_EQ(info.applyScope, 1u);
}

TEST_F(StoryDialogs, StoryInformationNumberingSwitchAndNewStoryMode) {
  PKNewStoryInfo info;
  // Numbering starts switched on, so the single click in the step below switches it off.
  info.nombreOn = 1;
  info.startNumber = 7;
  info.storyNumber = 4;
  PKWStoryInfoDlg dialog(&info, PKWStoryInfoDlg::kNewStory);
  int fontEnabledAfter = -1, sliderEnabledAfter = -1, applyEnabled = -1;
  std::string episode, sampleWhenEmpty;
  PkModalDriver driver;
  driver
      .Then(When(PKWStoryInfoDlg::kTitleId,
                 [&](HWND d) {
                   episode = ItemText(d, PKWStoryInfoDlg::kEpisodeId);
                   // None of the apply-to-pages choices: a new story has no pages.
                   applyEnabled = 0;
                   for (int id : {PKWStoryInfoDlg::kApplyAllId, PKWStoryInfoDlg::kApplyBothId,
                                  PKWStoryInfoDlg::kApplyContentId, PKWStoryInfoDlg::kApplyPlaceId})
                     applyEnabled += IsWindowEnabled(GetDlgItem(d, id)) ? 1 : 0;
                   // Must come before the two enabled checks, since switching numbering off is
                   // what disables the font and the slider.
                   pktest::Click(d, PKWStoryInfoDlg::kNumberingId);
                   fontEnabledAfter = IsWindowEnabled(GetDlgItem(d, PKWStoryInfoDlg::kFontId));
                   sliderEnabledAfter = IsWindowEnabled(GetDlgItem(d, PKWStoryInfoDlg::kStartSliderId));
                   // Emptied after numbering was switched off, to show that the start number is
                   // still read by OK in that state.
                   pktest::TypeInto(GetDlgItem(d, PKWStoryInfoDlg::kStartNumberId), "");
                   sampleWhenEmpty = ItemText(d, PKWStoryInfoDlg::kSampleId);
                 }))
      .Press(IDOK);
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(episode, "4");
  EXPECT_EQ(applyEnabled, 0);
  EXPECT_FALSE(fontEnabledAfter);
  EXPECT_FALSE(sliderEnabledAfter);
  EXPECT_EQ(info.nombreOn, 0);
  EXPECT_EQ(info.startNumber, 1);  // an empty field gives 1, even with numbering off
  EXPECT_EQ(sampleWhenEmpty, "1");

  // Cancel leaves the record as it was.
  PKWStoryInfoDlg again(&info, PKWStoryInfoDlg::kExistingStory);
  PkModalDriver cancel;
  cancel.Then(When(PKWStoryInfoDlg::kTitleId, [](HWND d) { SetDlgItemTextA(d, PKWStoryInfoDlg::kTitleId, "X"); }))
      .Press(IDCANCEL);
  EXPECT_EQ(again.DoModal(nullptr), 2);
  EXPECT_STREQ(info.title.GetStr(), "");
}

}  // namespace

namespace {

// Returns the text of a dialog item, cut to 299 characters by the buffer. An item without text
// gives an empty string.
std::string ShownText(HWND dialog, int item) {
  char text[300] = "";
  GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

}  // namespace

// The text file choice: a save proposes the given name in the text type, an
// import with no path starts in the program's folder, and a cancel keeps the
// caller's path.
TEST_F(StoryDialogs, TextFileDialogProposesTheNameAndStartsImportsInTheProgramFolder) {
  PKPageTemplateState state;
  PKDialogStoryHost host(&state);
  pktest::ScratchFolder dir{"textfile"};
  const std::string proposed = dir.File("page1.txt");

  // Serves as proposal and result: the dialog splits it into a folder and the name shown, and OK
  // puts the full path together again.
  KxFilePath path(proposed.c_str());
  std::string shownName, shownType;
  {
    PkModalDriver driver;
    // edt1 and cmb1 are the common file dialog's standard ids for the file name and the file type.
    driver.Then(When(edt1, [&](HWND d) {
            shownName = ShownText(d, edt1);
            shownType = ShownText(d, cmb1);
          }))
        .Press(IDOK);
    // The first argument selects the direction: 0 is the save, and 1 further down is the import.
    EXPECT_EQ(host.RunTextFileDialog(0, path), PKStoryHost::kIdOk);
  }
  EXPECT_EQ(shownName, "page1.txt");
  EXPECT_EQ(shownType, pkUtf8ToAnsi("文本文件(*.txt)"));
  EXPECT_EQ(std::string(path.GetPathString().GetStr()), proposed);

  char self[4096] = "";
  // readlink does not add a terminating zero and returns the length, which is why the string below
  // is built from n.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string programFolder(self, static_cast<size_t>(n));
  // Cuts the slash and the program's name, so /a/b/test becomes /a/b. The link holds an absolute
  // path, so a slash is found.
  programFolder.erase(programFolder.rfind('/'));
  KxFilePath chosen;
  {
    PkModalDriver driver;
    // Only a bare name is given, so the folder in the result can come only from where the dialog
    // started.
    driver.Then(When(edt1, [](HWND d) { SetDlgItemTextA(d, edt1, "story.txt"); })).Press(IDOK);
    EXPECT_EQ(host.RunTextFileDialog(1, chosen), PKStoryHost::kIdOk);
  }
  EXPECT_EQ(std::string(chosen.GetPathString().GetStr()), programFolder + "/story.txt");

  PkModalDriver driver;
  driver.Then(When(edt1, [](HWND) {})).Press(IDCANCEL);
  EXPECT_EQ(host.RunTextFileDialog(0, path), PKStoryHost::kIdCancel);
  EXPECT_EQ(std::string(path.GetPathString().GetStr()), proposed);
}
