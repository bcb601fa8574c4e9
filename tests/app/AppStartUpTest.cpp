// What the window side of the application sets up at start and gives back at
// exit: the flat-button image sets, the install values in the registry, the
// lent user-defined-character font and the start-up picture.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "KxPict.h"
#include "PKApp.h"
#include "PKHeldHandles.h"
#include "PKPageInfo.h"
#include "PKWSplashWindow.h"
#include "PkModalDriver.h"
#include "kxwWindowState.h"
#include "win32/commdlg.h"
#include "win32/font_resource.h"
#include "win32/print.h"
#include "win32/registry.h"

namespace {

using apptest::StartedApp;
using PKTOOL::PKWApp;
using PKTOOL::PKWSplashWindow;

std::string RegistryString(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[4096] = {};
  DWORD size = sizeof buffer;
  const LONG r = RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)buffer, &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS && size > 0 ? std::string(buffer, size - 1) : "<no value>";
}

TEST_F(StartedApp, ButtonImageSetsLiveFromStartToExitWithTheirTips) {
  // The status text before the line break, the tool tip after it (the page
  // window's bar shows these sets).
  struct Case {
    int index;
    const char* hint;
  } cases[] = {{0, "图像放大显示\n放大显示"},
               {2, "图像满画布显示\n满画布显示"},
               {6, "回复原图像显示角度\n回复原显示"},
               {13, "切换格窗口内的页面图像显示/不显示\n显示页面图像"},
               {21, "设置吸附于栅格\n吸附栅格"},
               {22, "显示文本菜单\n显示菜单"},
               {27, "开始记录动作\n记录"}};
  for (const Case& c : cases) {
    KxWFBResource* r = app->GetButtonResource(c.index);
    ASSERT_NE(r, nullptr) << c.index;
    EXPECT_NE(r->m_hImage, nullptr) << c.index;
    EXPECT_EQ(r->m_nWidth, 16) << c.index;
    EXPECT_EQ(r->m_crTransparent, RGB(0xFF, 0x00, 0xFF)) << c.index;
    EXPECT_EQ(pkAnsiToUtf8(r->m_strHint.GetStr()), c.hint) << c.index;
  }
  for (int i = 0; i < PKWApp::kButtonResourceCount; ++i) EXPECT_NE(app->GetButtonResource(i)->m_hImage, nullptr) << i;
  EXPECT_EQ(app->GetButtonResource(28), nullptr);
  EXPECT_EQ(app->GetButtonResource(-1), nullptr);

  app->ExitInstance();
  for (int i = 0; i < PKWApp::kButtonResourceCount; ++i) {
    EXPECT_EQ(app->GetButtonResource(i)->m_hImage, nullptr) << i;
    EXPECT_TRUE(app->GetButtonResource(i)->m_strHint.IsEmpty()) << i;
  }
}

TEST_F(StartedApp, InstallValuesAreInTheUsersRegistryFile) {
  KxString name("x:");
  PKWApp::GetRegistryKeyName(name);
  EXPECT_STREQ(name.GetStr(), "x:Software\\Harbrook\\Quillpage_X\\Max\\3.0");

  KxFilePath install, plugIns;
  app->GetInstallFolder(&install);
  app->GetPlugInFolder(&plugIns);
  const char* key = "Software\\Harbrook\\Quillpage_X\\Max\\3.0";
  EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, key, "AppPath"), install.GetPathString().GetStr());
  EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, key, "PlugInFolder"), plugIns.GetPathString().GetStr());
  const std::string program = RegistryString(
      HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PK_MAX.exe", "");
  EXPECT_EQ(program, std::string(install.GetPathString().GetStr()) + "/bin/PK_MAX");
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, "Software\\Harbrook\\Quillpage Max", "Ver"), "3.0.0");
  // The file lives in the user's configuration folder.
  EXPECT_TRUE(Exists(m_scratch.File("config/pkmax/registry")));
}

