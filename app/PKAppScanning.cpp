#include "PKAppScanning.h"

#include <memory>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "KxWMessageLoop.h"
#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKCommandHost.h"
#include "PKLayerProperties.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKScanImport.h"
#include "PKWImportImageSelectDlg.h"
#include "kxwWindowState.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "PKWAutoScanDlg.h"
#include "qzw/qzAbort.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStoryWindowKind = 1;  // the document window kind of story windows
constexpr int kAutoScanFolder = 25;        // the data folder kind "AutoScan"

}  // namespace

PKAppScanning::PKAppScanning(PKApp& app, const char* managerModule) : m_app(app), m_twain(this, managerModule) {}

void PKAppScanning::EnsureIdentity() {
  // Made when the scanner is first used: it looks for the default source,
  // which asks every scanner driver of the system for its devices, too slow
  // a thing for every start of the program.
  if (m_identityMade) return;
  m_identityMade = 1;
  m_twain.InitIdentity();
}

int PKAppScanning::SelectSource() {
  EnsureIdentity();
  return m_twain.SelectSource(1);
}

int PKAppScanning::StartScanner(HWND notify) {
  EnsureIdentity();
  return m_twain.Acquire(notify, 1, 1);
}

PKAppScanning::~PKAppScanning() { m_twain.Close(); }

void PKAppScanning::ReadSettings() {
  KxFilePath folder;
  m_app.GetDataFolderPath(&folder, kAutoScanFolder);
  KxPreferenceFile file;
  // Without a main preference file the keys keep their initial values.
  m_app.OpenAppPreferenceFile(file, PKAppPreferenceFiles::kModeRead);
  m_autoScan.ReadSettings(file, folder, LayerName().GetStr());
}

void PKAppScanning::WriteSettings() {
  try {
    KxFilePath folder;
    m_app.GetDataFolderPath(&folder, kAutoScanFolder);
    KxPreferenceFile file;
    // Merged into the main preference file the general keys were written to.
    if (!m_app.OpenAppPreferenceFile(file, PKAppPreferenceFiles::kModeWrite)) return;
    m_autoScan.WriteSettings(file, folder);
    file.ClosePreferenceFile();
  } catch (...) {
    // Never reported: the next start reads the keys' initial values.
  }
}

// ---- The import into a page ---------------------------------------------------

int PKAppScanning::AcquireInto(PKPageWindow& window) {
  if (!window.GetHandle()) return 0;
  m_flags.scanInProgress = 1;
  const int started = StartScanner(window.GetHandle());
  if (!started) m_flags.scanInProgress = 0;
  return started;
}

void PKAppScanning::DeleteRecordContents(const PKWTwainImage* record) {
  if (!record) return;
  if (record->image) KxVOffscreen::DeleteOffscreen(record->image);
  if (record->kind == 2 && record->dib) GlobalFree(record->dib);
}

void PKAppScanning::ImportImage(PKPageDocument& page, const PKWTwainImage* record) {
  m_flags.scanInProgress = 0;
  // Native bitmaps come only from sources that refuse memory transfers; the
  // stand-in never sends one, and one that comes is freed unread.
  if (!record || record->kind != 1 || !record->image) {
    DeleteRecordContents(record);
    return;
  }
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(record->image, &KxVOffscreen::DeleteOffscreen);
  // The user chooses a plain layer or the line-and-tone conversion; the
  // page's image import places the picture (and owns it from there).
  PKWImportImageSelectDlg choice;
  if (choice.DoModal(kxwGetMainWnd()) != IDOK) return;
  // The placement's commit records the scan while an action is recorded.
  m_flags.scannedImage = 1;
  if (!page.ImportImageAsLayer(choice.m_nMode, image.release(), LayerName().GetStr())) m_flags.scannedImage = 0;
}

// ---- The automatic scan -------------------------------------------------------

