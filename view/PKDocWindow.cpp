/*
 * Runs a document window from creation to closing, with the document shared among windows of one
 * kind. New, open and attach each set the document first and then show the window through one
 * common path, undoing both if that throws. Saving and closing work through exceptions: a
 * read-only target or a user's cancel is thrown, and Close turns only the read-only case into a
 * question. Ownership rests on counting the other windows that show the same document, so the
 * window list must be right whenever a window is deleted or a revert swaps documents.
 */
#include "PKDocWindow.h"

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKDocument.h"
#include "PKPageDocument.h"
#include "PKViewPaletteHost.h"
#include "kxErrorCodes.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Close compares against this code to tell a read-only target from every other failure.
constexpr int kErrReadOnlyFile = 0x20012EE1;
constexpr uint32_t kAlertReadOnlyFile = 0x820000C8u;      // "%s 的文件属性为只读！"
constexpr uint32_t kAlertRevertAsk = 0xD0000083u;         // revert from the file? Yes/No
constexpr uint32_t kAlertSaveAsk = 0xE2000064u;           // "「%s」... 保存吗？" Yes/No/Cancel
constexpr uint32_t kAlertCloseReadOnlyAsk = 0xD2000065u;  // read-only: close anyway? Yes/No

// Returns the button code of the alert, which callers compare with IDYES or the kAnswer constants.
int Ask(uint32_t alertId, const char* insert = "") {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, insert);
  return alert.doAlert(nullptr);  // owned by the main window
}

[[noreturn]] void ThrowUserAbort() { throw KxException(KXERR_USER_ABORT, 0); }

[[noreturn]] void ThrowReadOnly(const KxFilePath& path) {
  KxString name;
  path.GetFileName(name);
  throw KxException(kErrReadOnlyFile, kAlertReadOnlyFile, name.GetStr());
}

}  // namespace

PKDocWindow::PKDocWindow(uint32_t kind) : PKWindow(kind) {}

// A window without a document also counts no siblings; ReleaseDocument copes with the null
// pointer.
PKDocWindow::~PKDocWindow() {
  if (CountSiblings() == 0) ReleaseDocument();
}

void PKDocWindow::ReleaseDocument() {
  // The palettes are told while the page document still exists; after the delete they would be
  // handed a dead pointer.
  if (auto* page = dynamic_cast<PKPageDocument*>(document)) pkGetViewPaletteHost()->OnPageDocumentClosing(page);
  delete document;
  // Cleared so that the destructor, which runs later on the same object, does not delete the
  // document twice.
  document = nullptr;
}

int PKDocWindow::IsModified() { return document && document->IsModified() ? 1 : 0; }

int PKDocWindow::IsNewDocument() { return document && document->IsNewDocument() ? 1 : 0; }

void PKDocWindow::ShowWithDocument() {
  KxWaitCursor wait;
  HWND hwnd = CreateWindowHandle();
  // The Windows side left its reason in the utility library's last error;
  // the entry point that called reports it.
  if (!hwnd) throw KxException(qzGetLastError(), 0);
  // The handle must be attached before the calls below, which work on the window.
  Attach(hwnd);
  RelativeWindow();
  InitialUpdate();
  ShowWindow(SW_SHOW);
  Activate();
}

int PKDocWindow::NewDocument() {
  document = CreateDocument();
  try {
    if (!document->OnNewDocument()) {
      ReleaseDocument();
      return 0;
    }
    ShowWithDocument();
  } catch (...) {
    ReleaseDocument();
    Destroy();
    throw;
  }
  return 1;
}