// The font file the program lends, placed in (and removed from) the install's
// "Fonts" folder for one test.
class LentFont : public StartedApp {
protected:
  void TearDown() override {
    if (!placed.empty()) unlink(placed.c_str());
    if (!folder.empty()) rmdir(folder.c_str());  // only when it is empty
    StartedApp::TearDown();
  }
  void Place(const std::string& from) {
    char path[PKWApp::kFontPathSize];
    ASSERT_EQ(app->GetPrivateCharacterFontPath(path), 1);
    placed = path;
    folder = placed.substr(0, placed.rfind('/'));
    mkdir(folder.c_str(), 0755);
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(placed, std::ios::binary);
    out << in.rdbuf();
  }
  std::string placed, folder;
};

TEST_F(LentFont, AFontFileInTheFontsFolderIsLentUntilExitAndNothingWithoutIt) {
  char path[PKWApp::kFontPathSize];
  ASSERT_EQ(app->GetPrivateCharacterFontPath(path), 1);
  KxFilePath install;
  app->GetInstallFolder(&install);
  EXPECT_EQ(std::string(path), std::string(install.GetPathString().GetStr()) + "/Fonts/VAZEZUVE.ttf");
  // No file (the start-up found none): nothing lent, and that is no failure.
  EXPECT_STREQ(app->GetLentFontPath(), "");
  EXPECT_EQ(app->InstallPrivateCharacterFont(), 1);
  EXPECT_STREQ(app->GetLentFontPath(), "");

  // Something that is no font is not lent.
  const std::string notAFont = m_scratch.File("not-a-font.ttf");
  WriteBytes(notAFont, "plain text, no font");
  Place(notAFont);
  EXPECT_EQ(app->InstallPrivateCharacterFont(), 0);
  EXPECT_STREQ(app->GetLentFontPath(), "");

  Place("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(app->InstallPrivateCharacterFont(), 1);
  EXPECT_EQ(std::string(app->GetLentFontPath()), placed);
  // The exit gives it back; the platform no longer knows it as lent.
  app->ExitInstance();
  EXPECT_STREQ(app->GetLentFontPath(), "");
  EXPECT_FALSE(RemoveFontResourceExA(placed.c_str(), FR_PRIVATE, nullptr));
}

// Presses a button of the page set-up or print dialog once it is up, noting
// whether it counted as the program's modal dialog.
void Answer(PkModalDriver& driver, int button, bool* modal) {
  driver
      .Then([modal](HWND d) {
        if (!GetDlgItem(d, edt4) && !GetDlgItem(d, edt3)) return false;
        *modal = kxwIsModalDlgVisible() != 0;
        return true;
      })
      .Press(button);
}

TEST_F(StartedApp, PrintDialogTakesTheDefaultPrinterFirstAndKeepsTheChosenOne) {
  EXPECT_EQ(app->IsPrinterChosen(), 0);
  bool modal = false;
  {
    PkModalDriver driver;
    Answer(driver, IDCANCEL, &modal);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    EXPECT_EQ(app->PreparePrintDialog(&pd), 2);
  }
  // The default printer was fetched even though the dialog was cancelled.
  EXPECT_EQ(app->IsPrinterChosen(), 1);
  EXPECT_TRUE(modal);
  ASSERT_NE(app->GetPageSetup().hDevNames, nullptr);

  PkModalDriver driver;
  Answer(driver, IDOK, &modal);
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  ASSERT_EQ(app->PreparePrintDialog(&pd), 1);
  EXPECT_EQ(pd.hwndOwner, frame);
  EXPECT_EQ(pd.Flags & (PD_HIDEPRINTTOFILE | PD_ENABLEPRINTHOOK | PD_RETURNDC | PD_NOSELECTION),
            (DWORD)(PD_HIDEPRINTTOFILE | PD_ENABLEPRINTHOOK | PD_RETURNDC | PD_NOSELECTION));
  EXPECT_EQ(pd.lpfnPrintHook, &PKTOOL::PageSetupHook);
  EXPECT_EQ(pd.hDevNames, app->GetPageSetup().hDevNames);
  EXPECT_EQ(pd.hDevMode, app->GetPageSetup().hDevMode);
  ASSERT_NE(pd.hDC, nullptr);
  DeleteDC(pd.hDC);
  EXPECT_EQ(kxwIsModalDlgVisible(), 0);
}

// The sheet of a print is the paper of what is printed (upright or lying as it is),
// until the user chooses a paper in the page set-up, which then holds for every print.
TEST_F(StartedApp, TheSheetIsThePrintedPapersUntilThePageSetUpChoosesOne) {
  auto sheetOf = [&](const PKTOOL::PKPageInfo* paper) {
    bool modal = false;
    PkModalDriver driver;
    Answer(driver, IDOK, &modal);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    if (app->PreparePrintDialog(&pd, paper) != 1 || !pd.hDC) return std::string("(no printer)");
    // Millimetres across and down, from the printer's pixels.
    const int dpi = GetDeviceCaps(pd.hDC, LOGPIXELSX);
    const std::string size = std::to_string(int(GetDeviceCaps(pd.hDC, HORZRES) * 25.4 / dpi + 0.5)) + "x" +
                             std::to_string(int(GetDeviceCaps(pd.hDC, VERTRES) * 25.4 / dpi + 0.5));
    DeleteDC(pd.hDC);
    return size;
  };
  PKTOOL::PKPageInfo b4(600.0), landscape(600.0), small(600.0, 1417, 1890);
  b4.SetPaper(4, 0);  // B4
  landscape.SetPaper(4, 1);
  EXPECT_EQ(sheetOf(&b4), "257x364");
  EXPECT_EQ(sheetOf(&landscape), "364x257");
  EXPECT_EQ(sheetOf(&small), "60x80") << "a paper of no printer's list keeps its own size";
  EXPECT_EQ(sheetOf(nullptr), "60x80") << "without a paper the last sheet stays";
  // The page set-up's paper (A4, the first of its list) is the user's choice from then on.
  {
    PkModalDriver driver;
    driver
        .Then([](HWND d) {
          if (!GetDlgItem(d, cmb2p)) return false;
          SendDlgItemMessageA(d, cmb2p, CB_SETCURSEL, 0, 0);
          return true;
        })
        .Press(IDOK);
    ASSERT_EQ(app->PageSetup(), 1);
  }
  EXPECT_EQ(sheetOf(&b4), "210x297");
}

TEST_F(StartedApp, PageSetupChoosesThePrinterOnlyWhenConfirmed) {
  bool modal = false;
  {
    PkModalDriver driver;
    Answer(driver, IDCANCEL, &modal);
    EXPECT_EQ(app->PageSetup(), 2);
  }
  EXPECT_EQ(app->IsPrinterChosen(), 0);
  PkModalDriver driver;
  Answer(driver, IDOK, &modal);
  EXPECT_EQ(app->OnCommand(30010), 1);
  EXPECT_EQ(app->IsPrinterChosen(), 1);
  EXPECT_TRUE(modal);
}

std::string& OpenedTarget() {
  static std::string target;
  return target;
}

TEST_F(StartedApp, HomePageCommandOpensTheAddressInTheUsersBrowser) {
  PkShellExecuteSink previous = pkSetShellExecuteSink([](HWND, LPCSTR verb, LPCSTR file, INT) -> INT_PTR {
    OpenedTarget() = std::string(verb ? verb : "") + " " + file;
    return 42;
  });
  OpenedTarget().clear();
  EXPECT_EQ(app->OnCommand(40000), 1);
  pkSetShellExecuteSink(previous);
  EXPECT_EQ(OpenedTarget(), std::string("open ") + PKWApp::kHomePage);
  EXPECT_TRUE(apptest::Alerts().empty());
}

// A system that has no program for web pages (the handler fails): the command
// says why instead of doing nothing.
TEST_F(StartedApp, HomePageCommandSaysWhyWhenNoBrowserOpensIt) {
  PkShellExecuteSink previous =
      pkSetShellExecuteSink([](HWND, LPCSTR, LPCSTR, INT) -> INT_PTR { return SE_ERR_NOASSOC; });
  EXPECT_EQ(app->OnCommand(40000), 1);
  pkSetShellExecuteSink(previous);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_NE(apptest::Alerts()[0].find("主页"), std::string::npos) << apptest::Alerts()[0];
}

TEST(SplashWindow, RemainingTimeCountsUnsignedTicks) {
  struct Case {
    uint32_t shown, now, rest;
  } cases[] = {{0, 0, 1000}, {0, 999, 1}, {0, 1000, 0}, {5, 4000, 0}, {0xFFFFFF00u, 0x100, 488}};
  for (const Case& c : cases) EXPECT_EQ(PKWSplashWindow::RemainingTime(c.shown, c.now), c.rest) << c.now;
}

// A display that shows nothing: the window system has a screen to keep the
// splash on.
struct ScreenOfNothing : PkDisplay {
  ScreenOfNothing() { pkSetDisplay(this); }
  ~ScreenOfNothing() override { pkSetDisplay(nullptr); }
  void WindowShown(HWND, BOOL) override {}
  void WindowMoved(HWND, const RECT&) override {}
  void WindowDestroyed(HWND) override {}
  void SurfaceChanged(HWND, const RECT&) override {}
};

TEST_F(StartedApp, SplashShowsThePictureWithItsVersionCentredAndStaysItsMinimumTime) {
  ScreenOfNothing display;
  PKWSplashWindow splash;
  const auto shown = std::chrono::steady_clock::now();
  ASSERT_EQ(splash.Show(), 1);
  HWND h = splash.GetHandle();
  ASSERT_TRUE(IsWindow(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetParent(h), nullptr);
  const KxPict& picture = splash.GetPicture();
  ASSERT_TRUE(picture.IsValid());
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, picture.GetWidth() + 2 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(r.bottom - r.top, picture.GetHeight() + 2 * GetSystemMetrics(SM_CYBORDER));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT& screen = monitor.rcMonitor;
  EXPECT_EQ(r.left, screen.left + (screen.right - screen.left - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, screen.top + (screen.bottom - screen.top - (r.bottom - r.top)) / 2);

  // The version is written right-aligned from row 100 down: the picture
  // differs there from a fresh load, and only there.
  KxPict fresh;
  ASSERT_EQ(fresh.Load(PKWSplashWindow::kPictureId, PKTOOL::pkAppModule()), 1);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  SelectObject(a, (HBITMAP)picture);
  SelectObject(b, (HBITMAP)fresh);
  int changedInBand = 0, changedElsewhere = 0;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      if (GetPixel(a, x, y) == GetPixel(b, x, y)) continue;
      if (y >= 100 && y < 118 && x >= picture.GetWidth() / 2 && x < picture.GetWidth() - 4) ++changedInBand;
      else ++changedElsewhere;
    }
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_GT(changedInBand, 20);
  EXPECT_EQ(changedElsewhere, 0);

  splash.Destroy();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(990));
  EXPECT_GT(splash.GetHeldTime(), 0u);
  EXPECT_FALSE(splash.GetPicture().IsValid());
}

// Headless (the application's own tests) there is no screen to keep the
// picture on: it goes at once.
TEST_F(StartedApp, HeadlessTheSplashDoesNotWait) {
  ASSERT_EQ(pkGetDisplay(), nullptr);
  PKWSplashWindow splash;
  const auto shown = std::chrono::steady_clock::now();
  ASSERT_EQ(splash.Show(), 1);
  splash.Destroy();
  EXPECT_FALSE(IsWindow(splash.GetHandle()));
  EXPECT_EQ(splash.GetHeldTime(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(900));
}

TEST(HeldHandles, ReleaseDeletesOnceAndClears) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(PKTOOL::DeleteHeldDC(&dc), 1);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(PKTOOL::DeleteHeldDC(&dc), 0);
  EXPECT_EQ(PKTOOL::DeleteHeldDC(nullptr), 0);

  PKTOOL::LibraryHandle library;
  EXPECT_EQ(library.Release(), 0);
  library.handle = LoadLibraryA("KERNEL32");
  ASSERT_NE(library.handle, nullptr);
  EXPECT_EQ(library.Release(), 1);
  EXPECT_EQ(library.handle, nullptr);
  EXPECT_EQ(library.Release(), 0);
}

}  // namespace
