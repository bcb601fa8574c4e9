/*
 * Supplies the base answers for commands and playback: windows come from the page-window list,
 * plug-ins from the application host, and waiting pumps the thread's message queue. Saving and
 * closing build on each other, since CloseDocWindow calls SaveDocWindow and goes on only when that
 * succeeded. The two waiting loops share PumpOne and the stop request, which they also set
 * themselves when qzAbort reports an abort. Callers reach the host through pkGetCommandHost, which
 * falls back to a static instance of this class.
 */
#include "PKCommandHost.h"

#include <chrono>
#include <string>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxAlert.h"
#include "KxException.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandFileClose.h"
#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "KxWFileDialog.h"
#include "PKWActionVariantDlg.h"
#include "PKWGetVariantAndAccelDlg.h"
#include "PKUndoManager.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "kxErrorCodes.h"
#include "qzw/qzAbort.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
PKCommandHost g_defaultHost;

constexpr int kErrReadOnlyFile = 0x20012EE1;
constexpr uint32_t kAlertReadOnlyFile = 0x820000C8u;  // "%s 的文件属性为只读！"

// A cancelled dialog: 0, or the user abort while an action is played back.
int Cancelled() {
  if (PKActionPalette::IsPlaying()) throw KxException(KXERR_USER_ABORT, KXALERT_FROM_CODE);
  return 0;
}

// One message taken from the queue and dispatched; 0 when none was waiting
// or a quit message was taken.
int PumpOne(int* quit) {
  MSG msg;
  if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
  // PM_REMOVE has already taken the quit message off the queue, so it is posted again with its
  // exit code for the outer message loop. The quit flag makes the caller stop; otherwise it would
  // take the same message again and again.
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
  // Without a page window the context is left exactly as it came in.
  if (!window || !window->document) return kNoWindow;
  PKPageDocument* page = window->document;
  context.document = page;
  context.window = PKDocWindowHandle::Of<PKPageWindowBase>(window);
  context.toolKind = pkGetAppHost()->GetActiveToolKind();
  context.currentLayer = page->GetCurrentLayer();
  context.undoManager = page->GetUndoManager();
  return kPageWindow;
}

int PKCommandHost::IsMenuCommandEnabled(int32_t, int32_t, int initial) { return initial; }

int PKCommandHost::StartPanelResize(PKPageDocument* page, PKPageEditViewBase* view) {
  return page ? page->StartPanelResize(view) : 0;
}

PKLPIModule* PKCommandHost::FindPlugIn(int32_t kindWord, KxString* name, int32_t* menuId) {
  // Both outputs are cleared first, so a caller never reads leftovers from them; this base has no
  // name or menu id to give.
  if (name) name->Empty();
  if (menuId) *menuId = 0;
  return pkGetAppHost()->FindPlugInModule(kindWord);
}

int PKCommandHost::AskSettingName(uint32_t titleId, KxString& name, uint16_t& key) {
  PKWGetVariantAndAccelDlg dialog;
  LoadCommandString(dialog.title, titleId);
  dialog.name = name;
  dialog.accelKey = key;
  // The caller's name and key change only after IDOK, since the dialog works on its own copies.
  if (dialog.DoModal(GetMainWindow()) != IDOK) return IDCANCEL;
  name = dialog.name;
  key = dialog.accelKey;
  return IDOK;
}

int PKCommandHost::RunFilterPlugIn(PKLPIModule*, PKCommandContext&) { return 0; }

void PKCommandHost::RunWhileBusy() {
  int quit = 0;
  while (IsBusy() && !quit && !IsStopRequested()) {
    // Waiting messages are drained first; the abort test and the sleep come only when the queue is
    // empty.
    if (PumpOne(&quit)) continue;
    if (qzAbort()) SetStopRequested(1);
    // Gives up the processor while idle, so the wait does not spin at full load.
    if (!quit) ::Sleep(1);
  }
}

