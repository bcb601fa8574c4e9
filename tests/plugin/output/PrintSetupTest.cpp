// The print settings of a page and of a story as the user meets them: a page
// without a printer asks for one first, the dialog's OK keeps the settings on
// the page, its print button prints at once on the chosen printer, Cancel
// changes nothing, and a story's settings become the application's defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "OutputFixture.h"
#include "PKOutputDefaults.h"
#include "PKPageServices.h"
#include "PKPrintOps.h"
#include "PKPrintHost.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKWPrintPictureDlg.h"
#include "PKWPrintPictureForStoryDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "win32/commdlg.h"
#include "win32/print.h"
#include "PkOutputDefaultsGuard.h"

using namespace pkoutput;

namespace {

constexpr int kDpi = 100;

// The application's side: a print dialog that answers with the PDF printer
// on A4 at 100 dpi (or is cancelled), and remembered print defaults.
class SetupHost : public PKPrintHost {
 public:
  int dialogs = 0;
  bool cancel = false;
  int playing = 0;
  PKPrintSettings defaults;
  int IsPlayingActions() override { return playing; }
  int RunPrintDialog(PRINTDLGA* pd, const PKPageInfo*) override {
    ++dialogs;
    if (cancel) return 2;
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPrintQuality = kDpi;
    pd->hDC = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
    return pd->hDC ? 1 : 2;
  }
  void GetPrintDefaults(PKPrintSettings& out) override { out = defaults; }
  void SetPrintDefaults(const PKPrintSettings& s) override { defaults = s; }
  void Wait(uint32_t) override {}
};

int AnswerOk(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// The page views' redraws asked for: the print area drawn on the page follows
// the settings kept.
struct ViewRedraws : PKPageServices {
  void UpdatePageViews(PKPageDocument* page, PageViewUpdate update) override {
    if (Has(update, PageViewUpdate::Invalidate) && Has(update, PageViewUpdate::Relayout)) pages.push_back(page);
  }
  std::vector<PKPageDocument*> pages;
};

// Presses a button of the print dialog once it is up.
void PressWhenUp(PkModalDriver& driver, int button, int first = 0) {
  driver.Then([button, first](HWND active) {
    if (!active || !GetDlgItem(active, PKWPrintPictureDlg::kActualSizeId)) return false;
    if (first) SendMessageA(GetDlgItem(active, first), BM_CLICK, 0, 0);
    PostMessageA(active, WM_COMMAND, MAKELONG(button, BN_CLICKED), (LPARAM)GetDlgItem(active, button));
    return true;
  });
}

class PrintSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application's remembered print settings start empty and are put back.
    pkGetOutputDefaults() = PKOutputDefaults();
    MakePage(doc, kDpi, 400, 300);
    AddInk(doc, kLayerRaster, 1, KxRect(50, 60, 150, 100));
    previousSink = KxAlert::SetAlertSink(AnswerOk);
    setenv("PK_PRINT_FILE", pdf.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PK_PRINT_FILE");
    KxAlert::SetAlertSink(previousSink);
  }

  pktest::PkOutputDefaultsGuard saved;  // the defaults come back after the test
  PKPageDocument doc;
  SetupHost host;
  PKServicesScope hostScope{pkServicesChanged([this](PKServices& s) { s.printHost = &host; })};
  KxAlertSink previousSink = nullptr;
  pktest::ScratchFolder dir{"printsetup"};
  std::string pdf = dir.File("out.pdf");
};

TEST_F(PrintSetup, APageWithoutAPrinterAsksForOneAndCancelChangesNothing) {
  host.cancel = true;
  EXPECT_EQ(PrintPageSetup(&doc), 0);
  EXPECT_EQ(host.dialogs, 1);
  EXPECT_EQ(doc.HasOwnPrintSettings(), 0);
  // During playback the cancel stops the played actions.
  host.playing = 1;
  EXPECT_EQ(pktest::CodeOf([&] { PrintPageSetup(&doc); }), kUserAbortCode);
}

TEST_F(PrintSetup, OkKeepsTheChoicesAndThePrinterPageOnThePage) {
  ViewRedraws views;
  PKServicesScope redraws(pkServicesChanged([&](PKServices& s) { s.pageServices = &views; }));
  PkModalDriver driver;
  PressWhenUp(driver, IDOK, PKWPrintPictureDlg::kFitId);
  EXPECT_EQ(PrintPageSetup(&doc), 1);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(views.pages, std::vector<PKPageDocument*>{&doc}) << "the page's views show the kept settings";
  PKPrintSettings kept;
  doc.GetOutputSettings(kept);
  EXPECT_EQ(kept.OutputSize, 1);
  // A4 at 100 dpi, as the printer answered.
  EXPECT_NEAR(kept.PrinterWidth, 827, 2);
  EXPECT_NEAR(kept.PrinterHeight, 1169, 2);
  EXPECT_DOUBLE_EQ(kept.PrinterResolution, kDpi);
  EXPECT_FALSE(std::ifstream(pdf).good()) << "OK prints nothing";
  // Asked once: the next opening knows the printer page.
  PkModalDriver again;
  PressWhenUp(again, IDCANCEL);
  EXPECT_EQ(PrintPageSetup(&doc), 0);
  EXPECT_EQ(host.dialogs, 1);
  doc.GetOutputSettings(kept);
  EXPECT_EQ(kept.OutputSize, 1) << "Cancel keeps what OK kept";
  EXPECT_EQ(views.pages.size(), 1u) << "Cancel redraws nothing";
}

TEST_F(PrintSetup, PrintNowPrintsOnThePrinterAlreadyChosen) {
  PkModalDriver driver;
  PressWhenUp(driver, PKWPrintPictureDlg::kPrintNowId);
  EXPECT_EQ(PrintPageSetup(&doc), 1);
  EXPECT_EQ(host.dialogs, 1) << "the printer is not asked twice";
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  ASSERT_TRUE(in.read(head.data(), 4)) << "no document printed";
  EXPECT_EQ(head, "%PDF");
}

TEST_F(PrintSetup, AStorysSettingsBecomeTheDefaultsOnOkOnly) {
  PKStoryDocument story;
  host.defaults.OutputSize = 6;  // free size is never offered for a story
  host.defaults.Separate = 1;
  for (int button : {IDCANCEL, IDOK}) {
    PkModalDriver driver;
    driver.Then([button](HWND active) {
      if (!active || !GetDlgItem(active, PKWPrintPictureForStoryDlg::kSheetKindId)) return false;
      SendMessageA(GetDlgItem(active, PKWPrintPictureForStoryDlg::kFoldedId), BM_CLICK, 0, 0);
      PostMessageA(active, WM_COMMAND, MAKELONG(button, BN_CLICKED), (LPARAM)GetDlgItem(active, button));
      return true;
    });
    EXPECT_EQ(PrintStorySetup(&story), button == IDOK ? 1 : 0);
    EXPECT_EQ(host.defaults.OutputSize, button == IDOK ? 2 : 6) << button;
  }
  EXPECT_EQ(host.defaults.Kind, 0);
  EXPECT_EQ(host.dialogs, 0) << "no printer is asked before printing";
}

}  // namespace
