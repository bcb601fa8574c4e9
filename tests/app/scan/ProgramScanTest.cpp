// Scanning in the running program (headless): the import command starts the
// scanner on the top page window, the main frame's message filter feeds the
// scanner's events to it, and the image from SANE's test device lands on the
// page as a new layer at the size of the scanned sheet.
#include <gtest/gtest.h>

#include <functional>

#include "../AppTestSupport.h"
#include "../SavedDocuments.h"
#include "KxVOffscreen.h"
#include "PKAppScanning.h"
#include "PKCommandHost.h"
#include "PKImageImportHost.h"
#include "PKPageServices.h"
#include "PKPixelFilter.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKPreferenceReader.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "PKWAutoScanDlg.h"
#include "PKWImportImageSelectDlg.h"
#include "PkModalDriver.h"
#include "PkImagePool.h"
#include "PkSaneTestDevice.h"
#include "twain/PkTwainDriver.h"

namespace {

class ProgramScan : public apptest::StartedApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    pktest::EnsurePool();
    PkTwainDriver::Install();
    ASSERT_TRUE(apptest::SavePage(runtime.Path() + "/docs", "p1", 1200, 900, KxRect(0, 0, 10, 10), &page));
  }
  void TearDown() override {
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    apptest::StartedApp::TearDown();
  }
  // The program's own loop: the main frame's filter first, then dispatch.
  void PumpThroughFilter(const std::function<bool()>& until) {
    for (int i = 0; i < 20000 && !until(); ++i) {
      MSG m;
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) break;
      if (!app->GetMainFrame().PreTranslateMessage(&m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }

  std::string page;
};

TEST_F(ProgramScan, TheImportCommandPutsTheTestDevicesSheetOnTheTopPage) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "100"}, {"br_x", "50"}, {"br_y", "40"}});
    pktest::PnmImage ref;
    ASSERT_TRUE(device.ScanWithTool("--resolution 100 -x 50 -y 40", ref));
    ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(page.c_str())), 1);
    PKTOOL::PKPageWindow* window = PKTOOL::PKPageWindow::GetFirstPageWindow();
    ASSERT_NE(window, nullptr);
    PKTOOL::PKPageDocument* doc = window->GetDocument();
    const int layersBefore = doc->GetLayers().GetCount();
    ASSERT_FALSE(doc->IsModified());

    // The image that arrives asks how it is brought in: a plain layer.
    int asked = 0, plainOffered = -1;
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKTOOL::PKWImportImageSelectDlg::kPlainId)) return false;
      ++asked;
      plainOffered = IsDlgButtonChecked(d, PKTOOL::PKWImportImageSelectDlg::kPlainId);
      CheckRadioButton(d, PKTOOL::PKWImportImageSelectDlg::kPlainId, PKTOOL::PKWImportImageSelectDlg::kConvertId,
                       PKTOOL::PKWImportImageSelectDlg::kPlainId);
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(app->OnCommand(30104), 1);
    PKTOOL::PKWTwain& scanner = app->GetScanning()->GetScanner();
    EXPECT_EQ(scanner.IsSourceEnabled(), 1);
    PumpThroughFilter([&] { return doc->GetLayers().GetCount() > layersBefore && !scanner.IsManagerOpen(); });

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(plainOffered, BST_CHECKED);
    ASSERT_EQ(doc->GetLayers().GetCount(), layersBefore + 1);
    PKTOOL::PKLayer* layer = doc->GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetImage(), nullptr);
    // The page's image import places the sheet whole, in its own proportions.
    EXPECT_GT(layer->GetResolution(), 0.0);
    const KxRect onPage = doc->LayerRectToPage(KxRect(0, 0, layer->GetImage()->GetWidth(), layer->GetImage()->GetHeight()), layer);
    ASSERT_GT(onPage.bottom - onPage.top, 0);
    EXPECT_NEAR(double(onPage.right - onPage.left) / (onPage.bottom - onPage.top), double(ref.width) / ref.height, 0.02);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(scanner.IsManagerOpen(), 0);  // the single sheet closed the scanner
    EXPECT_EQ(app->GetScanning()->GetScanFlags().scanInProgress, 0);
  });
}