void PKCommandHost::RunForSeconds(int seconds) {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the wait independent of changes to the system time. With 0 or fewer
  // seconds the loop ends without pumping a message.
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  int quit = 0;
  // The deadline is tested between messages, so a handler that runs long can stretch the wait
  // beyond it.
  while (!IsStopRequested() && !quit && Clock::now() < end) {
    if (!PumpOne(&quit)) ::Sleep(1);
    // Tested on every pass here, even after a dispatched message, so a busy queue cannot hold back
    // an abort.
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
  // The first argument is the reverse of save: 1 for opening, 0 for saving. The incoming path is
  // where the dialog starts.
  KxWFileDialog dialog(save ? 0 : 1, filter.GetStr(), 0x81004, path.GetPathString().GetStr(), 1, GetMainWindow());
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  dialog.GetPathAt(path, 0);
  // An OK that yields no path counts as a cancel, so IDOK always comes with a usable path.
  return path.IsEmpty() ? IDCANCEL : IDOK;
}

COLORREF PKCommandHost::GetSelectionColor() { return ::GetSysColor(COLOR_HIGHLIGHT); }

HFONT PKCommandHost::GetPaletteFont(int bold) {
  // Made once for the process, like the application's own palette fonts.
  static const std::string face = pkUtf8ToAnsi("宋体");
  // The negative height asks for a character height of 12 logical units. Both fonts are shared by
  // all later calls, so callers must not delete them.
  static HFONT plain = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
  static HFONT heavy = ::CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
  return bold ? heavy : plain;
}

// The base host's window handles are the page windows of the page-window list.
PKDocWindowHandle PKCommandHost::GetFirstDocWindow() {
  return PKDocWindowHandle::Of<PKPageWindowBase>(PKPageWindowBase::GetFirst());
}

PKDocWindowHandle PKCommandHost::GetNextDocWindow(PKDocWindowHandle window) {
  // An empty handle ends the walk instead of being dereferenced.
  if (!window) return {};
  return PKDocWindowHandle::Of<PKPageWindowBase>(PKPageWindowBase::GetNext(window.Get<PKPageWindowBase>()));
}

PKDocument* PKCommandHost::GetDocWindowDocument(PKDocWindowHandle window) {
  return window ? window.Get<PKPageWindowBase>()->document : nullptr;
}

int PKCommandHost::SaveDocWindow(PKDocWindowHandle window, int saveAs) {
  PKDocument* document = GetDocWindowDocument(window);
  if (!document) return 0;
  KxFilePath path;
  document->GetDocumentFilePath(path);
  // This one flag decides whether the dialog appears, which read-only test applies and whether a
  // path is passed on. A new document with saveAs 0 sets it: the dialog is shown, the chosen file
  // is tested if it exists, and its path goes to OnSaveDocument.
  const bool choose = saveAs || document->IsNewDocument();
  if (choose) {
    if (document->FileSaveDialog(path, saveAs) != IDOK) return Cancelled();
  }
  // A read-only page is refused before anything is written; the save itself
  // goes through a temporary file and leaves the old file on any failure.
  if (choose ? path.IsExistence() && path.GetReadOnly() : document->IsReadOnly()) {
    // Reached before any write; the file name goes into the alert text.
    KxString name;
    path.GetFileName(name);
    throw KxException(kErrReadOnlyFile, kAlertReadOnlyFile, name.GetStr());
  }
  return document->OnSaveDocument(choose ? &path : nullptr) ? 1 : 0;
}

int PKCommandHost::CloseDocWindow(PKDocWindowHandle window) {
  PKDocument* document = GetDocWindowDocument(window);
  if (!document) return 0;
  const int scanning = IsScanning();
  // 6 and 7 are the Win32 answers Yes and No. An unmodified document that has been saved before
  // skips the question and closes as 7.
  int answer = 7;
  if (document->IsModified() || document->IsNewDocument()) {
    // 0 means no answer is at hand, so the alert asks. In playback with a stored 6 the document is
    // saved without asking; during a scan the stored answer is ignored.
    answer = !scanning && PKActionPalette::IsPlaying() ? PKCommandFileClose::GetPlaybackAnswer() : 0;
    if (answer == 0) {
      KxAlert alert;
      alert.SetAlertID(PKCommandFileClose::kAlertSaveAsk, 0);
      answer = alert.doAlert(GetMainWindow());
    }
    if (answer != 6 && answer != 7) return Cancelled();
    // A save that answers 0 returns here, before the answer is recorded or the window deleted, so
    // no changes are lost.
    if (answer == 6 && !SaveDocWindow(window, 0)) return 0;
  }
  // Recorded only once the close is certain, so a cancelled or failed close leaves no step behind.
  if (!scanning) PKCommandFileClose::RecordAnswer(answer);
  DeleteDocWindow(window);
  return 1;
}

int PKCommandHost::RunStoryOperation(PKStoryDocument* story, int operation, int showDialog) {
  if (!story) return 0;
  // showDialog reaches only the insert, delete, clear, combine and split operations; the others
  // ignore it. An unknown operation answers 0, the same as no change.
  switch (operation) {
    case kStoryOpenFirstPage:
      return story->OpenFirstPage();
    case kStoryInsertPages:
      return story->InsertPages(showDialog);
    case kStoryDeletePages:
      return story->DeletePages(showDialog);
    case kStoryClearPages:
      return story->ClearPages(showDialog);
    case kStoryCombinePages:
      return story->CombineSelectedPage(showDialog);
    case kStorySplitPage:
      return story->SplitPage(showDialog);
    case kStoryEditSettings:
      return story->EditStoryInfo();
    case kStoryEditCropMarks:
      return story->ChangeCropMarks();
    case kStoryEditMemo:
      return story->EditMemo();
    case kStoryNormalView:
      return story->SetSubmissionView(0);
    case kStorySubmissionView:
      return story->SetSubmissionView(1);
    default:
      return 0;
  }
}

// The registry is read on each call, so a host wired in later takes over from then on, while a
// pointer kept from before still refers to the earlier one.
PKCommandHost* pkGetCommandHost() {
  return pkServices().commandHost ? pkServices().commandHost : &g_defaultHost;
}

}  // namespace PKTOOL
