#include "PKCommandHost.h"

#include <chrono>
#include <string>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "KxWFileDialog.h"
#include "PKWActionVariantDlg.h"
#include "PKWGetVariantAndAccelDlg.h"
#include "PKUndoManager.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "qzw/qzAbort.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
PKCommandHost g_defaultHost;

// One message taken from the queue and dispatched; 0 when none was waiting
// or a quit message was taken.
int PumpOne(int* quit) {
  MSG msg;
  if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
  if (msg.message == WM_QUIT) {
    *quit = 1;
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
  return 1;
}
}  // namespace

PKCommandHost::~PKCommandHost() = default;

int PKCommandHost::GetTopDocWindow(PKCommandContext& context) {
  PKPageWindowBase* window = PKPageWindowBase::GetFirst();
  if (!window || !window->document) return kNoWindow;
  PKPageDocument* page = window->document;
  context.document = page;
  context.window = window;
  context.toolKind = pkGetAppHost()->GetActiveToolKind();
  context.currentLayer = page->GetCurrentLayer();
  context.undoManager = page->GetUndoManager();
  return kPageWindow;
}

int PKCommandHost::IsMenuCommandEnabled(int32_t, int32_t, int initial) { return initial; }

PKLPIModule* PKCommandHost::FindPlugIn(int32_t kindWord, KxString* name, int32_t* menuId) {
  if (name) name->Empty();
  if (menuId) *menuId = 0;
  return pkGetAppHost()->FindPlugInModule(kindWord);
}

int PKCommandHost::AskSettingName(uint32_t titleId, KxString& name, uint16_t& key) {
  PKWGetVariantAndAccelDlg dialog;
  LoadCommandString(dialog.title, titleId);
  dialog.name = name;
  dialog.accelKey = key;
  if (dialog.DoModal(GetMainWindow()) != IDOK) return IDCANCEL;
  name = dialog.name;
  key = dialog.accelKey;
  return IDOK;
}

int PKCommandHost::RunFilterPlugIn(PKLPIModule*, PKCommandContext&) { return 0; }

void PKCommandHost::RunWhileBusy() {
  int quit = 0;
  while (IsBusy() && !quit && !IsStopRequested()) {
    if (PumpOne(&quit)) continue;
    if (qzAbort()) SetStopRequested(1);
    if (!quit) ::Sleep(1);
  }
}

void PKCommandHost::RunForSeconds(int seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  int quit = 0;
  while (!IsStopRequested() && !quit && Clock::now() < end) {
    if (!PumpOne(&quit)) ::Sleep(1);
    if (qzAbort()) SetStopRequested(1);
  }
}

void PKCommandHost::GetActionFolder(KxFilePath& out) {
  // The data folders belong to the application; without it there is none.
  out.Empty();
}

void PKCommandHost::GetFactoryActionFolder(KxFilePath& out) { out.Empty(); }

void PKCommandHost::GetFolderPath(const char*, KxFilePath& out) { out.Empty(); }

int PKCommandHost::AskActionName(int rename, KxString& name) {
  PKWActionVariantDlg dialog(rename);
  dialog.name = name;
  if (dialog.DoModal(GetMainWindow()) != IDOK) return IDCANCEL;
  name = dialog.name;
  return IDOK;
}

int PKCommandHost::ChooseActionFile(int save, KxFilePath& path) {
  // "动作设定文件(*．qaf)|*.qaf|": the last character separates the parts.
  KxString filter;
  LoadCommandString(filter, 18010);
  KxWFileDialog dialog(save ? 0 : 1, filter.GetStr(), 0x81004, path.GetPathString().GetStr(), 1, GetMainWindow());
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  dialog.GetPathAt(path, 0);
  return path.IsEmpty() ? IDCANCEL : IDOK;
}

COLORREF PKCommandHost::GetSelectionColor() { return ::GetSysColor(COLOR_HIGHLIGHT); }

HFONT PKCommandHost::GetPaletteFont(int bold) {
  // Made once for the process, like the application's own palette fonts.
  static const std::string face = pkUtf8ToAnsi("宋体");
  static HFONT plain = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
  static HFONT heavy = ::CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
  return bold ? heavy : plain;
}

PKCommandHost* pkGetCommandHost() {
  return pkServices().commandHost ? pkServices().commandHost : &g_defaultHost;
}

}  // namespace PKTOOL
