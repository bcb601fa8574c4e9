/*
 * Drives the insert page dialog modally against a real story document and checks which requests it
 * accepts, what it writes to the settings record and what its preview shows. The fixture builds
 * the story through a stub host and fills a template library on disk; both must be ready before a
 * dialog opens. Run then scripts one session: it selects a page, fills the controls, presses OK
 * and falls back to Cancel. The return value therefore tells acceptance (1) from refusal (2),
 * while the shared alert list tells why. The last test skips Run and sends the browser's message
 * straight to the dialog.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKNewStoryInfo.h"
#include "PKPageTemplateItem.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PKWInsertPageDlg.h"
#include "PkModalDriver.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::PageOf;

namespace {

// Answers the new story dialog with a fixed story of four pages read right
// to left, beginning on the left: single, spread, single.
class FixedStoryHost : public PKStoryHost {
 public:
  // Answers with a filled record and kIdOk, so OnNewDocument goes through without a window. With a
  // single first page, the four pages fall into three entries: page 0, the spread of pages 1 and
  // 2, and page 3.
  int RunNewStoryDialog(PKNewStoryInfo& info) override {
    info.location = folder.c_str();
    info.saveName = "book";
    info.pageCount = 4;
    info.pageStructure = 0;
    info.readingDirection = 1;
    info.firstPageSide = 0;
    info.pageInfo = PageOf(210, 297);
    return kIdOk;
  }
  // Must be set before OnNewDocument, because RunNewStoryDialog hands its characters over as the
  // story's location.
  std::string folder;
};

struct InsertPageDialog : pktest::DialogTest {
  pktest::TemplateLibrary lib;
  FixedStoryHost host;
  PKStoryDocument story;
  PKPageTemplateState state;

  // The order matters: the host needs its folder and must be installed in the services before the
  // story is created, since creating it calls back into the host. The asserts pin the single,
  // spread, single layout on which the page numbers in the tests depend.
  void SetUp() override {
    pktest::DialogTest::SetUp();
    host.folder = lib.scratch.Path();
    PKServices services = pktest::DocumentServices();
    services.storyHost = &host;
    scope = std::make_unique<PKServicesScope>(services);
    ASSERT_EQ(story.OnNewDocument(), 1);
    ASSERT_EQ(story.GetEntryCount(), 3);
    ASSERT_FALSE(story.GetEntry(1)->IsSingle());
    // A4 matches the story's page size and B5 does not, which gives the template filter one entry
    // to keep and one to drop. The folder is listed too but is no template.
    lib.AddTemplate(lib.user, "a4", "A4", PageOf(210, 297));
    lib.AddTemplate(lib.user, "b5", "B5", PageOf(182, 257));
    lib.AddFolder(lib.user, "Folder");
    state.currentFolder = lib.user.c_str();
  }
  // Undoes SetUp in reverse: the services go back before the base fixture takes down what it set
  // up.
  void TearDown() override {
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  // Runs the dialog on a fresh record with the side selected; focuses the
  // entry named `focus` (none: no focus) and asks for `count` pages.
  int Run(int side, const char* focus, const char* count, int before, PKNewStoryInfo* out = nullptr,
          std::vector<std::string>* listed = nullptr) {
    story.SelectPage(side, 1, 0);
    PKNewStoryInfo settings;
    settings.pageInfo = story.GetPageInfo();
    settings.pageCount = 1;
    settings.insertBefore = 1;
    PKWInsertPageDlg dialog(&story, &settings);
    // The state belongs to the fixture, not to this call, so a test can read the selected template
    // after the dialog is gone.
    dialog.m_pTemplateState = &state;
    dialog.m_roots = lib.Roots();
    dialog.SetTemplateFilter(1);
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      // Reports false until the count field exists, so nothing below touches a dialog that is not
      // built yet.
      if (!d || !GetDlgItem(d, PKWInsertPageDlg::kCountId)) return false;
      HWND list = dialog.Browser().GetList();
      const int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
      for (int i = 0; i < n; ++i) {
        char text[64] = "";
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        if (listed) listed->push_back(text);
        if (focus && std::string(text) == focus) {
          LVITEMA s{};
          // The mask names the bits to change and the state gives their new values; setting both
          // to the same flags turns focus and selection on together.
          s.stateMask = s.state = LVIS_FOCUSED | LVIS_SELECTED;
          SendMessageA(list, LVM_SETITEMSTATE, i, (LPARAM)&s);
        }
      }
      SetDlgItemTextA(d, PKWInsertPageDlg::kCountId, count);
      CheckRadioButton(d, PKWInsertPageDlg::kBeforeId, PKWInsertPageDlg::kAfterId,
                       before ? PKWInsertPageDlg::kBeforeId : PKWInsertPageDlg::kAfterId);
      return true;
    });
    // An accepted OK ends DoModal with IDOK (1). A refused one leaves the dialog open, and the
    // Cancel that follows closes it with IDCANCEL (2), so a refusal cannot hang the test.
    driver.Press(IDOK).Then([](HWND d) { return d != nullptr; }).Press(IDCANCEL);
    const int result = (int)dialog.DoModal(nullptr);
    // The dialog works on this record through the pointer it was given, so the copy shows what it
    // wrote back.
    if (out) *out = settings;
    return result;
  }
  std::unique_ptr<PKServicesScope> scope;
};

// A spread must keep its left and right pages, so the pages behind the insertion point may only
// move by an even number. Three pages before page 0 would move the spread from pages 1 and 2 to 4
// and 5 and swap its sides; four move it to 5 and 6, which fits. Where no spread follows, odd
// counts are fine.
TEST_F(InsertPageDialog, OddCountsMustNotShiftSpreadsBehindTheInsertionPoint) {
  struct Case {
    const char* what;
    int side;
    const char* count;
    int before;
    int accepted;
  };
  const Case cases[] = {
      {"3 before the first page, a spread follows", 0, "3", 1, 0},
      {"4 before the first page", 0, "4", 1, 1},
      {"3 after the last page: nothing follows", 3, "3", 0, 1},
      {"3 before the last single page", 3, "3", 1, 1},
      {"1 after the first page, before the spread", 0, "1", 0, 0},
  };
  for (const Case& c : cases) {
    // The alert list is shared and keeps growing, so each case starts from an empty one to make
    // its count meaningful.
    pktest::Alerts().clear();
    PKNewStoryInfo out;
    EXPECT_EQ(Run(c.side, "A4", c.count, c.before, &out), c.accepted ? 1 : 2) << c.what;
    EXPECT_EQ(pktest::Alerts().size(), c.accepted ? 0u : 1u) << c.what;
    if (!c.accepted && !pktest::Alerts().empty()) {
      EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("插入地点以后有对开页面的情况，插入页面数量请变成偶数。"));
    }
    if (c.accepted) {
      EXPECT_EQ(out.pageCount, atoi(c.count)) << c.what;
      EXPECT_EQ(out.insertBefore, c.before) << c.what;
      // The record receives the path of the focused template itself, not of the library folder
      // that holds it.
      EXPECT_EQ(out.templateFolder, KxFilePath((lib.user + "/a4").c_str())) << c.what;
    }
  }
}

// Checks the refusals one after another on a growing alert list: no focus, a folder, then a count
// out of range. The final accepted run must leave the list at three.
TEST_F(InsertPageDialog, OnlyTheStorysLayoutAndATemplateFocused) {
  const std::string chooseTemplate =
      pkUtf8ToAnsi("请在纸张模板一览中选择插入页面用的纸张模板。\n一览中只显示跟作品的纸张尺寸和分辨率相同的模板。");
  std::vector<std::string> listed;
  // Nothing focused, or a plain folder: the dialog stays open and says what it needs.
  pktest::Alerts().clear();
  EXPECT_EQ(Run(0, nullptr, "2", 1, nullptr, &listed), 2);
  // B5 is missing because its 182 x 257 mm page differs from the story's 210 x 297 mm; folders
  // pass the filter.
  EXPECT_EQ(listed, (std::vector<std::string>{"A4", "Folder"}));
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, chooseTemplate);
  EXPECT_EQ(Run(0, "Folder", "2", 1), 2);
  ASSERT_EQ(pktest::Alerts().size(), 2u);
  EXPECT_EQ(pktest::Alerts()[1].text, chooseTemplate);
  EXPECT_EQ(Run(0, "A4", "100", 1), 2);   // beyond 99
  ASSERT_EQ(pktest::Alerts().size(), 3u);  // the count's range
  EXPECT_NE(pktest::Alerts()[2].text, chooseTemplate);
  EXPECT_EQ(Run(0, "A4", "2", 1), 1);
  EXPECT_EQ(pktest::Alerts().size(), 3u);
  EXPECT_EQ(state.selectedTemplate, KxFilePath((lib.user + "/a4").c_str()));
}

// The template browser's message 0x2500 shows the focused template in the
// preview only when the browser sends it with wParam 1; no template (a
// folder) shows no page; every 0x2500 is reported as not handled.
TEST_F(InsertPageDialog, TheBrowsersTemplateChangeReachesThePreview) {
  story.SelectPage(0, 1, 0);
  PKNewStoryInfo settings;
  settings.pageInfo = story.GetPageInfo();
  settings.pageCount = 1;
  // The template filter is left unset here, unlike in Run, because this test needs B5 in the list.
  PKWInsertPageDlg dialog(&story, &settings);
  dialog.m_pTemplateState = &state;
  dialog.m_roots = lib.Roots();
  bool ran = false;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWInsertPageDlg::kCountId)) return false;
    ran = true;
    HWND list = dialog.Browser().GetList(), browser = dialog.Browser().GetHandle();
    // Focuses one entry and clears the flags on all others, so a second call really moves the
    // focus. It then empties the preview, because changing the list may already have made the
    // browser report a template.
    auto focus = [&](const char* name) {
      const int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
      for (int i = 0; i < n; ++i) {
        char text[64] = "";
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        LVITEMA state{};
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = std::string(text) == name ? state.stateMask : 0;
        SendMessageA(list, LVM_SETITEMSTATE, i, (LPARAM)&state);
      }
      dialog.Preview().SetPageInfo(nullptr, nullptr, 0);  // whatever the browser told it already
    };
    // Calls the dialog's message handler directly with a chosen sender. The result starts at -1,
    // so reading 0 afterwards proves that the handler wrote it.
    auto send = [&](WPARAM wParam, HWND from) {
      LRESULT result = -1;
      EXPECT_EQ(dialog.ProcessWindowMessage(d, PKWPageTemplateCtrl::kPageSettingChanged, wParam, (LPARAM)from,
                                            &result, 0),
                0);
      EXPECT_EQ(result, 0);
    };
    const int b5Width = PageOf(182, 257).GetPageWidth().GetAsPixel(600);
    focus("B5");
    // Neither a wParam other than 1 nor a sender other than the browser may fill the preview; only
    // the third call has both right.
    send(2, browser);
    send(1, list);
    EXPECT_FALSE(dialog.Preview().HasPageInfo());
    send(1, browser);
    EXPECT_TRUE(dialog.Preview().HasPageInfo());
    EXPECT_EQ(dialog.Preview().GetPageInfo().GetPageWidth().GetAsPixel(600), b5Width);
    focus("Folder");
    // Gives the preview a page first; otherwise its being empty after the message would prove
    // nothing.
    dialog.Preview().SetPageInfo(&settings.pageInfo, nullptr, 0);
    send(1, browser);
    EXPECT_FALSE(dialog.Preview().HasPageInfo());
    return true;
  });
  driver.Press(IDCANCEL);
  dialog.DoModal(nullptr);
  // The expectations above sit inside a driver step, so this catches a run in which that step
  // never got to them.
  EXPECT_TRUE(ran);
}

}  // namespace
