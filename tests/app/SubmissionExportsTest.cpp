// The print-shop data of a story from the started program: File > "同人印刷所投稿用数据"
// on a story window in submission display runs the order dialog, renders the pages,
// asks for the target in the save dialog and writes the enciphered order file; the
// order's choices become the program's print-shop defaults, the comment never does.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "PKAppGeneralSettings.h"
#include "PKAppStoryHost.h"
#include "PKCommandTable.h"
#include "PKEncryption.h"
#include "PKPrintOrderData.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryWindow.h"
#include "PKWOutputNCPDlg.h"
#include "PKWStoryPageCountDlg.h"
#include "PkModalDriver.h"
#include "SavedDocuments.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"
#include "win32/commctrl.h"
#include "win32/shlobj.h"

namespace {

using PKTOOL::PKWOutputNCPDlg;

// Makes a driver step that returns false while no window is active or the active one lacks control
// itemId, so act never runs on the wrong dialog. Once the control is there, act runs and the step
// returns true.
PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
  // Captured by value, because the step is run after this call has returned.
  return [itemId, act](HWND active) {
    if (!active || !GetDlgItem(active, itemId)) return false;
    act(active);
    return true;
  };
}

// The temp folder is found by making a probe path and taking its folder. The probe is then removed
// and its prefix is not the counted one, so counting does not change the count. Returns -1 when no
// temp path can be made and 0 when the folder can't be opened; callers compare a count from before
// with one from after.
int CountOrderTempFiles() {
  KxFilePath probe;
  if (!probe.MakeTempPath("ZZZ", 0)) return -1;
  KxFilePath folder;
  probe.GetFolderPath(folder);
  std::remove(static_cast<const char*>(probe));
  int n = 0;
  if (DIR* d = opendir(static_cast<const char*>(folder))) {
    while (dirent* e = readdir(d)) n += std::strncmp(e->d_name, "NCP", 3) == 0 ? 1 : 0;
    closedir(d);
  }
  return n;
}

// Selects a folder in the folder chooser's tree by walking its path from the root,
// opening each level; false when a level is not shown.
bool ChooseInTree(HWND tree, const std::string& path) {
  // Starting at 1 skips the leading slash, so path must be absolute. For "/a/b" the first round
  // takes "a" and sets from to 3, the second takes "b" and sets from to 4, the length, which ends
  // the walk.
  HTREEITEM at = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  size_t from = 1;
  while (at && from < path.size()) {
    const size_t end = path.find('/', from);
    const std::string part = path.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? path.size() : end + 1;
    // A doubled or trailing slash gives an empty part; the walk stays on the same item.
    if (part.empty()) continue;
    // Expanded before its children are asked for, since a level filled on expansion has none until
    // then.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)at);
    HTREEITEM found = nullptr;
    for (HTREEITEM i = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)at); i && !found;
         i = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)i)) {
      char text[300] = "";
      TVITEMA it{};
      it.mask = TVIF_TEXT | TVIF_HANDLE;
      it.hItem = i;
      it.pszText = text;
      it.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&it);
      // The path is UTF-8 while the tree's A message returns text in the ANSI code page, so the
      // part is converted first. The match is exact, including case.
      if (pkUtf8ToAnsi(part) == text) found = i;
    }
    // A missing level makes this null, which ends the loop and returns false with the selection
    // left as it was.
    at = found;
  }
  return at && SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)at);
}

class SubmissionExports : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    // The story host the program's entry wires.
    pkInstallServices(pkServicesChanged([](PKServices& s) { PKTOOL::pkWireAppStoryHost(s); }));
    folder = runtime.Path() + "/docs";
    // A fatal failure here ends SetUp and googletest skips the test body, so no test runs on a
    // half-saved story.
    ASSERT_TRUE(apptest::SavePage(folder, "p1", 1000, 1414, KxRect(100, 100, 500, 700), &page));
    ASSERT_TRUE(apptest::SavePage(folder, "p2", 1000, 1414, KxRect(0, 0, 10, 10), &page));
    ASSERT_TRUE(apptest::SaveStory(folder, "story", {"p1", "p2"}, &storyPath));
  }
  void TearDown() override {
    // Runs before the base TearDown because it still needs app, which is checked for null in case
    // the start failed. The loop ends only when each closed window has left the program's list.
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    apptest::StartedApp::TearDown();
  }
  std::string folder, page, storyPath;
};