int PKAppScanning::RunAutoScan(PKStoryWindow& window) {
  m_autoScan.SetLayerName(LayerName().GetStr());
  return m_autoScan.Run(window.GetHandle());
}

void PKAppScanning::TakeAutoScanImage(const PKWTwainImage* record, int pageFlag) {
  if (!record || record->kind != 1 || !record->image) {
    DeleteRecordContents(record);
    return;
  }
  m_autoScan.OnScannedImage(record->image, pageFlag);
}

KxString PKAppScanning::LayerName() const {
  PKLayerProperties defaults;
  m_app.CopyLayerKindSettings(defaults, m_app.GetSettings().ImportImageLayerKind);
  return defaults.name;
}

PKStoryDocument* PKAppScanning::GetStory() const {
  HWND window = m_autoScan.GetStoryWindow();
  for (PKDocWindow* w = GetFirstDocWindow(kStoryWindowKind); w; w = GetNextDocWindow(w, kStoryWindowKind))
    if (w->GetHandle() == window) return static_cast<PKStoryWindow*>(w)->GetStory();
  return nullptr;
}

PKStoryLayer* PKAppScanning::GetEntry(int pageNumber) const {
  PKStoryDocument* story = GetStory();
  return story ? story->GetPage(pageNumber - 1) : nullptr;
}

PKPageWindow* PKAppScanning::FindPageWindow(HWND window) {
  for (PKPageWindow* w = PKPageWindow::GetFirstPageWindow(); w; w = PKPageWindow::GetNextPageWindow(w))
    if (w->GetHandle() == window) return w;
  return nullptr;
}

int PKAppScanning::IsScanPageRegular() const {
  if (!m_autoScan.IsRunning()) return 0;
  const PKStoryLayer* entry = GetEntry(m_autoScan.GetNextPage());
  return entry && !entry->IsExtra() && entry->IsSingle() ? 1 : 0;
}

int PKAppScanning::GetStoryPageCount() {
  PKStoryDocument* story = GetStory();
  return story ? story->CountPageSides(story->GetEntryCount(), 1) : 0;
}

void PKAppScanning::AppendStoryPages(int count) {
  PKStoryDocument* story = GetStory();
  if (!story || count <= 0) return;
  KxFilePath folder;
  story->GetStoryFolder(folder);
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_unique<PKStoryLayer>(folder, 1);
    entry->SetSingle(1);
    story->InsertEntry(story->GetEntryCount(), entry.release());
  }
  story->SetPageCount(story->CountPageSides(story->GetEntryCount(), 1));
  // The story names its new pages at once: a run that stops later keeps them.
  story->OnSaveDocument(nullptr);
}

int PKAppScanning::GetPageFile(int pageNumber, KxFilePath& path) {
  PKStoryDocument* story = GetStory();
  PKStoryLayer* entry = GetEntry(pageNumber);
  if (!story || !entry || entry->IsExtra()) return 0;
  entry->CreatePageFile(story->GetPageInfo());
  entry->FindPageFile(path);
  return path.IsExistence() ? 1 : 0;
}

void PKAppScanning::RepaintStory() {
  HWND window = m_autoScan.GetStoryWindow();
  for (PKDocWindow* w = GetFirstDocWindow(kStoryWindowKind); w; w = GetNextDocWindow(w, kStoryWindowKind))
    if (w->GetHandle() == window) static_cast<PKStoryWindow*>(w)->RefreshList();
}

void PKAppScanning::RunWhile(const int32_t* flag) {
  if (auto* loop = dynamic_cast<KxWMessageLoop*>(&m_app)) loop->RunWhile(flag);
}

int PKAppScanning::IsAbortKeyDown() { return qzAbort(); }

void PKAppScanning::Alert(uint32_t id, const char* text1, const char* text2) {
  KxAlert alert;
  alert.SetAlertID(id, 0, text1 ? text1 : "", text2 ? text2 : "");
  alert.doAlert(GetMainWindow());
}

