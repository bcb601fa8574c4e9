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

namespace {

using PKTOOL::PKWOutputNCPDlg;

PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
  return [itemId, act](HWND active) {
    if (!active || !GetDlgItem(active, itemId)) return false;
    act(active);
    return true;
  };
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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

class SubmissionExports : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    // The story host the program's entry wires.
    pkInstallServices(pkServicesChanged([](PKServices& s) { PKTOOL::pkWireAppStoryHost(s); }));
    folder = runtime.Path() + "/docs";
    ASSERT_TRUE(apptest::SavePage(folder, "p1", 1000, 1414, KxRect(100, 100, 500, 700), &page));
    ASSERT_TRUE(apptest::SavePage(folder, "p2", 1000, 1414, KxRect(0, 0, 10, 10), &page));
    ASSERT_TRUE(apptest::SaveStory(folder, "story", {"p1", "p2"}, &storyPath));
  }
  void TearDown() override {
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    apptest::StartedApp::TearDown();
  }
  std::string folder, page, storyPath;
};

TEST_F(SubmissionExports, ThePrintShopCommandWritesTheOrderFileTheUserChose) {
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
    PkModalDriver driver;
    driver.Then(When(PKTOOL::PKWStoryPageCountDlg::kCountId, [](HWND) {})).Press(IDOK);
    ASSERT_EQ(story->SetSubmissionView(1), 1);
  }
  ASSERT_EQ(story->GetTotalPageCount(), 4);

  const int temporaries = CountOrderTempFiles();
  apptest::Alerts().clear();
  std::string sampleShown;
  PkModalDriver driver;
  driver
      .Then(When(PKWOutputNCPDlg::kSampleId, [&](HWND d) {
        char caption[128] = "";
        GetWindowTextA(d, caption, sizeof caption);
        sampleShown = caption;
        SendDlgItemMessageA(d, PKWOutputNCPDlg::kSampleId, CB_SETCURSEL, PKWOutputNCPDlg::kCustom, 0);
        SendMessageA(d, WM_COMMAND, MAKELONG(PKWOutputNCPDlg::kSampleId, CBN_SELCHANGE),
                     (LPARAM)GetDlgItem(d, PKWOutputNCPDlg::kSampleId));
        SetDlgItemTextA(d, PKWOutputNCPDlg::kWidthId, "3 cm");
        SetDlgItemTextA(d, PKWOutputNCPDlg::kHeightId, "4 cm");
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
  for (size_t at = 0; at + 8 <= data.size(); at += 8) cipher.ProcessBlock(&data[at], &data[at]);
  EXPECT_EQ(std::string(data.begin() + 4, data.begin() + 14), "PK00000000");
  EXPECT_EQ(data[54] | data[55] << 8, 4) << "one record per page number, the extra pages too";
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

}  // namespace
