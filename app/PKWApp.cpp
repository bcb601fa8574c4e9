#include "PKWApp.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <ctime>
#include <string>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "PKFPIModule.h"
#include "PKPageDocument.h"
#include "PKAppScanning.h"
#include "PKCommandTable.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKPaletteSet.h"
#include "PKWImportImageSelectDlg.h"
#include "PKWPrefDlg.h"
#include "PKWVersionDlg.h"
#include "KxProgressBar.h"
#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKCmdUI.h"
#include "PKDocWindow.h"
#include "PKWFontList.h"
#include "PKMaterialPalette.h"
#include "PKWRequirementsDlg.h"
#include "PKWSitelineMessageDlg.h"
#include "PKWSplashWindow.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"
#include "win32/print.h"
#include "win32/font_resource.h"
#include "win32/registry.h"
#include "win32/windows.h"
#include "PKServices.h"
#include "PKToolPaletteProvider.h"

namespace PKTOOL {

namespace {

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

// The hints of the buttons that are no menu command (a command's hint is the
// string of its menu id).
enum ButtonHint : unsigned {
  kHintWindowMenu = 29000, kHintZoomIn = 29001, kHintZoomOut = 29002, kHintPixelSize = 29003, kHintWholeSize = 29004,
  kHintPrintSize = 29005, kHintRotate = 29006, kHintOpacity = 29007, kHintActionPlay = 29011, kHintActionStop = 29012,
  kHintActionRecord = 29013, kHintActionDelete = 29014, kHintActionNew = 29015,
};

// The flat-button image sets: bitmap and text of each, by index.
struct ButtonResource {
  uint16_t bitmap;
  unsigned text;
};
constexpr ButtonResource kButtonResources[PKWApp::kButtonResourceCount] = {
    {197, kHintZoomIn},
    {198, kHintZoomOut},
    {267, kHintWholeSize},
    {265, kHintPixelSize},
    {266, kHintPrintSize},
    {596, kHintRotate},
    {544, kCmdViewNormal},
    {200, kCmdViewReverseHorz},
    {199, kCmdViewReverseVert},
    {575, kCmdViewRuler},
    {576, kCmdViewTransmitArea},
    {595, kCmdViewRulerManipulator},
    {581, kCmdViewOutside},
    {582, kCmdViewOtherLayer},
    {583, kHintOpacity},
    {577, kCmdViewSnap},
    {578, kCmdViewSnapRuler},
    {689, kCmdViewSnapRulerVanish},
    {690, kCmdViewSnapRulerConcentrate},
    {691, kCmdViewSnapRulerParallel},
    {580, kCmdViewSnapGuide},
    {579, kCmdViewSnapGrid},
    {219, kHintWindowMenu},
    {935, kHintActionDelete},
    {936, kHintActionNew},
    {933, kHintActionPlay},
    {932, kHintActionStop},
    {934, kHintActionRecord},
};
constexpr COLORREF kButtonTransparent = RGB(0xFF, 0x00, 0xFF);

// A string value (with its terminating zero) into an open key.
bool SetString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1) == ERROR_SUCCESS;
}

// Creates or opens root\path with all access and sets its string values in
// order; stops at the first failure.
void WriteKey(HKEY root, const char* path, std::initializer_list<std::pair<const char*, std::string>> values) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (const auto& [name, value] : values)
    if (!SetString(key, name, value)) break;
  RegCloseKey(key);
}

}  // namespace

PKWApp* pkGetApp() { return pkServices().application; }

double GetActivePageResolution() {
  const PKWApp* app = pkGetApp();
  const PKPageInfo* info = app ? app->GetTopPageInfo() : nullptr;
  return info ? info->GetBaseResolution() : 150.0;
}