int PKAppScanning::IsStoryExtraPage() {
  PKStoryDocument* story = GetStory();
  return story ? story->IsSubmissionView() : 1;
}

int PKAppScanning::IsStoryReadOnly(KxString& fileName) {
  PKStoryDocument* story = GetStory();
  if (!story || !story->IsReadOnly()) return 0;
  KxFilePath path;
  story->GetDocumentFilePath(path);
  fileName = (const char*)path;
  return 1;
}

int PKAppScanning::IsAnyStoryPageOpen() {
  PKStoryDocument* story = GetStory();
  return story ? story->IsAnyPageOpen() : 0;
}

int PKAppScanning::GetSidesBeforeSelection() {
  PKStoryDocument* story = GetStory();
  const int first = story ? story->FirstSelectedPageIndex() : -1;
  return first < 0 ? -1 : story->CountPageSides(first, 1);
}

int PKAppScanning::IsRightStoryPage(int pageNumber) {
  PKStoryDocument* story = GetStory();
  return story ? story->IsRightPage(pageNumber) : 0;
}

void PKAppScanning::SetModal(int modal) { m_app.SetModal(modal ? 0 : 1, 0, 0, nullptr); }

int PKAppScanning::RunScanDialog(PKAutoScan& scan, int maxStartPage) {
  PKStoryDocument* story = GetStory();
  PKWAutoScanDlg dialog(
      [story](int page) { return story && !story->IsRightPage(page) ? 1 : 0; }, maxStartPage);
  dialog.m_startPage = scan.GetNextPage();
  dialog.m_pageFilter = scan.GetPageKind();
  dialog.m_importMethod = scan.GetImportType();
  dialog.m_useFirstPage = scan.GetPageOpen();
  if (dialog.DoModal(GetMainWindow()) != IDOK) return 0;
  scan.SetNextPage(dialog.m_startPage);
  scan.SetPageKind(dialog.m_pageFilter);
  scan.SetImportType(dialog.m_importMethod);
  scan.SetPageOpen(dialog.m_useFirstPage);
  return 1;
}

HWND PKAppScanning::OpenPageWindow(int pageNumber) {
  KxFilePath path;
  if (!GetPageFile(pageNumber, path)) return nullptr;
  KxWaitCursor wait(1);
  if (!m_app.OpenDocument(path)) return nullptr;
  auto* window = dynamic_cast<PKPageWindow*>(m_app.FindDocWindowByPath(path, PKPageWindow::kKind));
  if (!window || !window->GetHandle()) return nullptr;
  // Painted before the scanner's own window comes up over it.
  UpdateWindow(window->GetHandle());
  return window->GetHandle();
}

void PKAppScanning::ClosePageWindow(HWND handle, int save) {
  PKPageWindow* window = FindPageWindow(handle);
  if (!window) return;
  PKPageDocument* page = window->GetDocument();
  if (page) {
    if (save)
      page->OnSaveDocument(nullptr);
    else
      page->InitModify();  // a cancelled first page is dropped unasked
  }
  if (window->Close()) delete window;
}

PKPageDocument* PKAppScanning::GetActivePage() {
  PKPageWindow* window = PKPageWindow::GetFirstPageWindow();
  return window ? window->GetDocument() : nullptr;
}

// ---- What the scanner asks ------------------------------------------------------

HWND PKAppScanning::GetMainWindow() { return m_app.GetMainWindow(); }

int PKAppScanning::GetCloseOnScan() { return m_app.GetPreferences().OtherTwainCloseOnScan; }

int PKAppScanning::IsPlayingActions() { return m_app.IsPlayingActions(); }

double PKAppScanning::GetPageResolutionStandard() {
  PKPageWindow* page = PKPageWindow::GetFirstPageWindow();
  PKPageDocument* doc = page ? page->GetDocument() : nullptr;
  return doc ? doc->GetPageInfo()->GetBaseResolution() : 600.0;
}

}  // namespace PKTOOL