TEST_F(SubmissionExports, ThePrintShopCommandWritesTheOrderFileTheUserChose) {
  // The qualified call runs PKApp's own OpenDocument, even if the program's class overrides it.
  ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(storyPath.c_str())), 1);
  auto* window = static_cast<PKTOOL::PKStoryWindow*>(app->FindTopDocWindow(PKTOOL::PKWindow::kStoryWindow));
  ASSERT_NE(window, nullptr);
  PKTOOL::PKStoryDocument* story = window->GetStory();
  const std::string target = runtime.Path() + "/order.vpt";

  // Outside submission display the command refuses.
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, PKTOOL::kCmdFileWriteNoncom, 0);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_NE(apptest::Alerts()[0].find("投稿显示"), std::string::npos) << apptest::Alerts()[0];

  {
    // The steps are queued first because SetSubmissionView does not return until its page count
    // dialog is closed. The empty action only waits for that dialog, whose count is accepted as
    // shown.
    PkModalDriver driver;
    driver.Then(When(PKTOOL::PKWStoryPageCountDlg::kCountId, [](HWND) {})).Press(IDOK);
    ASSERT_EQ(story->SetSubmissionView(1), 1);
  }
  ASSERT_EQ(story->GetTotalPageCount(), 4);

  // Counted beforehand, as the temp folder may already hold such files from elsewhere.
  const int temporaries = CountOrderTempFiles();
  apptest::Alerts().clear();
  std::string sampleShown;
  PkModalDriver driver;
  // The steps follow the order of the dialogs: order dialog, OK, save dialog, OK. All must be
  // queued before the command is sent, since SendMessage returns only when the command is done.
  driver
      .Then(When(PKWOutputNCPDlg::kSampleId, [&](HWND d) {
        char caption[128] = "";
        GetWindowTextA(d, caption, sizeof caption);
        sampleShown = caption;
        SendDlgItemMessageA(d, PKWOutputNCPDlg::kSampleId, CB_SETCURSEL, PKWOutputNCPDlg::kCustom, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification a user's choice
        // would cause is sent by hand.
        SendMessageA(d, WM_COMMAND, MAKELONG(PKWOutputNCPDlg::kSampleId, CBN_SELCHANGE),
                     (LPARAM)GetDlgItem(d, PKWOutputNCPDlg::kSampleId));
        SetDlgItemTextA(d, PKWOutputNCPDlg::kWidthId, "3 cm");
        SetDlgItemTextA(d, PKWOutputNCPDlg::kHeightId, "4 cm");
        // A click toggles the box, so it is clicked only when checked; it ends cleared whatever
        // the defaults were.
        if (IsDlgButtonChecked(d, PKWOutputNCPDlg::kCheckOtherId) == BST_CHECKED)
          SendMessageA(GetDlgItem(d, PKWOutputNCPDlg::kCheckOtherId), BM_CLICK, 0, 0);
        SetDlgItemTextA(d, PKWOutputNCPDlg::kCommentId, "thanks");
      }))
      .Press(IDOK)
      .Then(When(edt1, [&](HWND d) { SetDlgItemTextA(d, edt1, target.c_str()); }))
      .Press(IDOK);
  SendMessageA(frame, WM_COMMAND, PKTOOL::kCmdFileWriteNoncom, 0);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(sampleShown, pkUtf8ToAnsi("导出同人印刷所投稿用数据"));

  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "同人印刷所投稿用数据导出完成。");
  auto data = PKTOOL::ReadDeliveredPrintOrder(KxFilePath(target.c_str()));
  ASSERT_GT(data.size(), 84u);
  PKTOOL::PKEncryption cipher;
  cipher.SetKeyText(PKTOOL::kPrintOrderKeyText);
  cipher.ExpandKey(0);
  // Each block of 8 bytes is processed in place, and a shorter tail is left as read: with 100
  // bytes the last block starts at 88 and bytes 96 to 99 stay unchanged.
  for (size_t at = 0; at + 8 <= data.size(); at += 8) cipher.ProcessBlock(&data[at], &data[at]);
  EXPECT_EQ(std::string(data.begin() + 4, data.begin() + 14), "PK00000000");
  // The count is stored low byte first: bytes 4 and 0 give 4 | 0 << 8 = 4.
  EXPECT_EQ(data[54] | data[55] << 8, 4) << "one record per page number, the extra pages too";
  // The "3 cm" typed above arrives as "3.00". The comparison also needs the zero byte that ends
  // the text, at offset 65.
  EXPECT_STREQ(reinterpret_cast<const char*>(&data[61]), "3.00");
  EXPECT_STREQ(reinterpret_cast<const char*>(&data[69]), "4.00");
  EXPECT_EQ(data[77], PKWOutputNCPDlg::kCustom);
  EXPECT_EQ(std::string(data.begin() + 84, data.begin() + 90), "thanks");
  // The page images went with the command.
  EXPECT_EQ(CountOrderTempFiles(), temporaries);
  // The choices are the program's print-shop defaults now; the comment is not kept.
  const PKTOOL::PKPrintOrderDefaults& kept = app->GetSettings().PrintOrder;
  EXPECT_EQ(kept.Order.Sample, PKWOutputNCPDlg::kCustom);
  EXPECT_EQ(kept.Order.CheckOther, 0);
  EXPECT_TRUE(kept.Order.Comment.IsEmpty());
}