std::vector<std::string> pkProgramArguments(int count, const char* const* arguments) {
  std::vector<std::string> out;
  // The system hands the arguments over in UTF-8; the program's text (file
  // names included) is in its ANSI code page.
  for (int i = 0; i < count; ++i) out.push_back(pkUtf8ToAnsi(arguments[i] ? arguments[i] : ""));
  return out;
}

// Registers the page set-up and print dialogs as the current modal dialog
// while they run; the dialogs do their default processing.
UINT_PTR PageSetupHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) kxwModalDlgInitialize(dialog, 0);
  else if (message == WM_DESTROY) kxwModalDlgDestroy(dialog);
  return 0;
}

PKWApp::PKWApp() : m_mainFrm(this), m_pPageSetup(new PAGESETUPDLGA{}) { m_pPageSetup->lStructSize = 84; }

PKWApp::~PKWApp() {
  if (m_pPageSetup->hDevMode) GlobalFree(m_pPageSetup->hDevMode);
  if (m_pPageSetup->hDevNames) GlobalFree(m_pPageSetup->hDevNames);
  delete m_pPageSetup;
  delete m_pWKeyRouter;
  delete m_pFontList;
  if (m_mainFrm.GetHandle() && IsWindow(m_mainFrm.GetHandle())) DestroyWindow(m_mainFrm.GetHandle());
}