int PKDocWindow::OpenDocument(const KxFilePath& path) {
  document = CreateDocument();
  try {
    // Asked before the file is read, so a path that is already open costs no second load. The
    // empty document made above is dropped and the existing window comes forward.
    if (PKDocWindow* open = pkGetAppHost()->FindDocWindowByPath(path, kind)) {
      ReleaseDocument();
      if (open->IsIconic()) SendMessageA(open->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
      open->Activate();
      return 0;
    }
    KxFilePath file(path);
    if (!document->OnOpenDocument(file)) {
      ReleaseDocument();
      return 0;
    }
    ShowWithDocument();
  } catch (...) {
    ReleaseDocument();
    // The failure may have come before there was a handle, for instance while reading the file.
    if (m_hWnd) Destroy();
    throw;
  }
  return 1;
}

int PKDocWindow::AttachDocument(PKDocWindow* other) {
  // Only the pointer is shared; from here on each window counts the other as a sibling.
  document = other->document;
  try {
    ShowWithDocument();
  } catch (...) {
    // The document stays with the other window.
    document = nullptr;
    Destroy();
    throw;
  }
  return 1;
}

int PKDocWindow::SaveDocument(int saveAs) {
  OnBeforeSave();
  PKAppHost* app = pkGetAppHost();
  if (IsNewDocument() || saveAs) {
    KxFilePath path;
    document->GetDocumentFilePath(path);
    if (document->FileSaveDialog(path, saveAs) != 1) {
      // Playback cannot go on as if the save had happened, so a cancelled dialog ends it by
      // exception instead of a plain 0.
      if (app->IsPlayingActions()) ThrowUserAbort();
      return 0;
    }
    // Checked before anything is written. A path that does not exist yet has no attribute to test.
    if (path.IsExistence() && path.GetReadOnly()) ThrowReadOnly(path);
    {
      KxWaitCursor wait;
      if (!document->OnSaveDocument(&path)) return 0;
    }
    app->AddRecentFile(path);
  } else {
    if (document->IsReadOnly()) {
      KxFilePath own;
      document->GetDocumentFilePath(own);
      ThrowReadOnly(own);
    }
    {
      KxWaitCursor wait;
      // Null stands for the document's own path; the branch above passes the chosen one.
      if (!document->OnSaveDocument(nullptr)) return 0;
    }
    // What was saved is what the user works on: the recent files bring it (or,
    // for a page of a story, its story) to the front.
    KxFilePath own;
    if (document->GetDocumentFilePath(own)) app->AddRecentFile(own);
  }
  OnDocumentSaved();
  return 1;
}

int PKDocWindow::Revert(int ask) {
  if (!IsModified() || IsNewDocument()) return 0;
  if (ask && Ask(kAlertRevertAsk) != IDYES) {
    if (pkGetAppHost()->IsPlayingActions()) ThrowUserAbort();
    return 0;
  }
  // The file is read into a second document first. If that fails, the fresh one is deleted and the
  // window keeps its current document with the unsaved changes.
  PKDocument* fresh = CreateDocument();
  try {
    KxFilePath path;
    document->GetDocumentFilePath(path);
    KxWaitCursor wait;
    if (!fresh->OnOpenDocument(path)) {
      delete fresh;
      return 0;
    }
  } catch (...) {
    delete fresh;
    throw;
  }
  // Every window on the old document takes the fresh one before the old one
  // goes, so none is left pointing at a deleted document.
  PKDocument* old = document;
  document = fresh;
  for (PKDocWindow* w = GetFirstDocWindow(kind); w; w = GetNextDocWindow(w, kind)) {
    // Windows of the same kind on other documents are skipped.
    if (w == this || w->document != old) continue;
    w->document = fresh;
    w->Redraw();
  }
  delete old;
  Redraw();
  return 1;
}

int PKDocWindow::QuerySave() {
  // With two windows on one document, closing the first asks nothing, since the document lives on;
  // closing the last one asks. A document never saved is asked about even when unmodified.
  if ((!IsNewDocument() && !IsModified()) || CountSiblings() > 0) return kAnswerNo;
  KxString name;
  GetDocumentTitle(name);
  return Ask(kAlertSaveAsk, name.GetStr());
}

void PKDocWindow::GetDocumentTitle(KxString& out) {
  out.Empty();
  if (!document) return;
  if (IsNewDocument()) document->GetNewDocumentName(out);
  else GetDocumentFileName(out);
}

int PKDocWindow::Close() {
  PKAppHost* app = pkGetAppHost();
  const int scanning = app->IsAutoScanRunning();
  int answer = 0;
  if (!scanning && app->IsPlayingActions()) answer = app->GetPlaybackCloseAnswer();
  // An answer of 0 means that playback supplied none, so the user is asked. During an auto scan
  // the playback answer is not consulted at all.
  if (answer == 0) answer = QuerySave();
  if (answer == kAnswerCancel) ThrowUserAbort();
  if (answer == kAnswerYes) {
    try {
      if (!SaveDocument(0)) return 0;
    } catch (const KxException& e) {
      // Any other failure goes on to the caller, and the window stays open. For a read-only file
      // the user may still close and lose the changes.
      if (e.GetErrorCode() != kErrReadOnlyFile) throw;
      KxString name;
      GetDocumentTitle(name);
      if (Ask(kAlertCloseReadOnlyAsk, name.GetStr()) != IDYES) return 0;
    }
  }
  // Recorded only once the close is certain, after every way to return 0 or throw on the answer.
  if (!scanning && app->IsRecordingAction()) app->RecordFileClose(answer);
  Destroy();
  return 1;
}

void PKDocWindow::Destroy() {
  PKAppHost* app = pkGetAppHost();
  // The last document window: the one the application lists is this one (a
  // window that never got its handle is not listed and changes nothing).
  if (app->CountDocWindows(0) == 1 && app->FindTopDocWindow(0) == this) {
    if (!app->IsAutoScanRunning()) app->RebuildMenus(0);
    pkGetViewPaletteHost()->OnLastDocumentClosed(kind);
  }
  // Comes last, since the test above needs this window to be still listed by the application.
  KxWindow::Destroy();
}

void PKDocWindow::OnActivate(int activated) {
  if (!activated) return;
  PKAppHost* app = pkGetAppHost();
  if (!app->IsAutoScanRunning()) app->RebuildMenus(0);
  pkGetViewPaletteHost()->OnDocumentActivated(kind);
  // Skipped while the application is disabled; the menus and palettes above don't depend on that.
  if (app->IsEnabled()) app->RefreshPropertyPalette();
}

void PKDocWindow::UpdateCommandUI(PKCmdUI*, int) {}

int PKDocWindow::OnCommand(int) { return 0; }

void PKDocWindow::RedrawSiblings() {
  for (PKDocWindow* w = GetFirstDocWindow(kind); w; w = GetNextDocWindow(w, kind))
    if (w != this && w->document == document) w->Redraw();
}

void PKDocWindow::UpdateSiblings(int what) {
  for (PKDocWindow* w = GetFirstDocWindow(kind); w; w = GetNextDocWindow(w, kind))
    if (w != this && w->document == document) w->Update(what);
}

void PKDocWindow::OnBeforeSave() {}

void PKDocWindow::OnDocumentSaved() {}

int PKDocWindow::CountSiblings() const {
  // Without this test, windows that have no document yet would match one another on the null
  // pointer.
  if (!document) return 0;
  int count = 0;
  for (PKDocWindow* w = GetFirstDocWindow(kind); w; w = GetNextDocWindow(w, kind))
    if (w != this && w->document == document) ++count;
  return count;
}

int PKDocWindow::IsTopWindow() const { return GetFirstDocWindow(0) == this ? 1 : 0; }

int PKDocWindow::GetDocumentFileName(KxString& out) const {
  out = "";
  // The qualified name reaches the free function; unqualified, it would find this member instead.
  return document && PKTOOL::GetDocumentFileName(document, out) ? 1 : 0;
}

// A null window gives 0, since dynamic_cast passes null through.
int IsDocWindow(const KxWindow* window) { return dynamic_cast<const PKDocWindow*>(window) ? 1 : 0; }

PKDocWindow* GetFirstDocWindow(uint32_t kind) { return pkGetAppHost()->FindTopDocWindow(kind); }

PKDocWindow* GetNextDocWindow(const PKDocWindow* window, uint32_t kind) {
  return pkGetAppHost()->FindNextDocWindow(window, kind);
}

}  // namespace PKTOOL
