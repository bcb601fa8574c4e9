#include "PKWApp.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "KxAlert.h"
#include "PKAppScanning.h"
#include "PKPageWindow.h"
#include "PKWPrefDlg.h"
#include "PKWVersionDlg.h"
#include "KxProgressBar.h"
#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKCmdUI.h"
#include "PKDocWindow.h"
#include "PKWFontList.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/windows.h"
#include "PKServices.h"
#include "PKToolPaletteProvider.h"

namespace PKTOOL {

namespace {

PKWApp* s_pApp = nullptr;
std::vector<std::string>* Arguments() {
  static std::vector<std::string> arguments;
  return &arguments;
}

// Progress procedures: the progress bar lives in the main frame's status bar.
int ProgressCreateProc(int count, const char* text) {
  PKWApp* app = pkGetApp();
  if (!app || !app->GetMainFrame().GetStatusBar()) return 0;
  return app->GetMainFrame().GetProgressStatusBar().BeginProgress(count, text);
}
void ProgressStepProc() {
  PKWApp* app = pkGetApp();
  if (app && app->GetMainFrame().GetStatusBar()) app->GetMainFrame().GetProgressStatusBar().StepProgress();
}
void ProgressDestroyProc() {
  PKWApp* app = pkGetApp();
  if (app && app->GetMainFrame().GetStatusBar()) app->GetMainFrame().GetProgressStatusBar().EndProgress();
}

}  // namespace

PKWApp* pkGetApp() { return s_pApp; }
void pkSetApp(PKWApp* app) { s_pApp = app; }

void pkSetArguments(int count, char** arguments) {
  Arguments()->clear();
  for (int i = 0; i < count; ++i) Arguments()->push_back(arguments[i] ? arguments[i] : "");
}
int pkGetArgumentCount() { return (int)Arguments()->size(); }
const char* pkGetArgument(int index) {
  if (index < 0 || index >= pkGetArgumentCount()) return "";
  return (*Arguments())[(size_t)index].c_str();
}

PKWApp::PKWApp() : m_mainFrm(this) {}

PKWApp::~PKWApp() {
  delete m_pWKeyRouter;
  delete m_pFontList;
  if (m_mainFrm.GetHandle() && IsWindow(m_mainFrm.GetHandle())) DestroyWindow(m_mainFrm.GetHandle());
}

void PKWApp::InitInstance() {
  INITCOMMONCONTROLSEX icc{sizeof icc, 0x715};
  InitCommonControlsEx(&icc);
  KxAlert::SetTitleText(PKWMainFrm::kTitle);
  kxwInstallAlertSink();
  ProbeRequirements();
  m_pfnProgressCreate = ProgressCreateProc;
  m_pfnProgressStep = ProgressStepProc;
  m_pfnProgressDestroy = ProgressDestroyProc;
  if (!m_mainFrm.Create(nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, nullptr, PKWMainFrm::kTitle, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
    kxThrowError((int)GetLastError());
  PKApp::Initialize();
  if (!m_pWKeyRouter && GetKeyRouter()) m_pWKeyRouter = new PKWKeyRouter(*GetKeyRouter());
  ApplyFramePlacement();
  // A first start places the palettes around the frame's document area.
  if (IsPaletteArrangementDue()) ArrangePalettes();
  m_mainFrm.m_bTimerRunning = 1;
  SetTimer(m_mainFrm.GetHandle(), PKWMainFrm::kPaletteTimer, 500, nullptr);
}

void PKWApp::ExitInstance() {
  if (m_mainFrm.GetHandle()) KillTimer(m_mainFrm.GetHandle(), PKWMainFrm::kPaletteTimer);
  m_mainFrm.m_bTimerRunning = 0;
  m_idleHandlers.RemoveAll();
  // The window side's key routing goes first: it refers to the shortcut table
  // and the key router that Terminate deletes.
  delete m_pWKeyRouter;
  m_pWKeyRouter = nullptr;
  PKApp::Terminate();
  delete m_pFontList;
  m_pFontList = nullptr;
}

PKWFontList& PKWApp::GetFontList() {
  if (!m_pFontList) {
    m_pFontList = new PKWFontList;
    m_pFontList->Build(0);
  }
  return *m_pFontList;
}

void PKWApp::ApplyFramePlacement() {
  HWND main = m_mainFrm.GetHandle();
  if (!main) return;
  // The settings were read (and pulled onto a screen) by ReadPreferences; an
  // empty rectangle is never stored by the program and takes the defaults.
  RECT& r = m_frameSettings.Normal;
  if (r.right <= r.left || r.bottom <= r.top) {
    PKMainFrameSettings defaults;
    PKAppGeneralPreferences::SetDefaultFrameSettings(defaults);
    r = defaults.Normal;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.showCmd = m_frameSettings.ShowCmd;
  placement.rcNormalPosition = r;
  ::SetWindowPlacement(main, &placement);
  if (!::IsWindowVisible(main)) ::ShowWindow(main, SW_SHOWNORMAL);
  m_mainFrm.SetToolBarPlacement(m_frameSettings.ToolBar);
  m_mainFrm.ShowBar(PKWMainFrm::kStatusBarId, m_frameSettings.StatusBarVisible);
}

void PKWApp::CaptureFramePlacement() {
  HWND main = m_mainFrm.GetHandle();
  if (!main || !::IsWindow(main)) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (::GetWindowPlacement(main, &placement)) {
    m_frameSettings.Normal = placement.rcNormalPosition;
    m_frameSettings.ShowCmd = placement.showCmd;
  }
  m_mainFrm.GetToolBarPlacement(m_frameSettings.ToolBar);
  m_frameSettings.StatusBarVisible = m_mainFrm.IsBarVisible(PKWMainFrm::kStatusBarId);
}

void PKWApp::WritePreferences() {
  CaptureFramePlacement();
  PKApp::WritePreferences();
}

int PKWApp::OnKey(HWND window, uint32_t key, int down) {
  return m_pWKeyRouter ? m_pWKeyRouter->OnKey(window, key, down) : PKApp::OnKey(window, key, down);
}

int PKWApp::TranslateAccelerator(MSG* message) { return m_pWKeyRouter ? m_pWKeyRouter->TranslateAccelerator(message) : 0; }

int PKWApp::RebuildAccelerators() { return m_pWKeyRouter ? m_pWKeyRouter->RebuildAccelerators() : 0; }

int PKWApp::CloseAll() {
  if (!IsEnabled()) return 0;
  KxWaitCursor wait;
  qzSetLastError(0);
  try {
    // Each window asks whether to save its document; one that stays open
    // keeps the program running.
    while (PKDocWindow* top = FindTopDocWindow(0)) {
      if (!top->Close()) return 0;
      delete top;
    }
    ExitInstance();
    DestroyWindow(m_mainFrm.GetHandle());
    return 1;
  } catch (...) {
    return pkAlertCaughtException(GetMainWindow()) ? 0 : 1;
  }
}

namespace {
// The document window of the kind at h or below it in z-order. Only MDI
// children carry a window object in their user data.
PKDocWindow* DocWindowFrom(HWND h, uint32_t kind) {
  for (; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD)) continue;
    auto* window = dynamic_cast<PKDocWindow*>((KxWindow*)::GetWindowLongPtrA(h, GWLP_USERDATA));
    if (window && (kind == 0 || window->kind == kind)) return window;
  }
  return nullptr;
}
}  // namespace

PKDocWindow* PKWApp::FindTopDocWindow(uint32_t kind) const {
  HWND client = kxwGetClientWnd();
  return client ? DocWindowFrom(::GetWindow(client, GW_CHILD), kind) : nullptr;
}

PKDocWindow* PKWApp::FindNextDocWindow(const PKDocWindow* window, uint32_t kind) const {
  HWND h = window ? window->GetHandle() : nullptr;
  return h && ::IsWindow(h) ? DocWindowFrom(::GetWindow(h, GW_HWNDNEXT), kind) : nullptr;
}

void PKWApp::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (group == kMenuGroupWindow) {
    ui->Check(39008, 1, m_mainFrm.IsBarVisible(PKWMainFrm::kToolBarId));
    ui->Check(39009, 1, m_mainFrm.IsBarVisible(PKWMainFrm::kStatusBarId));
  }
  PKApp::UpdateCommandUI(ui, group);
}

int PKWApp::OnCommand(int id) {
  HWND client = kxwGetClientWnd();
  switch (id) {
    case 39008:
      m_mainFrm.ToggleBar(PKWMainFrm::kToolBarId);
      return 1;
    case 39009:
      m_mainFrm.ToggleBar(PKWMainFrm::kStatusBarId);
      return 1;
    case 39050:
      if (client) SendMessageA(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
      return 1;
    case 39051:
      if (client) SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
      return 1;
    case 39052:
      if (client) SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
      return 1;
    case 30013:
      ShowPreferencesDialog(0);
      return 1;
    case 40001: {  // HelpVersion
      PKWVersionDlg dialog;
      dialog.DoModal(GetMainWindow());
      return 1;
    }
    case 32843:  // the shortcut dialog lives with the tool palettes
      if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) return palettes->RunShortcutDialog();
      return 0;
    case 30014:  // FileCustomize: so does the customise dialog
      if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) return palettes->RunCustomizeDialog();
      return 0;
    case 30105:  // the scanner's source, chosen with the source manager's dialog
      if (PKAppScanning* scanning = GetScanning()) scanning->SelectSource();
      return PKApp::OnCommand(id);
    default:
      return PKApp::OnCommand(id);
  }
}

