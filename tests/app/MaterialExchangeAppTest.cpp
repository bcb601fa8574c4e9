// The exchange in the started program: the material palette of the palette
// set reads the network preferences, the look for received transfers at
// start-up follows its preference, and closing the program while a transfer
// runs asks first and cancels the transfer only on Yes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "KxAlert.h"
#include "PKAppPaletteHost.h"
#include "PKAppPreferences.h"
#include "PKMaterialPalette.h"
#include "PKPaletteHost.h"
#include "PKServices.h"
#include "PKWMaterialPalette.h"

namespace {

using namespace PKTOOL;
using apptest::StartedApp;

// A palette whose download window is open until it is cancelled.
struct DownloadingPalette : PKWMaterialPalette {
  int IsDownloadWindowOpen() const override { return open; }
  void CancelDownload() override {
    ++cancels;
    open = 0;
  }
  int open = 1;
  int cancels = 0;
};

int g_answer = IDOK;
int Answer(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  apptest::RecordAlert(nullptr, text, caption, style);
  return g_answer;
}

TEST_F(StartedApp, TheMaterialPaletteOfThePaletteSetReadsTheNetworkPreferences) {
  PKAppPreferences& p = app->GetPreferences();
  p.NetworkAccount = "artist";
  p.NetworkCheck = 1;
  p.NetworkCheckTime = 15;
  PKServicesScope wired(pkServicesChanged([](PKServices& s) { pkWireMaterialPalette(s); }));
  PKAppPaletteHost palettes(*app);
  std::unique_ptr<PKPaletteWindow> made(palettes.CreatePalette(PKPaletteHost::kMaterial));
  auto* palette = dynamic_cast<PKMaterialPalette*>(made.get());
  ASSERT_NE(palette, nullptr);
  const PKRelaydeskAccount read = palette->ReadNetworkPreferences();
  EXPECT_STREQ(read.account.GetStr(), "artist");
  EXPECT_EQ(read.periodicCheck, 1);
  EXPECT_EQ(read.checkMinutes, 15);
}

TEST_F(StartedApp, TheStartUpLookForReceivedTransfersFollowsItsPreference) {
  const char* busy = "现在其他的文件正在收发信中。请在收发信结束后再度实行。";
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    // The look refuses while another transfer runs: its alert shows it ran.
    DownloadingPalette palette;
    app->GetPreferences().NetworkListGetting = on;
    apptest::Alerts().clear();
    app->CheckReceivedAtStart();
    ASSERT_EQ(apptest::Alerts().size(), on ? 1u : 0u);
    if (on) { EXPECT_EQ(apptest::Alerts()[0], busy); }
  }
}

TEST_F(StartedApp, ClosingWhileATransferRunsAsksAndOnlyYesCancelsIt) {
  DownloadingPalette palette;
  KxAlert::SetAlertSink(Answer);
  g_answer = IDNO;
  EXPECT_EQ(app->CloseAll(), 0);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "正在收发信中。取消结束吗？");
  EXPECT_EQ(palette.cancels, 0);
  EXPECT_TRUE(IsWindow(frame)) << "the program closed";

  g_answer = IDYES;
  EXPECT_EQ(app->ConfirmTransfersAtExit(), 1);
  EXPECT_EQ(palette.cancels, 1);
  // Nothing runs any more: no question.
  apptest::Alerts().clear();
  EXPECT_EQ(app->ConfirmTransfersAtExit(), 1);
  EXPECT_TRUE(apptest::Alerts().empty());
  KxAlert::SetAlertSink(apptest::RecordAlert);
}

}  // namespace