void PKWApp::InitInstance() {
  INITCOMMONCONTROLSEX icc{sizeof icc, 0x715};
  InitCommonControlsEx(&icc);
  // The start-up picture stays up while the program starts, at least its
  // minimum time; start-up goes on without it when it cannot be shown.
  PKWSplashWindow splash;
  splash.Show();
  KxAlert::SetTitleText(PKWMainFrm::kTitle);
  kxwInstallAlertSink();
  ProbeRequirements();
  WriteInstallRegistry();
  m_pfnProgressCreate = ProgressCreateProc;
  m_pfnProgressStep = ProgressStepProc;
  m_pfnProgressDestroy = ProgressDestroyProc;
  LoadButtonResources();
  InstallPrivateCharacterFont();
  if (!m_mainFrm.Create(nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, nullptr, PKWMainFrm::kTitle,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
    kxThrowError((int)GetLastError());
  PKApp::Initialize();
  if (!m_pWKeyRouter && GetKeyRouter()) m_pWKeyRouter = new PKWKeyRouter(*GetKeyRouter());
  ApplyFramePlacement();
  // The place the preferences gave the frame is the one they hold.
  CaptureFramePlacement(m_placeWritten);
  m_placeSeen = m_placeWritten;
  // A reset start, or one without the tool palette's file, sets up the
  // setting files (the palettes around the frame's document area).
  if (IsSetUpDue()) SetUpSettings();
  m_mainFrm.m_bTimerRunning = 1;
  SetTimer(m_mainFrm.GetHandle(), PKWMainFrm::kPaletteTimer, 500, nullptr);
  splash.Destroy();
  m_splashHold = splash.GetHeldTime();
  ShowRequirementsDialog();
  ShowInformationNotice();
  CheckReceivedAtStart();
}

void PKWApp::CheckReceivedAtStart() {
  if (!GetPreferences().NetworkListGetting) return;
  // The main window drawn first: the check may take a while.
  MSG message;
  while (::PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageA(&message);
  while (::PeekMessageA(&message, nullptr, WM_ERASEBKGND, WM_ERASEBKGND, PM_REMOVE)) ::DispatchMessageA(&message);
  if (PKMaterialPalette* palette = pkGetMaterialPalette()) palette->CheckReceivedMaterials(1);
}

int PKWApp::ConfirmTransfersAtExit() {
  PKMaterialPalette* palette = pkGetMaterialPalette();
  if (!palette || (!palette->IsTransferWindowOpen() && !palette->IsListWindowOpen())) return 1;
  KxAlert alert;
  alert.SetAlertID(PKMaterialPalette::kAskCancelAtExit, 0);
  if (alert.doAlert(GetMainWindow()) != IDYES) return 0;
  if (palette->IsTransferWindowOpen())
    palette->CancelExchangeTransfer();
  else
    palette->CancelOtherTransfers();
  return 1;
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
  ReleaseButtonResources();
  RestorePrivateCharacterFont();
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

void PKWApp::CaptureFramePlacement(PKMainFrameSettings& into) {
  HWND main = m_mainFrm.GetHandle();
  if (!main || !::IsWindow(main)) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (::GetWindowPlacement(main, &placement)) {
    into.Normal = placement.rcNormalPosition;
    into.ShowCmd = placement.showCmd;
  }
  m_mainFrm.GetToolBarPlacement(into.ToolBar);
  into.StatusBarVisible = m_mainFrm.IsBarVisible(PKWMainFrm::kStatusBarId);
}

namespace {
bool SamePlace(const PKMainFrameSettings& a, const PKMainFrameSettings& b) {
  return EqualRect(&a.Normal, &b.Normal) && a.ShowCmd == b.ShowCmd &&
         std::memcmp(&a.ToolBar, &b.ToolBar, sizeof a.ToolBar) == 0 && a.StatusBarVisible == b.StatusBarVisible;
}
}  // namespace

void PKWApp::WriteMainPreferenceFile() {
  CaptureFramePlacement();
  PKApp::WriteMainPreferenceFile();
  m_placeWritten = m_frameSettings;
}

void PKWApp::SavePlacesThatChanged() {
  if (!IsInitialized()) return;
  PKMainFrameSettings now = m_frameSettings;
  CaptureFramePlacement(now);
  const bool settled = SamePlace(now, m_placeSeen);
  m_placeSeen = now;
  if (settled && !SamePlace(now, m_placeWritten)) {
    m_placeWritten = now;  // a failure is tried again at the next change, and at the end
    try {
      WriteMainPreferenceFile();
    } catch (const KxException&) {
    }
  }
  GetPaletteSet().SavePlacesThatChanged();
}

int PKWApp::OnKey(HWND window, uint32_t key, int down) {
  return m_pWKeyRouter ? m_pWKeyRouter->OnKey(window, key, down) : PKApp::OnKey(window, key, down);
}

int PKWApp::TranslateAccelerator(MSG* message) { return m_pWKeyRouter ? m_pWKeyRouter->TranslateAccelerator(message) : 0; }

int PKWApp::RebuildAccelerators() { return m_pWKeyRouter ? m_pWKeyRouter->RebuildAccelerators() : 0; }

int PKWApp::CloseAll() {
  if (!IsEnabled()) return 0;
  // A running transfer ends only when the user agrees.
  if (!ConfirmTransfersAtExit()) return 0;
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
// "%s\n不能打开主页，没有能打开网页的程序。": the home page command found no
// program for web pages (an information alert of the program's string 268).
constexpr uint32_t kAlertNoBrowser = 0x8200010Cu;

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
  PKApp::UpdateCommandUI(ui, group);
  if (group == kMenuGroupWindow) {
    ui->Check(kCmdWindowToolBar, 1, m_mainFrm.IsBarVisible(PKWMainFrm::kToolBarId));
    ui->Check(kCmdWindowStatusBar, 1, m_mainFrm.IsBarVisible(PKWMainFrm::kStatusBarId));
    // Cascading wants two document windows at least: one window has nothing
    // to be cascaded over.
    const PKDocWindow* first = FindTopDocWindow(0);
    if (!first || !FindNextDocWindow(first, 0)) ui->Enable(kCmdWindowCascade, 1, 0);
  }
}

int PKWApp::OnCommand(int id) {
  HWND client = kxwGetClientWnd();
  switch (id) {
    case kCmdWindowToolBar:
      m_mainFrm.ToggleBar(PKWMainFrm::kToolBarId);
      return 1;
    case kCmdWindowStatusBar:
      m_mainFrm.ToggleBar(PKWMainFrm::kStatusBarId);
      return 1;
    case kCmdWindowCascade:
      if (client) SendMessageA(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
      return 1;
    case kCmdWindowTileHorz:
      if (client) SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
      return 1;
    case kCmdWindowTileVert:
      if (client) SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
      return 1;
    case kCmdFilePreference:
      ShowPreferencesDialog(0);
      return 1;
    case kCmdHelpHomePage:  // the maker's home page in the user's browser
      if ((INT_PTR)::ShellExecuteA(client, "open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL) <= 32) {
        // No program opens web pages here: said, not left to look as if nothing was asked.
        KxAlert alert;
        alert.SetAlertID(kAlertNoBrowser, 0, kHomePage);
        alert.doAlert(GetMainWindow());
      }
      return 1;
    case kCmdHelpVersion: {  // HelpVersion
      PKWVersionDlg dialog;
      dialog.DoModal(GetMainWindow());
      return 1;
    }
    case kCmdFileShortcut:  // the shortcut dialog lives with the tool palettes
      if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) return palettes->RunShortcutDialog();
      return 0;
    case kCmdFileCustomize:  // FileCustomize: so does the customise dialog
      if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) return palettes->RunCustomizeDialog();
      return 0;
    case kCmdFilePrintSetting:
      PageSetup();
      return PKApp::OnCommand(id);
    case kCmdFileReadTwainSelect:  // the scanner's source, chosen with the source manager's dialog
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
  // The preferences the user just confirmed are written at once, not only at
  // exit: a program that ends abnormally keeps them.
  try {
    WritePreferences();
  } catch (const KxException&) {
    // Written again at exit.
  }
}

void PKWApp::SetModal(int enable, int perWindow, int hidePalettes, const KxTArray<HWND>* keep) {
  PKApp::SetModal(enable, perWindow, hidePalettes, keep);
}

void PKWApp::OpenFiles(int count, const char* path, const char* const* arguments) {
  if (!IsEnabled()) return;
  qzSetLastError(0);
  for (int i = 0; i < count; ++i) {
    const char* name = (path && *path) ? path : arguments ? arguments[i + 1] : "";
    try {
      // The full path, so the window and the recent files name the file
      // wherever the program runs from later.
      std::string full = name;
      char cwd[4096];
      if (!full.empty() && full[0] != '/' && getcwd(cwd, sizeof cwd)) full = pkUtf8ToAnsi(cwd) + "/" + full;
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

void PKWApp::ShowRequirementsDialog() {
  if (m_frameSettings.HideRequirementsDlg || !m_nRequirementFlags) return;
  m_frameSettings.HideRequirementsDlg = RunRequirementsDialog(m_nRequirementFlags);
}

int PKWApp::RunRequirementsDialog(int flags) {
  PKWRequirementsDlg dialog;
  dialog.m_flags = (uint16_t)flags;
  dialog.DoModal(GetMainWindow());
  return dialog.m_result;
}

bool PKWApp::IsInformationNoticeDue(int resetStart, int64_t now, int64_t lastShown) {
  return resetStart || now - lastShown >= kInformationInterval;
}

void PKWApp::ShowInformationNotice() {
  if (!IsInformationNoticeDue(IsResetStart(), int64_t(std::time(nullptr)), m_frameSettings.FirstLaunchTime)) return;
  RunInformationDialog();
  m_frameSettings.FirstLaunchTime = int64_t(std::time(nullptr));
}

void PKWApp::RunInformationDialog() {
  PKWSitelineMessageDlg dialog;
  dialog.DoModal(GetMainWindow());
}

void PKWApp::GetRegistryKeyName(KxString& out) {
  for (const char* part : {"Software\\Harbrook\\Quillpage_X", "\\Max", "\\3.0"}) out += part;
}

void PKWApp::WriteInstallRegistry() {
  KxFilePath install, plugIns;
  GetInstallFolder(&install);
  GetPlugInFolder(&plugIns);
  KxString name;
  GetRegistryKeyName(name);
  WriteKey(HKEY_LOCAL_MACHINE, name.GetStr(),
           {{"AppPath", install.GetPathString().GetStr()}, {"PlugInFolder", plugIns.GetPathString().GetStr()}});

  char program[4096] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return;
  std::string folder(program, length);
  folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PK_MAX.exe", 0,
                      nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const bool written = SetString(key, nullptr, folder + "/PK_MAX");
  RegCloseKey(key);
  if (written) WriteKey(HKEY_CURRENT_USER, "Software\\Harbrook\\Quillpage Max", {{"Ver", "3.0.0"}});
}

int PKWApp::PageSetup() {
  m_pPageSetup->hwndOwner = GetMainWindow();
  m_pPageSetup->Flags = PSD_ENABLEPAGESETUPHOOK;
  m_pPageSetup->lpfnPageSetupHook = PageSetupHook;
  if (!PageSetupDlgA(m_pPageSetup)) return 2;
  m_bPrinterChosen = 1;
  m_bPaperChosen = 1;
  return 1;
}

namespace {

// The device mode's paper made the page information's paper (its width and height,
// both pages of a spread), upright or lying as the paper is, under the paper's code
// when it is one of the printers' named papers.
void TakePaper(HGLOBAL devMode, const PKPageInfo& paper) {
  auto* dm = devMode ? static_cast<DEVMODEA*>(GlobalLock(devMode)) : nullptr;
  if (!dm) return;
  const double resolution = paper.GetBaseResolution() > 0 ? paper.GetBaseResolution() : 600.0;
  const double tenths = 254.0 / resolution;  // tenths of a millimetre per page pixel
  const long w = std::lround(paper.GetPageWidth().GetAsPixel(resolution) * tenths);
  const long h = std::lround(paper.GetPageHeight().GetAsPixel(resolution) * tenths);
  if (w > 0 && h > 0 && w <= SHRT_MAX && h <= SHRT_MAX) {
    static constexpr struct {
      short code, width, height;
    } kNamed[] = {{DMPAPER_A4, 2100, 2970}, {DMPAPER_A3, 2970, 4200}, {DMPAPER_B4, 2570, 3640},
                  {DMPAPER_B5, 1820, 2570}, {DMPAPER_LETTER, 2159, 2794}};
    const long shortSide = std::min(w, h), longSide = std::max(w, h);
    dm->dmPaperSize = 0;
    for (const auto& named : kNamed)
      if (std::labs(shortSide - named.width) <= 10 && std::labs(longSide - named.height) <= 10) dm->dmPaperSize = named.code;
    dm->dmPaperWidth = short(shortSide);
    dm->dmPaperLength = short(longSide);
    dm->dmOrientation = w > h ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH;
  }
  GlobalUnlock(devMode);
}

}  // namespace

int PKWApp::PreparePrintDialog(PRINTDLGA* dialog, const PKPageInfo* paper) {
  if (!dialog) return 2;
  if (!m_bPrinterChosen) {
    m_pPageSetup->hwndOwner = GetMainWindow();
    m_pPageSetup->Flags = PSD_RETURNDEFAULT;
    if (!PageSetupDlgA(m_pPageSetup)) return 2;
    m_bPrinterChosen = 1;
  }
  // What is printed brings its paper, unless the user chose one in the page set-up.
  if (paper && !m_bPaperChosen) TakePaper(m_pPageSetup->hDevMode, *paper);
  dialog->hwndOwner = GetMainWindow();
  dialog->hDevMode = m_pPageSetup->hDevMode;
  dialog->hDevNames = m_pPageSetup->hDevNames;
  dialog->hInstance = kxwGetInstanceHandle();
  dialog->Flags |= PD_HIDEPRINTTOFILE | PD_ENABLEPRINTHOOK | PD_RETURNDC | PD_NOSELECTION;
  if (!dialog->lpfnPrintHook) dialog->lpfnPrintHook = PageSetupHook;
  const BOOL confirmed = PrintDlgA(dialog);
  // The record keeps whatever blocks the dialog holds now, so none is lost
  // or left to two owners.
  m_pPageSetup->hDevMode = dialog->hDevMode;
  m_pPageSetup->hDevNames = dialog->hDevNames;
  return confirmed ? 1 : 2;
}

KxWFBResource* PKWApp::GetButtonResource(int index) {
  return index >= 0 && index < kButtonResourceCount ? &m_buttonResources[index] : nullptr;
}

void PKWApp::LoadButtonResources() {
  for (int i = 0; i < kButtonResourceCount; ++i) {
    m_buttonResources[i].LoadFromResource(kButtonResources[i].bitmap, 0, kButtonTransparent);
    m_buttonResources[i].SetHintFromResource(kButtonResources[i].text);
  }
}

void PKWApp::ReleaseButtonResources() {
  for (KxWFBResource& resource : m_buttonResources) resource.Clear();
}

int PKWApp::GetPrivateCharacterFontPath(char* buffer) const {
  if (!buffer) return 0;
  buffer[0] = 0;
  KxFilePath install;
  GetInstallFolder(&install);
  const std::string path = std::string(install.GetPathString().GetStr()) + "/Fonts/" + kPrivateCharacterFontName;
  // An over-long path is refused, never cut into another file's name.
  if (install.IsEmpty() || path.size() >= (size_t)kFontPathSize) return 0;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

int PKWApp::InstallPrivateCharacterFont() {
  m_lentFontPath[0] = 0;
  char path[kFontPathSize];
  if (!GetPrivateCharacterFontPath(path)) return 0;
  if (access(path, R_OK) != 0) return 1;  // nothing to lend
  if (AddFontResourceExA(path, FR_PRIVATE, nullptr) <= 0) return 0;
  memcpy(m_lentFontPath, path, sizeof path);
  return 1;
}

void PKWApp::RestorePrivateCharacterFont() {
  if (!m_lentFontPath[0]) return;
  RemoveFontResourceExA(m_lentFontPath, FR_PRIVATE, nullptr);
  m_lentFontPath[0] = 0;
}

void PKWApp::RegisterModelessDialog(HWND dialog) { m_modelessDialogs.Add(dialog); }

int PKWApp::UnregisterModelessDialog(HWND dialog) { return PKWRemoveModelessEntry(m_modelessDialogs, dialog); }

int PKWApp::ImportDroppedImage(HWND target, const char* path) {
  PKPageWindow* window = nullptr;
  for (PKPageWindow* w = PKPageWindow::GetFirstPageWindow(); w && target; w = PKPageWindow::GetNextPageWindow(w))
    if (w->GetHandle() && (w->GetHandle() == target || ::IsChild(w->GetHandle(), target))) window = w;
  PKPageDocument* page = window ? window->GetPageDocument() : nullptr;
  if (!page || !path || !*path) return 0;
  const KxFilePath file(path);
  PKFPIModule* module = GetFPIManager().FindModuleForFile(file, 1);
  if (!module || file.IsFolder()) return 0;
  try {
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(nullptr, &KxVOffscreen::DeleteOffscreen);
    {
      KxWaitCursor wait;
      image.reset(module->Import(file, 0));
    }
    if (!image) return 1;
    PKWImportImageSelectDlg choice;
    if (choice.DoModal(GetMainWindow()) != IDOK) return 1;
    KxString name;
    file.GetFileName(name);
    const int dot = name.ReverseFind(".");
    if (dot > 0) name.SetLength(dot);
    page->ImportImageAsLayer(choice.m_nMode, image.release(), name.GetStr());
  } catch (...) {
    pkAlertCaughtException(GetMainWindow());
  }
  return 1;
}

}  // namespace PKTOOL