TEST_F(ProgramScan, CancellingTheImportChoiceLeavesThePageAsItWas) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "50"}, {"br_x", "20"}, {"br_y", "20"}});
    ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(page.c_str())), 1);
    PKTOOL::PKPageWindow* window = PKTOOL::PKPageWindow::GetFirstPageWindow();
    ASSERT_NE(window, nullptr);
    PKTOOL::PKPageDocument* doc = window->GetDocument();
    const int layersBefore = doc->GetLayers().GetCount();
    int asked = 0;
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKTOOL::PKWImportImageSelectDlg::kPlainId)) return false;
      ++asked;
      return true;
    });
    driver.Press(IDCANCEL);
    EXPECT_EQ(app->OnCommand(30104), 1);
    PKTOOL::PKWTwain& scanner = app->GetScanning()->GetScanner();
    PumpThroughFilter([&] { return asked > 0 && !scanner.IsManagerOpen(); });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->GetLayers().GetCount(), layersBefore);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(app->GetScanning()->GetScanFlags().scanInProgress, 0);
  });
}

TEST_F(ProgramScan, WithoutAPageWindowTheImportDoesNotStartTheScanner) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device;
    EXPECT_EQ(app->OnCommand(30104), 1);
    EXPECT_EQ(app->GetScanning()->GetScanner().IsManagerOpen(), 0);
    EXPECT_EQ(app->GetScanning()->GetScanFlags().scanInProgress, 0);
  });
}


// The continuous-scan command on an open story: the dialog's OK starts at
// page 3 with the first page set up in its own page window, the feeder then
// fills the following pages, and the dialog's Cancel ends the run. Every page
// is saved with its scanned layer and the story names them all.
TEST_F(ProgramScan, TheContinuousScanFillsTheStoryFromTheDialogsStartPage) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device(
        {{"test-picture", "\"Grid\""}, {"resolution", "50"}, {"br_x", "40"}, {"br_y", "30"}});
    pktest::PnmImage ref;
    ASSERT_TRUE(device.ScanWithTool("--resolution 50 -x 40 -y 30", ref));
    std::string page2, storyPath;
    const std::string folder = runtime.Path() + "/story";
    ASSERT_TRUE(apptest::SavePage(folder, "page0001", 1000, 1414, KxRect(0, 0, 10, 10), &page));
    ASSERT_TRUE(apptest::SavePage(folder, "page0002", 1000, 1414, KxRect(0, 0, 10, 10), &page2));
    ASSERT_TRUE(apptest::SaveStory(folder, "story", {"page0001", "page0002"}, &storyPath));
    app->openForReal = 1;  // the story opens its first page through the application
    ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(storyPath.c_str())), 1);
    auto* window = dynamic_cast<PKTOOL::PKStoryWindow*>(app->FindTopDocWindow(0));
    ASSERT_NE(window, nullptr);
    PKTOOL::PKStoryDocument* story = window->GetStory();

    int dialogs = 0, modalWhileDialog = -1;
    // Whether the page the scan fills is a page of its own: the story's first
    // page at the start, nothing once the run has gone past the story's end.
    int regularAtStart = -1, regularPastEnd = -1;
    PkModalDriver driver;
    driver.Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKTOOL::PKWAutoScanDlg::kFilterId)) return false;
      ++dialogs;
      modalWhileDialog = app->IsEnabled();
      regularAtStart = app->GetScanning()->IsScanPageRegular();
      SetDlgItemTextA(d, PKTOOL::PKWAutoScanDlg::kStartPageId, "3");
      CheckDlgButton(d, PKTOOL::PKWAutoScanDlg::kFirstPageId, BST_CHECKED);
      return true;
    });
    driver.Press(IDOK).Then([&](HWND d) {
      if (!d || !GetDlgItem(d, PKTOOL::PKWAutoScanDlg::kFilterId)) return false;
      ++dialogs;
      regularPastEnd = app->GetScanning()->IsScanPageRegular();
      return true;
    });
    driver.Press(IDCANCEL);
    EXPECT_EQ(app->OnCommand(32870), 1);

    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(modalWhileDialog, 0);  // the program's interface is off during the run
    EXPECT_EQ(regularAtStart, 1);
    EXPECT_EQ(regularPastEnd, 0);
    EXPECT_EQ(app->GetScanning()->IsScanPageRegular(), 0);  // no scan runs
    EXPECT_EQ(app->IsEnabled(), 1);
    EXPECT_EQ(app->IsAutoScanRunning(), 0);
    // Page 3 from the page window, then the feeder's ten sheets.
    const int pages = story->CountPageSides(story->GetEntryCount(), 1);
    EXPECT_EQ(pages, 13);
    EXPECT_EQ(PKTOOL::PKPageWindow::GetFirstPageWindow(), nullptr);  // the first page's window closed
    for (int n = 3; n <= pages; ++n) {
      SCOPED_TRACE(n);
      KxFilePath file;
      story->GetPage(n - 1)->FindPageFile(file);
      PKTOOL::PKPageDocument doc;
      ASSERT_TRUE(doc.OnOpenDocument(file));
      // The scan is the page's current layer, at the scanned resolution and size.
      PKTOOL::PKLayer* layer = doc.GetCurrentLayer();
      ASSERT_NE(layer, nullptr);
      doc.LoadDeferredLayerImage(layer);
      ASSERT_NE(layer->GetImage(), nullptr);
      EXPECT_DOUBLE_EQ(layer->GetResolution(), 50.0);
      EXPECT_EQ(layer->GetImage()->GetWidth(), ref.width);
      EXPECT_EQ(layer->GetImage()->GetHeight(), ref.height);
    }
    // The story on disk names the new pages.
    PKTOOL::PKStoryDocument reread;
    KxFilePath storyFile(storyPath.c_str());
    ASSERT_TRUE(reread.OnOpenDocument(storyFile));
    EXPECT_EQ(reread.GetEntryCount(), 13);
    EXPECT_EQ(app->GetScanning()->GetScanner().IsManagerOpen(), 0);
  });
}


