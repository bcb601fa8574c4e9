// The service's page in the running program: the preferences' network button
// shows the material palette with the page of the service (a loopback web
// server here), and the account the page carries reaches the preferences.
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "NetServers.h"
#include "PKAppPaletteHost.h"
#include "PKAppPreferences.h"
#include "PKServices.h"
#include "PKWMTHTMLView.h"
#include "PKWMaterialPalette.h"
#include "PKWPrefDlg.h"
#include "PKWPrefNetworkDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;
namespace fs = std::filesystem;

class MaterialWebPageApp : public apptest::StartedApp {
protected:
  static HWND Page(HWND dialog, int control) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (HWND item = GetDlgItem(c, control)) return IsWindowVisible(c) ? item : nullptr;
    return nullptr;
  }
  pktest::ScratchFolder www{"materialwebapp", fs::temp_directory_path().string()};
};

TEST_F(MaterialWebPageApp, TheFetchwayButtonOpensTheServicePageInThePaletteAndThePageGivesTheAccount) {
  const std::string root = www.Path() + "/www";
  fs::create_directories(root + "/relaydesk/extranet/app");
  std::ofstream(root + "/relaydesk/extranet/app/new1.html")
      << "<html><body><p>welcome <input type=hidden name=beginUID>artist7<input type=hidden name=endUID>"
         "<input type=hidden name=beginPWD>pa55<input type=hidden name=endPWD></p></body></html>";
  pknet_test::NetServer server({"files", root, www.Path() + "/requests.log"}, www.Path());
  ASSERT_NE(server.Port(), 0) << "the loopback web server did not start";
  const std::string host = "http://127.0.0.1:" + std::to_string(server.Port());

  // The palette the program's palette set makes for its material slot, hidden,
  // with its pages from the test's server.
  PKServicesScope materials(pkServicesChanged([&](PKServices& s) {
    pkWireMaterialPalette(s);
    s.serviceWebHost = host.c_str();
  }));
  PKAppPaletteHost palettes(*app);
  std::unique_ptr<PKPaletteWindow> made(palettes.CreatePalette(PKPaletteHost::kMaterial));
  auto* palette = dynamic_cast<PKWMaterialPalette*>(made.get());
  ASSERT_NE(palette, nullptr);
  palette->Create(nullptr);
  ASSERT_EQ(palette->IsShownFlag(), 0);
  app->GetPreferences().NetworkSavePassword = 1;

  PKWPrefDlg::SetLastPageId(0);
  PKWPrefDlg dialog(0);
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        if (!d || !GetDlgItem(d, PKWPrefDlg::kTreeId)) return false;
        HWND button = Page(d, PKWPrefNetworkDlg::kFetchwayPageId);
        EXPECT_NE(button, nullptr) << "no button 1355 on the network page";
        if (button) SendMessageA(button, BM_CLICK, 0, 0);
        return true;
      })
      .Press(IDCANCEL);
  dialog.DoModal(frame);

  EXPECT_EQ(palette->IsShownFlag(), 1);
  ASSERT_EQ(palette->GetCurrentViewIndex(), PKWMaterialPalette::kWebView);
  auto* view = dynamic_cast<PKWMTHTMLView*>(palette->GetCurrentView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view->GetLocation().GetStr()), host + "/relaydesk/extranet/app/new1.html");
  // The page carried the account: it is the program's now, as one taken from the service.
  EXPECT_STREQ(app->GetPreferences().NetworkAccount.GetStr(), "artist7");
  EXPECT_STREQ(app->GetPreferences().NetworkPassword.GetStr(), "pa55");
  EXPECT_EQ(app->GetPreferences().NetworkRegisteredExtranet, 1);
  // Keys aimed at the page's window reach it through the palette.
  MSG key{view->GetHostWindow(), WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_EQ(palette->PreTranslateForWebView(&key), 1);
}

}  // namespace
