/*
 * Runs the new-page and new-story dialogs through their modal loops and checks what they leave
 * behind, after one plain test of the page memory estimate. Each dialog test loads a PkModalDriver
 * with steps before the modal call; the steps then run inside the loop, reading or changing
 * controls between button presses. What a step reads goes into locals captured by reference,
 * because the controls are gone once the loop ends, and the expectations come after it. The
 * fixture supplies the template folders and the template state, which the page dialog also writes
 * back to. A DoModal result of 1 stands for OK and 2 for cancel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogsTestSupport.h"
#include "KxFindFile.h"
#include "PKDialogPageFileServices.h"
#include "PKDialogStoryHost.h"
#include "PKDialogsWiring.h"
#include "PKNewStoryInfo.h"
#include "PKPageMemoryCheck.h"
#include "PKPageTemplateItem.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKWNewPageDlg.h"
#include "PKWNewStoryDlg.h"
#include "PKWPageInputCtrl.h"
#include "PKWStoryInfoDlg.h"
#include "PkModalDriver.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::PageOf;

namespace {

using Act = std::function<void(HWND)>;

// A step that acts once the dialog with that item is the active window.
PkModalDriver::Step When(int itemId, Act act) {
  // The id and the action are captured by value because the step runs later, inside the modal
  // loop, when this call's parameters no longer exist. False means the awaited dialog is not in
  // front yet and nothing was done; true means the action has run.
  return [itemId, act](HWND active) {
    if (!active || !GetDlgItem(active, itemId)) return false;
    act(active);
    return true;
  };
}

void ChooseTab(HWND dialog, int index) {
  HWND tab = GetDlgItem(dialog, PKPageSettingPanes::kTabId);
  SendMessageA(tab, TCM_SETCURSEL, index, 0);
  // TCM_SETCURSEL moves the selection without notifying the parent, so the dialog would keep
  // showing the old pane. The TCN_SELCHANGE that a real click produces is therefore sent by hand.
  NMHDR header{tab, (UINT_PTR)PKPageSettingPanes::kTabId, (UINT)TCN_SELCHANGE};
  SendMessageA(dialog, WM_NOTIFY, PKPageSettingPanes::kTabId, (LPARAM)&header);
}

TEST(PageMemory, EstimateIsTwoBytesAPixelInSixtyFourBitsFrom1200Dpi) {
  PKPageInfo a4 = PageOf(210, 297, 1200);  // 9921 x 14031 pixels
  // 9921 x 14031 pixels at two bytes each make 278,403,102 bytes. The product is built in uint64_t
  // so that the expected value cannot overflow on the way.
  const uint64_t a4Bytes = uint64_t(9921) * 4 * 14031 / 2;
  EXPECT_EQ(pkPageMemoryEstimate(a4), a4Bytes);
  PKPageInfo spread = a4;
  spread.SetSpread(0, 1);
  // The width is doubled before it is rounded to pixels: 420 mm at 1200 dpi is 19842.5, hence
  // 19843 and not 2 x 9921 = 19842.
  EXPECT_EQ(pkPageMemoryEstimate(spread), uint64_t(19843) * 4 * 14031 / 2);
  // Two pages of 600 dpi never ask, whatever the budget.
  PKPageInfo low = PageOf(420, 297, 600);
  EXPECT_EQ(pkPageMemoryExceeds(low, 0), 0);
  struct Case {
    const PKPageInfo* page;
    uint32_t budget;
    int asks;
  };
  // A page whose byte count passes 4 GiB: 32-bit arithmetic would wrap it below the budget.
  PKPageInfo big = PageOf(1000, 1000, 1200);
  // 1000 mm at 1200 dpi is 47244 pixels, so the square page needs 4,463,991,072 bytes. Cut to 32
  // bits that would be 169,023,776, far below the 0x7FFFFFFF budget used for it in the table.
  ASSERT_GT(pkPageMemoryEstimate(big), uint64_t(1) << 32);
  // The first two rows fix the boundary: a budget equal to the estimate still asks, and one byte
  // more does not. The third row gives the spread the budget that was just enough for the single
  // page.
  const Case cases[] = {{&a4, uint32_t(a4Bytes), 1}, {&a4, uint32_t(a4Bytes + 1), 0}, {&spread, uint32_t(a4Bytes + 1), 1},
                        {&big, 0x7FFFFFFFu, 1}};
  for (const Case& c : cases) EXPECT_EQ(pkPageMemoryExceeds(*c.page, c.budget), c.asks) << c.budget;
}

// gtest builds a new fixture for each test, so the template state starts fresh every time. What a
// test expects to find in it was put there by that test or by its dialog.
struct NewDocumentDialogs : pktest::DialogTest {
  pktest::TemplateLibrary lib;
  PKPageTemplateState state;
};

TEST_F(NewDocumentDialogs, NewPageFromTheSizeTabAndSharedTabState) {
  PKPageInfo start = PageOf(210, 297);
  // The 0 asks for the spread structure, as the checked spread button confirms below. Choosing the
  // single button later turns m_nStructure into 1.
  PKWNewPageDlg dialog(start, 0, nullptr);
  dialog.m_pTemplateState = &state;
  dialog.m_roots = lib.Roots();
  int spreadChecked = 0, previewTemplateMode = -1;
  PkModalDriver driver;
  driver
      .Then(When(PKWNewPageDlg::kSingleId,
                 [&](HWND d) {
                   spreadChecked = IsDlgButtonChecked(d, PKWNewPageDlg::kSpreadId);
                   // Has to be read while the dialog is open and still on the size tab, where the
                   // preview is expected to be out of template mode.
                   previewTemplateMode = dialog.Panes().preview.GetTemplateMode();
                   PKWPageInputCtrl& input = dialog.Panes().input;
                   pktest::ChooseEntry(input.GetHandle(), PKWPageInputCtrl::kPaperBox, 1);  // B5
                   CheckRadioButton(d, PKWNewPageDlg::kSingleId, PKWNewPageDlg::kSpreadId, PKWNewPageDlg::kSingleId);
                 }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(spreadChecked, BST_CHECKED);
  EXPECT_EQ(previewTemplateMode, 0);
  EXPECT_NEAR(dialog.m_pageInfo.GetPageWidth().GetAs(KxLength::kUnitMillimeter), 182, 1e-9);
  EXPECT_EQ(dialog.m_nStructure, 1);
  EXPECT_TRUE(dialog.GetTemplatePath().IsEmpty());
  EXPECT_EQ(state.tabIndex, 0);
  // The state began without a folder. After OK it holds the factory folder, so the dialog has
  // stored a starting folder although the template tab was not used.
  EXPECT_EQ(state.currentFolder, KxFilePath(lib.factory.c_str()));
}

TEST_F(NewDocumentDialogs, NewPageFromATemplateNeedsOneFocused) {
  const std::string a4 = lib.AddTemplate(lib.user, "a4", "A4 template", PageOf(210, 297));
  lib.AddFolder(lib.user, "Folder");
  state.currentFolder = lib.user.c_str();
  state.tabIndex = 1;
  // Starts from a B5 page on purpose: the A4 template's data can only reach m_pageInfo if the
  // dialog really takes the page from the template.
  PKWNewPageDlg dialog(PageOf(182, 257), 1, nullptr);
  dialog.m_pTemplateState = &state;
  dialog.m_roots = lib.Roots();
  int openAfterEmptyOk = 0, openAfterFolderOk = 0, templateMode = -1;
  std::string previewTitle;
  // Finds a list entry by its visible text, so the test does not depend on the order in which the
  // browser sorts folders and templates. If no entry matches, nothing is focused and the later
  // expectations fail.
  auto focus = [&](const char* name) {
    HWND list = dialog.Panes().browser.GetList();
    const int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      LVITEMA item{};
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
      if (std::string(text) != name) continue;
      LVITEMA s{};
      // Focus and selection are set together, as a click would do. The mask must name the same
      // bits, since the list ignores state bits that are not in it.
      s.stateMask = s.state = LVIS_FOCUSED | LVIS_SELECTED;
      SendMessageA(list, LVM_SETITEMSTATE, i, (LPARAM)&s);
    }
  };
  PkModalDriver driver;
  // Three OK presses follow. The first has nothing focused and the second has a plain folder
  // focused, and both must leave the dialog open; only the third, with the template focused, may
  // close it.
  driver.Then(When(PKWNewPageDlg::kSingleId, [&](HWND) { templateMode = dialog.Panes().preview.GetTemplateMode(); }))
      .Press(IDOK)
      .Then(When(PKWNewPageDlg::kSingleId,
                 [&](HWND) {
                   // Reaching this step is the proof: had the OK before it closed the dialog, no
                   // active window would hold the awaited item and the flag would stay 0.
                   openAfterEmptyOk = 1;
                   focus("Folder");
                 }))
      .Press(IDOK)
      .Then(When(PKWNewPageDlg::kSingleId,
                 [&](HWND) {
                   openAfterFolderOk = 1;
                   focus("A4 template");
                   previewTitle = pktest::ItemText(dialog.Panes().preview.GetHandle(), PKWPageTemplatePreviewCtrl::kPanelId);
                 }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(templateMode, 1);
  EXPECT_EQ(openAfterEmptyOk, 1);
  EXPECT_EQ(openAfterFolderOk, 1);
  // Both refusals are silent, so a message box here would be a change of behaviour.
  EXPECT_TRUE(pktest::Alerts().empty());
  EXPECT_EQ(previewTitle, "A4 template");
  // The dialog returns the page file inside the template's folder, while the shared state
  // remembers the folder itself as the selected template.
  EXPECT_EQ(dialog.GetTemplatePath(), KxFilePath((a4 + "/a4.qpg").c_str()));
  EXPECT_STREQ(dialog.m_pageInfo.GetTemplateName().GetStr(), "A4 template");
  EXPECT_EQ(state.tabIndex, 1);
  EXPECT_EQ(state.selectedTemplate, KxFilePath(a4.c_str()));
}

TEST_F(NewDocumentDialogs, HighResolutionSpreadAsksAboutMemory) {
  // The page dialog counts the spread's doubled width: a budget between one
  // page and two asks for the spread only.
  PKPageInfo page = PageOf(210, 297, 1200);
  const uint64_t onePage = pkPageMemoryEstimate(page);
  for (int answer : {IDNO, IDYES}) {
    pktest::Alerts().clear();
    pktest::AlertAnswer() = answer;
    PKWNewPageDlg dialog(page, 0, nullptr);
    dialog.m_pTemplateState = &state;
    dialog.m_roots = lib.Roots();
    // One page takes 278,403,102 bytes and the spread 556,834,266, so a budget of 278,404,102 lies
    // between the two.
    dialog.m_nMemoryBudget = uint32_t(onePage + 1000);
    int stillOpen = 0;
    PkModalDriver driver;
    // With IDNO the question sends the user back to the open dialog, which then needs a cancel to
    // end the loop. With IDYES the same OK goes through, and a further step would find no dialog
    // to act on.
    driver.Press(IDOK);
    if (answer == IDNO)
      driver.Then(When(PKWNewPageDlg::kSingleId, [&](HWND) { stillOpen = 1; })).Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(nullptr), answer == IDNO ? 2 : 1);
    ASSERT_EQ(pktest::Alerts().size(), 1u);
    // Only the first eight bytes are compared, so this pins the start of the message and not the
    // resolution in its text.
    EXPECT_EQ(pktest::Alerts()[0].text.substr(0, 8), pkUtf8ToAnsi("分配的虚拟内存过少，1200dpi的页面").substr(0, 8));
    EXPECT_EQ(stillOpen, answer == IDNO ? 1 : 0);
  }
  // A single page under the same budget is not asked about.
  pktest::Alerts().clear();
  PKWNewPageDlg single(page, 1, nullptr);
  single.m_pTemplateState = &state;
  single.m_nMemoryBudget = uint32_t(onePage + 1000);
  PkModalDriver driver;
  driver.Press(IDOK);
  EXPECT_EQ(single.DoModal(nullptr), 1);
  // The alert answer is still IDYES from the last round, so a question would have been accepted
  // and DoModal would return 1 all the same. Only the empty list shows that none was asked.
  EXPECT_TRUE(pktest::Alerts().empty());
}

TEST_F(NewDocumentDialogs, NewStoryDialogChecksNameCountAndFolder) {
  const std::string taken = lib.AddFolder(lib.user, "taken");
  PKNewStoryInfo info;
  info.location = lib.user.c_str();
  info.saveName = "taken";
  info.pageInfo = PageOf(182, 257);
  info.pageCount = 8;
  // The dialog works on the caller's record: it takes its first values from info and writes the
  // accepted ones back there, which is why info must outlive it.
  PKWNewStoryDlg dialog(&info);
  dialog.m_pTemplateState = &state;
  dialog.m_roots = lib.Roots();
  std::string structure, count, afterTyping;
  int openAfterBadCount = 0, openAfterEmptyName = 0, openAfterTaken = 0;
  PkModalDriver driver;
  // Four OK presses, each after a single new mistake or its repair: a count of 0, an empty name,
  // the name of an existing folder, and then valid input. Each step corrects the previous fault
  // first, so every refusal has just one cause.
  driver
      .Then(When(PKWNewStoryDlg::kNameId,
                 [&](HWND d) {
                   structure = pktest::ItemText(d, PKWNewStoryDlg::kStructureTextId);
                   count = pktest::ItemText(d, PKWNewStoryDlg::kCountId);
                   SetDlgItemTextA(d, PKWNewStoryDlg::kCountId, "0");
                 }))
      .Press(IDOK)
      .Then(When(PKWNewStoryDlg::kNameId,
                 [&](HWND d) {
                   openAfterBadCount = 1;
                   SetDlgItemTextA(d, PKWNewStoryDlg::kCountId, "12");
                   pktest::TypeInto(GetDlgItem(d, PKWNewStoryDlg::kNameId), "");
                 }))
      .Press(IDOK)
      .Then(When(PKWNewStoryDlg::kNameId,
                 [&](HWND d) {
                   openAfterEmptyName = 1;
                   pktest::TypeInto(GetDlgItem(d, PKWNewStoryDlg::kNameId), "taken");
                 }))
      .Press(IDOK)
      .Then(When(PKWNewStoryDlg::kNameId,
                 [&](HWND d) {
                   openAfterTaken = 1;
                   pktest::TypeInto(GetDlgItem(d, PKWNewStoryDlg::kNameId), "abc");
                   // Read in the same step as the typing, before any OK, so the path text has to
                   // follow the name box at once.
                   afterTyping = pktest::ItemText(d, PKWNewStoryDlg::kStructureTextId);
                   CheckRadioButton(d, PKWNewStoryDlg::kRightToLeftId, PKWNewStoryDlg::kLeftToRightId,
                                    PKWNewStoryDlg::kLeftToRightId);
                   CheckRadioButton(d, PKWNewStoryDlg::kRightFirstId, PKWNewStoryDlg::kLeftFirstId,
                                    PKWNewStoryDlg::kRightFirstId);
                   CheckRadioButton(d, PKWNewStoryDlg::kSingleId, PKWNewStoryDlg::kSpreadId, PKWNewStoryDlg::kSpreadId);
                 }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_EQ(structure, "taken/taken.qst");
  EXPECT_EQ(count, "8");
  EXPECT_EQ(afterTyping, "abc/abc.qst");
  // The sum is 3 only if the dialog was still open after each of the three refused presses.
  EXPECT_EQ(openAfterBadCount + openAfterEmptyName + openAfterTaken, 3);
  ASSERT_EQ(pktest::Alerts().size(), 2u);  // the count's range, then the taken folder
  EXPECT_EQ(pktest::Alerts()[1].text, pkUtf8ToAnsi("这个文件夹已经存在！\n请指定另外的名字。"));
  ASSERT_FALSE(pktest::Beeps().empty());  // the empty name
  EXPECT_STREQ(info.saveName.GetStr(), "abc");
  EXPECT_EQ(info.pageCount, 12);
  // The stored numbers do not follow the order of the buttons: left-to-right gives 0 though its id
  // ends the range, right-first gives 1, and the spread gives 0.
  EXPECT_EQ(info.readingDirection, 0);
  EXPECT_EQ(info.firstPageSide, 1);
  EXPECT_EQ(info.pageStructure, 0);
  // The location stays the parent folder; the story name is not appended to it.
  EXPECT_EQ(info.location, KxFilePath(lib.user.c_str()));
  EXPECT_TRUE(info.templateFolder.IsEmpty());
}

// The story document asks the registry's story host; with this library's
// host wired, the new story is made through the dialog and saved.
TEST_F(NewDocumentDialogs, NewStoryMadeThroughTheDialogAndSaved) {
  PKServices services = pktest::DocumentServices();
  // The services keep only a pointer to the roots, so this local has to live as long as they are
  // in use.
  const PKPageTemplateRoots roots = lib.Roots();
  services.pageTemplateRoots = &roots;
  pkWireDialogs(services);
  // Wiring comes first, so that the scope installs services that already hold the dialog-based
  // host. The scope then covers the whole test, including the reopening at its end.
  PKServicesScope scope(services);
  ASSERT_TRUE(dynamic_cast<PKDialogStoryHost*>(services.storyHost));
  ASSERT_TRUE(dynamic_cast<PKDialogPageFileServices*>(services.pageFileServices));
  services.storyHost->SetFolderPath(KxFilePath(lib.user.c_str()), 3);

  PKStoryDocument story;
  std::string title, shown;
  PkModalDriver driver;
  driver
      .Then(When(PKWNewStoryDlg::kNameId,
                 [&](HWND d) {
                   pktest::TypeInto(GetDlgItem(d, PKWNewStoryDlg::kNameId), "comic");
                   shown = pktest::ItemText(d, PKWNewStoryDlg::kStructureTextId);
                   SetDlgItemTextA(d, PKWNewStoryDlg::kCountId, "2");
                   // Posted, not sent: the info button opens a second modal dialog, and sending
                   // would hold this step inside that dialog's loop. Posting lets the step finish
                   // before the driver turns to the next one.
                   PostMessageA(d, WM_COMMAND, MAKELONG(PKWNewStoryDlg::kInfoId, BN_CLICKED),
                                (LPARAM)GetDlgItem(d, PKWNewStoryDlg::kInfoId));
                 }))
      .Then(When(PKWStoryInfoDlg::kSampleId,
                 [&](HWND d) { SetDlgItemTextA(d, PKWStoryInfoDlg::kTitleId, "The title"); }))
      .Press(IDOK)
      .Then(When(PKWNewStoryDlg::kNameId, [](HWND) {}))
      .Press(IDOK);
  ASSERT_EQ(story.OnNewDocument(), 1);
  // Nothing may be left over. A pending step would mean that one of the two dialogs did not appear
  // in the expected order.
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(story.GetPageCount(), 2);
  // The story's file is where the dialog said, below the chosen folder.
  EXPECT_EQ(shown, "comic/comic.qst");
  KxFilePath file((lib.user + "/" + shown).c_str());
  EXPECT_TRUE(file.IsExistence());
  ASSERT_EQ(story.OnSaveDocument(nullptr), 1);

  // A second document reads the file back, so the page count and title are checked from disk and
  // not from the first object's memory.
  PKStoryDocument back;
  ASSERT_EQ(back.OnOpenDocument(file), 1);
  EXPECT_EQ(back.GetPageCount(), 2);
  EXPECT_STREQ(back.GetTitle().GetStr(), "The title");
}

TEST_F(NewDocumentDialogs, RendersToPng) {
  lib.AddTemplate(lib.factory, "a4", "A4 template", PageOf(210, 297));
  PKNewStoryInfo info;
  info.location = lib.user.c_str();
  info.saveName = "story";
  PKWNewStoryDlg story(&info);
  story.m_pTemplateState = &state;
  story.m_roots = lib.Roots();
  PKWNewPageDlg page(PageOf(210, 297), 1, nullptr);
  page.m_pTemplateState = &state;
  page.m_roots = lib.Roots();
  auto save = [](HWND d, const char* name) {
    // RDW_UPDATENOW paints the window and its children before the call returns, and the pump then
    // works off queued messages, so the image is not taken of a half-drawn dialog.
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pktest::Pump();
    EXPECT_TRUE(pkSaveWindowPng(d, (std::string(PK_BINARY_DIR "/") + name).c_str()));
  };
  {
    // The block ends this driver before the one for the page dialog is created.
    PkModalDriver driver;
    driver.Then(When(PKWNewStoryDlg::kNameId, [&](HWND d) { save(d, "dialogs_new_story.png"); })).Press(IDCANCEL);
    EXPECT_EQ(story.DoModal(nullptr), 2);
  }
  PkModalDriver driver;
  driver.Then(When(PKWNewPageDlg::kSingleId,
                   [&](HWND d) {
                     ChooseTab(d, 1);
                     save(d, "dialogs_new_page_templates.png");
                   }))
      .Press(IDCANCEL);
  EXPECT_EQ(page.DoModal(nullptr), 2);
}

}  // namespace