// The automatic scan's choices and recorded steps outlive the program: its
// keys go into the main preference file and its steps into its own file in
// the "AutoScan" data folder, and a new start reads both back.
TEST_F(ProgramScan, TheAutomaticScansSettingsAreWrittenAtExitAndReadAtTheNextStart) {
  PKTOOL::PKAutoScan& scan = app->GetScanning()->GetAutoScan();
  scan.SetPageKind(2);
  scan.SetPageOpen(0);
  scan.RecordMove({1.5, 2.5}, 0, 0);
  scan.RecordFit(0x11, 1);
  app->WritePreferences();
  KxFilePath folder;
  app->GetDataFolderPath(&folder, 25);
  EXPECT_TRUE(Exists(std::string(folder) + "/AutoScanSetting.dat")) << std::string(folder);
  int32_t pageKind = -1;
  PKTOOL::PKPreferenceReader file;
  ASSERT_TRUE(file.Open(KxFilePath(MainFile().c_str())));
  EXPECT_TRUE(file.Get("AutoScan_PageKind", pageKind));
  EXPECT_EQ(pageKind, 2);
  PKTOOL::PKAppScanning next(*app);
  next.ReadSettings();
  EXPECT_EQ(next.GetAutoScan().GetPageKind(), 2);
  EXPECT_EQ(next.GetAutoScan().GetPageOpen(), 0);
  ASSERT_EQ(next.GetAutoScan().GetSteps().size(), 2u);
  EXPECT_EQ(next.GetAutoScan().GetSteps()[0].move.y, 2.5);
  EXPECT_EQ(next.GetAutoScan().GetSteps()[1].fitFlags, 0x11u);
}

// An import made while the automatic scan runs takes each slot's mode and
// record from the program's scan object; the page's action-wait request is
// the flag action playback waits on.
TEST_F(ProgramScan, PageServicesReachTheScansSlotsAndThePlaybackWait) {
  PKTOOL::PKAutoScan& scan = app->GetScanning()->GetAutoScan();
  scan.SetSlotMode(5, 3);
  scan.GetSlot(5).ints1[0] = 42;
  scan.GetSlot(5).table[9] = 99;
  int mode = -1;
  PKTOOL::_ADJUSTPARAM record;
  PKTOOL::pkGetPageServices()->GetImageImportHost().GetAutoScanTransformStep(5, mode, record);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(record.brightness, 42);
  EXPECT_EQ(record.curve[9], 99);

  PKTOOL::pkGetCommandHost()->SetBusy(0);
  PKTOOL::pkGetPageServices()->SetActionWait();
  EXPECT_EQ(PKTOOL::pkGetCommandHost()->IsBusy(), 1);
  PKTOOL::pkGetCommandHost()->SetBusy(0);
}

}  // namespace