TEST_F(SubmissionExports, TheWebSubmissionCommandWritesTheSetsIntoTheChosenFolderAndReportsDone) {
  // The output folder is chosen in the folder chooser's tree.
  const std::string desk = runtime.Path() + "/desk";
  mkdir(desk.c_str(), 0700);
  ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(storyPath.c_str())), 1);
  std::string title, chosen;
  // boxEnabled starts at the value the test rejects, so it fails if the second dialog never
  // appears.
  bool boxEnabled = true, askedAgain = false;
  PkModalDriver driver;
  driver
      .Then(When(PK_BFF_TREE, [&](HWND d) {
        char text[512] = "";
        GetDlgItemTextA(d, PK_BFF_TITLE, text, sizeof text);
        title = text;
        EXPECT_TRUE(ChooseInTree(GetDlgItem(d, PK_BFF_TREE), desk));
        GetDlgItemTextA(d, PK_BFF_STATUS, text, sizeof text);
        chosen = text;
        // Posted, not sent, so the step returns before the dialog handles OK and the next dialog
        // does not open inside this step.
        PostMessageA(d, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(d, IDOK));
      }))
      .Then([&](HWND d) {
        if (!d) return false;
        if (GetDlgItem(d, PK_BFF_TREE)) {
          // Refused: the chooser came back; leave it.
          askedAgain = true;
          PostMessageA(d, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(d, IDCANCEL));
          return true;
        }
        if (!GetDlgItem(d, PKTOOL::PKWOutputFrameEditorDlg::kStartEditorId)) return false;
        // Read before OK is posted, while the dialog still exists.
        boxEnabled = IsWindowEnabled(GetDlgItem(d, PKTOOL::PKWOutputFrameEditorDlg::kStartEditorId));
        PostMessageA(d, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(d, IDOK));
        return true;
      });
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, PKTOOL::kCmdFileWriteWeb, 0);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(title, pkUtf8ToAnsi("指定输出位置文件夹"));
  // The chooser may come back without an alert, so the failure message checks for one before
  // reading it.
  EXPECT_FALSE(askedAgain) << chosen << " " << (apptest::Alerts().empty() ? "" : apptest::Alerts()[0]);
  EXPECT_FALSE(boxEnabled) << "no frame editor is set in the preferences";
  EXPECT_TRUE(apptest::Alerts().empty());
  // Two pages of one side each: page 1 alone, page 2 alone or with its facing page.
  struct stat st{};
  EXPECT_EQ(stat((desk + "/P001_00100S.tmp").c_str(), &st), 0);
  EXPECT_EQ(stat((desk + "/P001_00000S.tmp").c_str(), &st), 0);
  // Binary mode keeps the "\r\n" that the check below looks for.
  std::ifstream in(desk + "/Setting.ini", std::ios::binary);
  const std::string setting((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(setting.find("NumberOfPages = 0002\r\n"), std::string::npos) << setting;
}

// The sets go into a chosen folder of a name outside ASCII as they go into any
// other: the pictures are written and renamed there, the setting file beside them.
TEST_F(SubmissionExports, TheWebSubmissionWritesIntoAFolderOfAChineseName) {
  const std::string desk = runtime.Path() + "/导出 稿件";
  mkdir(desk.c_str(), 0700);
  ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(storyPath.c_str())), 1);
  bool chosen = false;
  PkModalDriver driver;
  driver
      .Then(When(PK_BFF_TREE, [&](HWND d) {
        chosen = ChooseInTree(GetDlgItem(d, PK_BFF_TREE), desk);
        PostMessageA(d, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(d, IDOK));
      }))
      .Then([&](HWND d) {
        if (!d) return false;
        // If the chooser comes back it is cancelled so the command can end; the file checks below
        // then fail.
        const int button = GetDlgItem(d, PK_BFF_TREE) ? IDCANCEL : IDOK;
        if (button == IDOK && !GetDlgItem(d, PKTOOL::PKWOutputFrameEditorDlg::kStartEditorId)) return false;
        PostMessageA(d, WM_COMMAND, MAKELONG(button, BN_CLICKED), (LPARAM)GetDlgItem(d, button));
        return true;
      });
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, PKTOOL::kCmdFileWriteWeb, 0);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(apptest::Alerts().empty()) << (apptest::Alerts().empty() ? "" : apptest::Alerts()[0]);
  struct stat st{};
  EXPECT_EQ(stat((desk + "/P001_00100S.tmp").c_str(), &st), 0);
  EXPECT_EQ(stat((desk + "/P001_00000S.tmp").c_str(), &st), 0);
  EXPECT_EQ(stat((desk + "/Setting.ini").c_str(), &st), 0);
}

}  // namespace