void PKWApp::ShowPreferencesDialog(int pageId) {
  PKWPrefDlg dialog(pageId);
  if (dialog.DoModal(GetMainWindow()) != IDOK) return;
  for (PKPageWindow* w = PKPageWindow::GetFirstPageWindow(); w; w = PKPageWindow::GetNextPageWindow(w)) w->Redraw();
}

void PKWApp::SetModal(int enable, int perWindow, int hidePalettes, const KxTArray<HWND>* keep) {
  PKApp::SetModal(enable, perWindow, hidePalettes, keep);
}

void PKWApp::OpenFiles(int count, const char* path) {
  if (!IsEnabled()) return;
  qzSetLastError(0);
  for (int i = 0; i < count; ++i) {
    const char* name = (path && *path) ? path : pkGetArgument(i + 1);
    try {
      // The full path, so the window and the recent files name the file
      // wherever the program runs from later.
      std::string full = name;
      char cwd[4096];
      if (!full.empty() && full[0] != '/' && getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + full;
      KxFilePath file(full.c_str());
      if (OpenDocument(file)) AddRecentFile(file);
    } catch (...) {
      pkAlertCaughtException(GetMainWindow());
      return;
    }
  }
}

int PKWApp::RequirementFlags(uint64_t totalMemory, uint64_t freeDisk) {
  int flags = 0;
  if (totalMemory < kMinimumMemory) flags |= kMemoryBelowMinimum;
  else if (totalMemory <= kRecommendedMemory) flags |= kMemoryBelowRecommended;
  if (freeDisk < kMinimumDisk) flags |= kDiskBelowMinimum;
  else if (freeDisk <= kRecommendedDisk) flags |= kDiskBelowRecommended;
  return flags;
}

void PKWApp::ProbeRequirements() {
  // Physical memory from sysinfo; free space of the file system that holds the
  // user's home folder (where the program keeps its data).
  struct sysinfo info {};
  uint64_t memory = UINT64_MAX;
  if (sysinfo(&info) == 0) memory = (uint64_t)info.totalram * info.mem_unit;
  uint64_t disk = UINT64_MAX;
  const char* home = getenv("HOME");
  struct statvfs fs {};
  if (statvfs(home && *home ? home : "/", &fs) == 0) disk = (uint64_t)fs.f_bavail * fs.f_frsize;
  m_nRequirementFlags = RequirementFlags(memory, disk);
}

void PKWApp::RegisterModelessDialog(HWND dialog) { m_modelessDialogs.Add(dialog); }

int PKWApp::UnregisterModelessDialog(HWND dialog) { return PKWRemoveModelessEntry(m_modelessDialogs, dialog); }

}  // namespace PKTOOL
