// The application object with its components over a whole life: what the user
// changed is written at exit and read at the next start (frame placement, bars,
// recent files, layer defaults, shortcuts), the recent files and the windows'
// places also when they change; a damaged preference file is
// reported, kept aside and the program still starts; the progress procedures
// show in the status bar; and the main tool bar sends its commands and follows
// the command states.
#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "kxwWindowState.h"
#include "KxProgressBar.h"
#include "PKAccelItem.h"
#include "PKAccelerator.h"
#include "KxWListViewCtrl.h"
#include "PKAppFolders.h"
#include "PKAppPreferences.h"
#include "PKPaletteSet.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterStreamLine.h"
#include "PKFilterVanishingPoint.h"
#include "PKWInitStartDlg.h"
#include "PKWRequirementsDlg.h"
#include "PKWSitelineMessageDlg.h"
#include "PKWFontList.h"
#include "PKWToolBarDlg.h"
#include "PkModalDriver.h"
#include "win32/commdlg.h"

namespace {

using apptest::Alerts;
using apptest::RecordingApp;
using PKTOOL::PKLayerProperties;
using PKTOOL::PKWMainFrm;
using PKTOOL::PKWToolBarDlg;

class AppLifecycle : public apptest::StartedApp {
protected:
  // Ends the program as File > Exit does.
  void Stop() {
    ASSERT_TRUE(IsWindow(frame));
    app->OnCommand(30015);
    Pump();
    ASSERT_FALSE(IsWindow(frame));
    delete app;
    app = nullptr;
    pkInstallServices(pkServicesChanged([](PKServices& s) { s.application = nullptr; }));
  }
  // Starts a new application object on the same folders.
  void Start(int realNotices = 0) {
    app = new RecordingApp;
    app->realNotices = realNotices;
    pkWireApplication(app);
    app->InitInstance();
    // The start-up put the program's message boxes in place; collect them again.
    KxAlert::SetAlertSink(apptest::RecordAlert);
    frame = app->GetMainWindow();
  }
  RECT FrameRect() const {
    RECT r{};
    GetWindowRect(frame, &r);
    return r;
  }
  static RECT WorkAreaNear(const RECT& r) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
  }
  // Entries of the preference folder whose name begins with the prefix.
  std::vector<std::string> PreferenceEntries(const std::string& prefix) const {
    std::vector<std::string> out;
    if (DIR* d = opendir(PreferenceFolder().c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind(prefix, 0) == 0) out.push_back(e->d_name);
      closedir(d);
    }
    return out;
  }
  HWND ToolBarDialog() { return app->GetMainFrame().GetToolBarDlg().GetHandle(); }
  HWND Button(int id) { return GetDlgItem(ToolBarDialog(), id); }
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(AppLifecycle, WhatTheUserChangedIsWrittenAtExitAndReadAtTheNextStart) {
  EXPECT_FALSE(Exists(MainFile())) << "nothing is written before the exit";
  SetWindowPos(frame, nullptr, 40, 50, 700, 500, SWP_NOZORDER);
  app->OnCommand(39009);  // status bar off
  app->OnCommand(39008);  // tool bar off
  const std::string recent = m_scratch.File("home/Documents/page.qpg");
  WriteBytes(recent, "x");
  app->AddRecentFile(KxFilePath(recent.c_str()));
  const int kind = PKTOOL::PKAppPreferences::kLayerKindOrder[0];
  PKLayerProperties props;
  app->GetPreferences().CopyLayerKindSettings(props, kind);
  props.opacity = 42;
  app->GetPreferences().StoreLayerKindSettings(props, kind);
  app->GetAccelerator()->ClearItems();
  app->GetAccelerator()->AddShortcut(30015, 'J', 1);
  Stop();
  EXPECT_TRUE(Exists(MainFile()));
  EXPECT_EQ(Mode(MainFile()), 0600u);

  Start();
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(SameRect(FrameRect(), RECT{40, 50, 740, 550}));
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(app->GetMainFrame().IsBarVisible(PKWMainFrm::kStatusBarId), 0);
  EXPECT_EQ(app->GetMainFrame().IsBarVisible(PKWMainFrm::kToolBarId), 0);
  ASSERT_EQ(app->GetRecentFileCount(), 1);
  KxFilePath first;
  app->GetRecentFile(&first, 0);
  EXPECT_EQ(std::string((const char*)first), recent);
  // The libraries below ask the application object for layer defaults.
  PKLayerProperties read;
  PKTOOL::pkGetAppHost()->CopyLayerKindSettings(read, kind);
  EXPECT_EQ(read.opacity, 42);
  ASSERT_NE(app->GetAccelerator(), nullptr);
  EXPECT_EQ(app->GetAccelerator()->GetItemCount(), 1);
  EXPECT_NE(app->GetAccelerator()->FindByKey('J', 1), nullptr);
}

// Before any exit: the recent files are written as they change; a place the
// frame or a palette was given is written once it has stayed so for one look
// (the timer's), not while it still moves; a place as it was writes nothing.
TEST_F(AppLifecycle, TheRecentFilesAndTheWindowsPlacesAreWrittenWhenTheyChange) {
  auto stored = [](const std::string& file, const char* label, int* value) {
    KxPreferenceFile prefs;
    if (!Exists(file) || prefs.OpenPreferenceFile(0, KxFilePath(file.c_str())) != 1) return false;
    return prefs.GetPreferenceFile(label, *value) != 0;
  };
  const std::string recent = m_scratch.File("home/Documents/page.qpg");
  WriteBytes(recent, "x");
  app->AddRecentFile(KxFilePath(recent.c_str()));
  {
    KxPreferenceFile prefs;
    ASSERT_TRUE(Exists(MainFile())) << "the recent files were not written when they changed";
    ASSERT_EQ(prefs.OpenPreferenceFile(0, KxFilePath(MainFile().c_str())), 1);
    KxString first;
    ASSERT_TRUE(prefs.GetPreferenceFile("RecentPath0", first));
    EXPECT_EQ(std::string(first.GetStr()), recent);
  }

  PKTOOL::PKPaletteWindow* palette = app->GetPaletteSet().GetPalette(0);
  ASSERT_NE(palette, nullptr);
  const std::string paletteFile = PreferenceFolder() + "/Palette/" +
                                  PKTOOL::PKPaletteWindow::GetKindName(palette->GetKindBit()) + ".pff";
  const std::string mainFile = MainFile();
  app->SavePlacesThatChanged();
  int value = 0;
  struct Step {
    HWND window;
    int x;
    const std::string* file;
    const char* label;
  };
  const Step steps[] = {{frame, 40, &mainFile, "MainFrameWndLeft"}, {palette->GetHandle(), 300, &paletteFile, "Left"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    SetWindowPos(step.window, nullptr, step.x - 10, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    app->SavePlacesThatChanged();
    SetWindowPos(step.window, nullptr, step.x, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    app->SavePlacesThatChanged();  // still moving: not yet
    EXPECT_FALSE(stored(*step.file, step.label, &value) && value == step.x);
    app->SavePlacesThatChanged();
    EXPECT_TRUE(stored(*step.file, step.label, &value) && value == step.x) << "holds " << value;
  }
  // Written again only after another change, and not for palettes a modal
  // step hides.
  std::filesystem::remove(paletteFile);
  app->SavePlacesThatChanged();
  app->SavePlacesThatChanged();
  EXPECT_FALSE(Exists(paletteFile));
  ASSERT_EQ(palette->IsShownFlag(), 1);
  app->SetModal(0, 0, 1, nullptr);
  ASSERT_EQ(palette->IsShownFlag(), 0);
  app->SavePlacesThatChanged();
  app->SavePlacesThatChanged();
  EXPECT_FALSE(Exists(paletteFile)) << "a palette hidden for a modal step was written hidden";
  app->SetModal(1, 0, 1, nullptr);
}

// The effect lines' last-used settings (concentration, vanishing point,
// stream lines) and saved sets (concentration and stream lines) live in the
// "Filter" folder from one run to the next.
TEST_F(AppLifecycle, EffectLineSettingsAndSetsAreWrittenAtExitAndReadAtTheNextStart) {
  const std::string filter = DataRoot() + "/Settings/Filter";
  PKTOOL::GetLastUsedVanishingPoint().LineAngle = 7.25;
  PKTOOL::GetLastUsedVanishingPoint().ApplyAll = 0;
  PKTOOL::GetLastUsedStreamLine().LineCount = 44;
  PKTOOL::_STREAMLINE_DATA flow;
  PKTOOL::SetStreamLineDefaults(flow);
  flow.LineCount = 17;
  std::strcpy(flow.Name, "流");
  PKTOOL::GetStreamLineSets() = {flow};
  PKTOOL::ConcentrateLineLastUsed().LineWidth = 7.5;
  PKTOOL::ConcentrateLineLastUsed().OverSampling = 2;
  PKTOOL::_CONCENTRATELINE_DATA a, b;
  PKTOOL::SetConcentrateLineDefaults(a);
  PKTOOL::SetConcentrateLineDefaults(b);
  a.Angle = 2.5;
  std::strcpy(b.Name, "放射");
  PKTOOL::ConcentrateLineSets() = {a, b};
  Stop();
  EXPECT_TRUE(Exists(filter + "/CLine.pff"));
  EXPECT_TRUE(Exists(filter + "/CL/CLine001.pff"));
  EXPECT_FALSE(Exists(filter + "/CL/CLine002.pff"));
  EXPECT_TRUE(Exists(filter + "/SL/SLine000.pff"));
  EXPECT_FALSE(Exists(filter + "/SL/SLine001.pff"));
  EXPECT_TRUE(Exists(filter + "/VPoint.pff"));
  EXPECT_TRUE(Exists(filter + "/SLine.pff"));

  PKTOOL::SetConcentrateLineDefaults(PKTOOL::ConcentrateLineLastUsed());
  PKTOOL::ConcentrateLineSets() = {a, a, a};
  PKTOOL::ResetLastUsedVanishingPoint();
  PKTOOL::ResetLastUsedStreamLine();
  PKTOOL::GetStreamLineSets() = {flow, flow};
  Start();
  EXPECT_EQ(PKTOOL::GetLastUsedVanishingPoint().LineAngle, 7.25);
  EXPECT_EQ(PKTOOL::GetLastUsedVanishingPoint().ApplyAll, 0);
  EXPECT_EQ(PKTOOL::GetLastUsedStreamLine().LineCount, 44);
  ASSERT_EQ(PKTOOL::GetStreamLineSets().size(), 1u);
  EXPECT_EQ(PKTOOL::GetStreamLineSets()[0].LineCount, 17);
  EXPECT_STREQ(PKTOOL::GetStreamLineSets()[0].Name, "流");
  EXPECT_EQ(PKTOOL::ConcentrateLineLastUsed().LineWidth, 7.5);
  EXPECT_EQ(PKTOOL::ConcentrateLineLastUsed().OverSampling, 2);
  ASSERT_EQ(PKTOOL::ConcentrateLineSets().size(), 2u);
  EXPECT_EQ(PKTOOL::ConcentrateLineSets()[0].Angle, 2.5);
  EXPECT_STREQ(PKTOOL::ConcentrateLineSets()[1].Name, "放射");

  // One set removed: the files hold exactly the sets left.
  PKTOOL::ConcentrateLineSets().pop_back();
  Stop();
  EXPECT_TRUE(Exists(filter + "/CL/CLine000.pff"));
  EXPECT_FALSE(Exists(filter + "/CL/CLine001.pff"));
  Start();
  EXPECT_EQ(PKTOOL::ConcentrateLineSets().size(), 1u);
  PKTOOL::ResetLastUsedVanishingPoint();
  PKTOOL::ResetLastUsedStreamLine();
  PKTOOL::GetStreamLineSets().clear();
}

// Shift held at a start with a preference file asks whether to clear settings;
// Yes opens the dialog of the ten groups with the choices of the last reset
// ("other" by default), and what is chosen goes into dated backups before the
// program reads it. This test's data folder lies below the program's folder,
// which a reset never touches.
TEST_F(AppLifecycle, ShiftHeldAtStartOffersTheResetAndClearsTheChosenSettings) {
  KxFilePath data;
  app->GetFolders().GetUserDataFolder(data);
  const std::string shortcut = std::string((const char*)data) + "/Shortcut/kept.txt";
  WriteBytes(shortcut, "x");
  Stop();
  ASSERT_TRUE(Exists(MainFile()));
  std::string question;
  std::vector<int> offered;
  PkModalDriver driver;
  driver.Then([&](HWND active) {
    if (!active || !GetDlgItem(active, IDYES)) return false;
    char text[256] = "";
    for (HWND c = GetWindow(active, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetWindowTextA(c, text, sizeof text) && strchr(text, '?')) question = pkAnsiToUtf8(text);
    return true;
  });
  driver.Press(IDYES);
  driver.Then([&](HWND active) {
    HWND list = active ? GetDlgItem(active, PKTOOL::PKWInitStartDlg::kListId) : nullptr;
    if (!list) return false;
    for (int i = 0; i < (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++i) offered.push_back(GetListItemCheck(list, i));
    SetListItemCheck(list, 4, 1);  // "快捷键"
    return true;
  });
  driver.Press(IDOK);
  keybd_event(VK_SHIFT, 0, 0, 0);
  Start();
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(question, "进行清除初始设置启动吗?");
  EXPECT_EQ(offered, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  // "Other" took the main preference file into a dated backup.
  int backups = 0;
  for (const std::string& entry : PreferenceEntries("Backup-"))
    backups += Exists(PreferenceFolder() + "/" + entry + "/Quillpage.pff");
  EXPECT_EQ(backups, 1);
  EXPECT_TRUE(Exists(shortcut)) << "below the program's folder";
  // The new choices are remembered: the next reset offers them.
  EXPECT_EQ(app->GetSettings().InitStartTypeCheck[4], 1);

  // Without Shift the next start asks nothing.
  Stop();
  bool asked = false;
  PkModalDriver quiet;
  quiet.Then([&](HWND active) {
    if (!active || !GetDlgItem(active, IDYES)) return false;
    asked = true;
    PostMessageA(active, WM_COMMAND, IDNO, 0);
    return true;
  });
  Start();
  EXPECT_FALSE(asked);
}

TEST_F(AppLifecycle, SettingFilesAreSetUpOnAResetStartOrWithoutTheToolPalettesFile) {
  // A fresh user: no main preference file.
  EXPECT_EQ(app->IsResetStart(), 1);
  EXPECT_EQ(app->setUps, 1);
  Stop();
  // The tool palette is not wired into this headless program: a file of its
  // own name stands for the one it writes at exit.
  const std::string tool = PreferenceFolder() + "/Palette/Tool.pff";
  WriteBytes(tool, "");

  Start();
  EXPECT_EQ(app->IsResetStart(), 0);
  EXPECT_EQ(app->setUps, 0);
  Stop();

  ASSERT_EQ(unlink(tool.c_str()), 0);
  Start();
  EXPECT_EQ(app->IsResetStart(), 0);
  EXPECT_EQ(app->setUps, 1);
}

// The information notice shows on a reset start and again once its last
// showing is 30 days old, and the start that shows it keeps the time for the
// next; the requirements notice shows for a shortfall until the user hides it.
TEST_F(AppLifecycle, StartUpNoticesShowWhenDueAndRememberTheirAnswers) {
  EXPECT_EQ(app->IsResetStart(), 1);
  EXPECT_EQ(app->informationNotices, 1);
  Stop();
  Start();
  EXPECT_EQ(app->informationNotices, 0);
  const int64_t monthAgo = int64_t(std::time(nullptr)) - PKTOOL::PKWApp::kInformationInterval;
  app->Frame().FirstLaunchTime = monthAgo;
  Stop();
  Start();
  EXPECT_EQ(app->informationNotices, 1);
  EXPECT_GT(app->Frame().FirstLaunchTime, monthAgo + 1000);
  Stop();
  Start();
  EXPECT_EQ(app->informationNotices, 0);

  app->requirementFlagsShown.clear();
  app->SetRequirementFlags(0);
  app->ShowRequirementsDialog();
  EXPECT_TRUE(app->requirementFlagsShown.empty());
  app->SetRequirementFlags(0x14);
  app->ShowRequirementsDialog();  // answered without "do not show again"
  app->hideRequirements = 1;
  app->ShowRequirementsDialog();
  app->ShowRequirementsDialog();  // hidden now
  EXPECT_EQ(app->requirementFlagsShown, (std::vector<int>{0x14, 0x14}));
  Stop();
  Start();
  app->requirementFlagsShown.clear();
  app->SetRequirementFlags(0x08);
  app->ShowRequirementsDialog();
  EXPECT_TRUE(app->requirementFlagsShown.empty()) << "the hide choice was not kept";
}

TEST(InformationNotice, IsDueOnAResetStartOrThirtyDaysAfterItsLastShowing) {
  const int64_t now = int64_t(1) << 32;  // past the range of a 32-bit count of seconds
  const struct {
    int reset;
    int64_t lastShown;
    bool due;
  } cases[] = {{1, now, true},           {0, now, false},          {0, now - 2591999, false},
               {0, now - 2592000, true}, {0, 0, true},             {0, now + 100, false}};
  for (const auto& c : cases)
    EXPECT_EQ(PKTOOL::PKWApp::IsInformationNoticeDue(c.reset, now, c.lastShown), c.due) << c.reset << " " << c.lastShown;
}

// The real notice at a reset start: a dialog of the site's name over the
// main window; answered, the program runs on.
TEST_F(AppLifecycle, AResetStartShowsTheInformationNoticeOverTheMainWindow) {
  Stop();
  ASSERT_EQ(unlink(MainFile().c_str()), 0);
  std::string caption;
  HWND owner = nullptr;
  PkModalDriver driver;
  driver.Then([&](HWND active) {
    // A machine short of memory or disk shows the requirements notice first.
    if (active && GetDlgItem(active, PKTOOL::PKWRequirementsDlg::kHideId))
      PostMessageA(active, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(active, IDOK));
    if (!active || !GetDlgItem(active, PKTOOL::PKWSitelineMessageDlg::kLinkId)) return false;
    char text[128] = "";
    GetWindowTextA(active, text, sizeof text);
    caption = pkAnsiToUtf8(text);
    owner = GetWindow(active, GW_OWNER);
    return true;
  });
  driver.Press(IDOK);
  Start(1);
  EXPECT_EQ(driver.Pending(), 0u) << "no information notice";
  EXPECT_EQ(caption, "Quillpage 主页");
  EXPECT_EQ(owner, frame);
  EXPECT_EQ(app->IsInitialized(), 1);
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(AppLifecycle, PlacementOffTheScreenComesBackOnItAndAMaximisedFrameStaysMaximised) {
  SetWindowPos(frame, nullptr, -50, -50, 5000, 4000, SWP_NOZORDER);
  const RECT stored = FrameRect();
  Stop();
  Start();
  const RECT work = WorkAreaNear(stored);
  EXPECT_TRUE(SameRect(FrameRect(), work)) << FrameRect().left << "," << FrameRect().top << " "
                                           << FrameRect().right << "," << FrameRect().bottom;

  ShowWindow(frame, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(frame));
  Stop();
  Start();
  EXPECT_TRUE(IsZoomed(frame));

  // A frame closed while minimised opens normally.
  ShowWindow(frame, SW_MINIMIZE);
  Stop();
  Start();
  EXPECT_FALSE(IsIconic(frame));
  EXPECT_TRUE(IsWindowVisible(frame));
}

TEST_F(AppLifecycle, DamagedPreferenceFileIsReportedKeptAsideAndTheProgramStillStarts) {
  app->OnCommand(39009);
  Stop();
  ASSERT_TRUE(Exists(MainFile()));
  // An entry whose label runs past the end of the file.
  const std::string damaged = std::string("\x7f\xff", 2) + "MainFrame";
  WriteBytes(MainFile(), damaged);
  Alerts().clear();
  // The alert is the program's own message box during start-up: read and close it.
  std::string boxText;
  PkModalDriver driver;
  driver.Then([&](HWND box) {
    if (!box) return false;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char text[512] = "";
      GetWindowTextA(c, text, sizeof text);
      if (strstr(text, "Quillpage.pff")) boxText = text;
    }
    return true;
  });
  driver.Press(IDOK);
  Start();
  EXPECT_EQ(driver.Pending(), 0u) << "no message box was shown";
  EXPECT_EQ(app->IsInitialized(), 1);
  EXPECT_FALSE(boxText.empty()) << "the message does not name the file";
  EXPECT_EQ(app->GetPreferenceReadResult(), PKTOOL::PKAppGeneralPreferences::kDamaged);
  // Factory values: the status bar shows again.
  EXPECT_EQ(app->GetMainFrame().IsBarVisible(PKWMainFrm::kStatusBarId), 1);
  std::vector<std::string> kept = PreferenceEntries("Quillpage.pff.damaged-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadBytes(PreferenceFolder() + "/" + kept[0]), damaged);
  Stop();
  // The exit writes a new file and leaves the damaged one where it was put.
  EXPECT_NE(ReadBytes(MainFile()), damaged);
  EXPECT_EQ(PreferenceEntries("Quillpage.pff.damaged-").size(), 1u);
  Start();
  EXPECT_TRUE(Alerts().empty()) << "the new file reads without an alert";
}

TEST_F(AppLifecycle, ProgressShowsInTheStatusBarAndEndsWithTheTitle) {
  HWND status = app->GetMainFrame().GetStatusBar();
  auto progress = [&] { return FindWindowExA(status, nullptr, "msctls_progress32", nullptr); };
  {
    KxProgressBar bar(4, "Converting pages");
    HWND p = progress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(StatusText(), "Converting pages");
    bar.Step();
    bar.Step();
    EXPECT_EQ(SendMessageA(p, PBM_GETPOS, 0, 0), 2);
  }
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(StatusText(), "Quillpage Max");
}

TEST_F(AppLifecycle, ToolBarHasItsButtonsInOrderAndSendsClicksToTheMainWindow) {
  HWND dialog = ToolBarDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pkSaveWindowPng(frame, (std::string(PK_BINARY_DIR) + "/pk_max_toolbar.png").c_str());
  {
    // The first button shows its picture (outlined in the strip's dark colour).
    // Read through the frame's window DC: its client DC leaves out its
    // children (WS_CLIPCHILDREN), the bar among them.
    RECT r, fw;
    GetWindowRect(Button(30051), &r);
    GetWindowRect(frame, &fw);
    OffsetRect(&r, -fw.left, -fw.top);
    HDC dc = GetWindowDC(frame);
    int outline = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) outline += GetPixel(dc, x, y) == RGB(0x20, 0x20, 0x20);
    ReleaseDC(frame, dc);
    EXPECT_GT(outline, 20);
  }
  EXPECT_EQ(GetParent(dialog), app->GetMainFrame().GetToolBar());
  EXPECT_EQ(app->GetMainFrame().IsBarVisible(PKWMainFrm::kToolBarId), 1);
  // The buttons in screen order, left to right.
  int lastX = -1;
  for (const PKWToolBarDlg::ButtonInfo& b : PKWToolBarDlg::kButtons) {
    HWND button = Button(b.id);
    ASSERT_NE(button, nullptr) << b.id;
    RECT r;
    GetWindowRect(button, &r);
    EXPECT_GT(r.left, lastX) << b.id;
    lastX = r.left;
    EXPECT_EQ(app->GetMainFrame().GetToolBarDlg().GetButton(int(&b - PKWToolBarDlg::kButtons.data())).GetItemCount(),
              1);
  }
  // The MDI client starts below the docked bar.
  RECT bar, client;
  GetWindowRect(app->GetMainFrame().GetToolBar(), &bar);
  GetWindowRect(kxwGetClientWnd(), &client);
  EXPECT_GE(client.top, bar.bottom);

  Pump();
  SendMessageA(dialog, WM_COMMAND, MAKELONG(30000, BN_CLICKED), (LPARAM)Button(30000));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(m.wParam), 30000);
  EXPECT_EQ(m.lParam, 0);
  SendMessageA(dialog, WM_COMMAND, MAKELONG(30000, BN_DOUBLECLICKED), (LPARAM)Button(30000));
  EXPECT_FALSE(PeekMessageA(&m, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "only a click sends the command";

  // Space never reaches a tool-bar button.
  MSG space{Button(30000), WM_KEYDOWN, VK_SPACE, 0};
  EXPECT_EQ(app->GetMainFrame().GetToolBarDlg().PreTranslateMessage(&space), 1);

  // The Window menu's command hides and shows it; the client follows.
  app->OnCommand(39008);
  EXPECT_EQ(app->GetMainFrame().IsBarVisible(PKWMainFrm::kToolBarId), 0);
  RECT hidden;
  GetWindowRect(kxwGetClientWnd(), &hidden);
  EXPECT_LT(hidden.top, client.top);
  app->OnCommand(39008);
  EXPECT_EQ(app->GetMainFrame().IsBarVisible(PKWMainFrm::kToolBarId), 1);
  RECT shown;
  GetWindowRect(kxwGetClientWnd(), &shown);
  EXPECT_EQ(shown.top, client.top);
}

TEST_F(AppLifecycle, ToolBarFollowsTheCommandStatesAtIdleTime) {
  PKWToolBarDlg& bar = app->GetMainFrame().GetToolBarDlg();
  bar.OnIdle();
  // With no document window: open on, save and the edit commands off, no palette shown.
  EXPECT_TRUE(IsWindowEnabled(Button(30000)));
  EXPECT_TRUE(IsWindowEnabled(Button(30051)));
  EXPECT_FALSE(IsWindowEnabled(Button(30002)));
  EXPECT_FALSE(IsWindowEnabled(Button(31002)));
  EXPECT_FALSE(IsWindowEnabled(Button(39010)));
  EXPECT_EQ(SendMessageA(Button(39010), BM_GETCHECK, 0, 0), BST_UNCHECKED);

  // Modal work disables every button; the application's states come back after.
  app->SetModal(0, 0, 0, nullptr);
  bar.OnIdle();
  EXPECT_FALSE(IsWindowEnabled(Button(30000)));
  app->SetModal(1, 0, 0, nullptr);
  bar.OnIdle();
  EXPECT_TRUE(IsWindowEnabled(Button(30000)));

  // Only recorded states are applied: a control its group's update does not
  // mention keeps its state, and a state recorded for another group is ignored.
  PKTOOL::PKWDialogBarCmdUI& ui = bar.GetCmdUI();
  EnableWindow(Button(30000), FALSE);
  ui.SetGroup(PKTOOL::kMenuGroupFile);
  ui.Enable(30051, 1, 1);
  ui.Enable(31002, 1, 1);  // an edit command, not of this group
  ui.Enable(30051, 0, 0);  // by position: ignored
  ui.Update();
  EXPECT_FALSE(IsWindowEnabled(Button(30000)));
  EXPECT_TRUE(IsWindowEnabled(Button(30051)));
  EXPECT_FALSE(IsWindowEnabled(Button(31002)));
  ui.SetGroup(PKTOOL::kMenuGroupWindow);
  ui.Check(39010, 1, 1);
  ui.Update();
  EXPECT_EQ(SendMessageA(Button(39010), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(AppLifecycle, ProgramTextsComeFromTheProgramsResourceModule) {
  char text[256] = "";
  ASSERT_GT(LoadStringA(PKTOOL::pkAppModule(), 8773, text, sizeof text), 0);
  EXPECT_EQ(pkAnsiToUtf8(text), "快捷键的设置文件不正确，不能导入。\n使用初始设置。");
  ASSERT_GT(LoadStringA(PKTOOL::pkAppModule(), 1, text, sizeof text), 0);
  EXPECT_EQ(pkAnsiToUtf8(text), "宋体");
}

TEST_F(AppLifecycle, TheViewMenuShowsAndHidesTheGridCropMarksAndGuides) {
  HMENU bar = LoadMenuA(PKTOOL::pkAppModule(), MAKEINTRESOURCEA(293));
  ASSERT_TRUE(bar);
  HMENU view = GetSubMenu(bar, 0);
  const struct {
    UINT id;
    const char* text;
  } items[] = {{32100, "显示裁剪线/基本框(&C)"}, {32101, "显示栅格(&I)\tCtrl+Shift+3"}, {32102, "显示参考线(&G)\tCtrl+Shift+2"}};
  for (const auto& item : items) {
    char text[128] = "";
    GetMenuStringA(view, item.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(pkAnsiToUtf8(text), item.text) << item.id;
  }
  DestroyMenu(bar);
}

// The libraries' alerts name texts of the program, which an alert loads from
// the program's resource module.
TEST_F(AppLifecycle, AlertsOfTheLibrariesShowTheProgramsTexts) {
  HMODULE previous = kxwSetInstanceHandle(PKTOOL::pkAppModule());
  const struct {
    uint32_t alert;
    const char* text;
  } alerts[] = {
      {0x8000085Du, "因为处理范围内画像不存在不能实行移动和变形。"},
      {0x800007FCu, "因为指定的格群组图层格区域在全部页面之外，所以不能打开。"},
      {0x80000824u, "格区域过小，不能决定。"},
      {0x80000844u, "这个图层之外不能追加矢量。"},
      {0x80000823u, "不能在格中做格图层粘贴。"},
      {0x800004B1u, "投稿显示时是页面的插入/划除不能进行！"},
  };
  for (const auto& a : alerts) {
    KxAlert alert;
    alert.SetAlertID(a.alert, 0);
    KxString message;
    alert.GetAlertMessage(message);
    EXPECT_EQ(pkAnsiToUtf8(message.GetStr()), a.text) << std::hex << a.alert;
  }
  kxwSetInstanceHandle(previous);
}

TEST_F(AppLifecycle, MenusShowTheKeysOfTheUsersShortcutsAndTheyRunTheirCommands) {
  PKTOOL::PKAccelerator* table = app->GetAccelerator();
  ASSERT_NE(table, nullptr);
  table->RemoveItemAt(table->IndexOfItem(table->FindByCommand(30000)));
  table->AddShortcut(30000, 'J', PKTOOL::PKAccelItem::kCtrl);
  app->RebuildAccelerators();
  HMENU bar = GetMenu(frame);
  SendMessageA(frame, WM_INITMENU, (WPARAM)bar, 0);
  char text[128] = "";
  GetMenuStringA(GetSubMenu(bar, 0), 30000, text, sizeof text, MF_BYCOMMAND);
  const std::string item = text;
  ASSERT_NE(item.find('\t'), std::string::npos) << item;
  EXPECT_EQ(item.substr(item.find('\t')), "\tCtrl+J");
  // The key becomes the command through the main frame's filter: File > Open
  // shows its dialog, which is cancelled here.
  bool shown = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        // The open dialog by its file name box (a palette may be active before it).
        shown = active && GetDlgItem(active, edt1) != nullptr;
        return shown;
      })
      .Press(IDCANCEL);
  keybd_event(VK_CONTROL, 0, 0, 0);
  Pump();
  MSG key{frame, WM_KEYDOWN, 'J', 0};
  EXPECT_EQ(app->GetMainFrame().PreTranslateMessage(&key), 1);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  EXPECT_TRUE(shown) << "Ctrl+J did not show the open dialog";
}

// Through the program's message filters: plain keys typed into an edit of a
// palette (a tool window owned by the main frame) arrive there, tool keys and
// shortcut letters included, and Escape leaves the edit for the main frame.
TEST_F(AppLifecycle, PlainKeysTypeIntoAPalettesEditAndEscapeLeavesIt) {
  HWND palette = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 900, 100, 200,
                                 100, frame, 0, 0, 0);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 120, 20, palette, 0, 0, 0);
  ASSERT_TRUE(palette && edit);
  SetFocus(edit);
  auto run = [&] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (app->PreTranslateMessage(&m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  };
  for (BYTE key : {BYTE('4'), BYTE('2'), BYTE('P'), BYTE('E')}) {
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  }
  run();
  char text[16] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "42pe");
  EXPECT_EQ(GetFocus(), edit);
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  run();
  // The main frame has the keyboard (or hands it to its client area).
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == frame || IsChild(frame, focus)) << focus;
  DestroyWindow(palette);
}

TEST_F(AppLifecycle, InterfaceFontsLiveFromStartToExitAndTheFontListIsMadeOnce) {
  const LONG styles[][4] = {{400, 0, 0, 0}, {400, 0, 0, 0}, {700, 0, 0, 0},
                            {400, 1, 0, 0}, {400, 0, 1, 0}, {400, 0, 0, 1}};
  for (int i = 0; i < PKTOOL::PKApp::kUIFontCount; ++i) {
    SCOPED_TRACE(i);
    KxFont* font = app->GetUIFont(i);
    ASSERT_NE(font, nullptr);
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA((HFONT)*font, sizeof lf, &lf));
    EXPECT_EQ(pkAnsiToUtf8(lf.lfFaceName), "宋体");
    EXPECT_EQ(lf.lfWeight, styles[i][0]);
    EXPECT_EQ(lf.lfItalic, styles[i][1]);
    EXPECT_EQ(lf.lfUnderline, styles[i][2]);
    EXPECT_EQ(lf.lfStrikeOut, styles[i][3]);
  }
  PKWFontList& list = app->GetFontList();
  EXPECT_GT(list.GetCount(), 0);
  EXPECT_EQ(&app->GetFontList(), &list);
  app->ExitInstance();
  for (int i = 0; i < PKTOOL::PKApp::kUIFontCount; ++i) EXPECT_EQ(app->GetUIFont(i), nullptr);
  DestroyWindow(frame);
}

}  // namespace
