/*
 * Holds the helpers that rendering and exporting lean on: owned images from the memory pool, a
 * guard that restores the layers once, alerts, two progress dialogs and the loading of story
 * pages. The dialog classes treat a null m_dialog as having no window, so their methods can be
 * called whether or not creation worked. Failures of the pool or of an image are thrown, while a
 * page that cannot be loaded is reported with false.
 */
#include "PKOutputSupport.h"

#include <algorithm>
#include <cstdio>

#include "KxAlert.h"
#include "KxVirtualMemory.h"
#include "PKLayerArray.h"
#include "PKOutputLayers.h"
#include "PKOutputProgress.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKWPageProgressDlg.h"
#include "PKWStoryProgressDlg.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/commctrl.h"

namespace PKTOOL {

// An image may arrive with several locks still on it, so they are taken off one by one until the
// count is 0 and only then is it deleted.
void OutputImageDeleter::operator()(KxVOffscreen* image) const {
  if (!image) return;
  while (image->GetLockCount() > 0) image->Unlock();
  KxVOffscreen::DeleteOffscreen(image);
}

KxVirtualMemory* RequireOutputPool() {
  // The pool exists from the start; one that was never given memory is none.
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool || pool->GetPhysicalMemorySize() == 0) {
    // The system's last error can be 0 here. The out-of-memory code then takes its place, because
    // IsQuietExportEnd counts a thrown 0 as a quiet end and the failure would go unseen.
    const int code = int(GetLastError());
    kxThrowError(code ? code : KXERR_OUT_OF_MEMORY);
  }
  return pool;
}

OutputImagePtr NewOutputImage(int depth, KxVirtualMemory* pool, int width, int height, double resolution) {
  OutputImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  // The image is already owned at this point, so an exception from Create deletes it.
  image->Create(pool, width, height, resolution);
  return image;
}

// The guard takes over the state but only borrows the page, which must outlive it.
OutputLayerStateGuard::OutputLayerStateGuard(PKPageDocument* page, std::unique_ptr<PKOutputLayerState> state)
    : m_page(page), m_state(std::move(state)) {}

OutputLayerStateGuard::~OutputLayerStateGuard() { Restore(); }

void OutputLayerStateGuard::Restore() {
  if (m_done) return;
  // Set before the work, so an explicit Restore followed by the destructor restores once.
  m_done = true;
  RestoreLayersAfterOutput(m_page, std::move(m_state));
}

// Without the two empty tests a rectangle of zeros would pull the result to the origin: joined
// with (100, 50, 300, 400) it would give (0, 0, 300, 400) instead of the second rectangle itself.
KxRect UnionOfRects(const KxRect& a, const KxRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  return KxRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

PKLayer* OpenedFrameOf(PKPageDocument* page) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  return view ? view->GetOpenedFrame() : nullptr;
}

bool AskOutputYes(uint32_t alertId, HWND owner) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  // Any answer but Yes counts as a no, so callers may treat false as leave it.
  return alert.doAlert(owner) == IDYES;
}

void TellOutput(uint32_t alertId, HWND owner) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  alert.doAlert(owner);
}

// The loaded string is itself the format, so it may hold at most two integer placeholders, a
// before b; with one placeholder b is ignored. The result is cut at 255 characters.
std::string FormatProgramString(int id, int a, int b) {
  char text[256];
  std::snprintf(text, sizeof text, LoadProgramString(id).c_str(), a, b);
  return text;
}

// ---- Page progress ----

PageProgressWindow::PageProgressWindow(HWND owner, bool show) {
  if (!show) return;
  m_dialog = std::make_unique<PKWPageProgressDlg>();
  if (!m_dialog->Create(owner, 0)) {
    // Dropping the object leaves the null pointer that the other methods test, the same state as
    // show being false.
    m_dialog.reset();
    return;
  }
  // Hidden until PKOutputProgress::Begin shows it when a render starts.
  if (HWND note = GetDlgItem(m_dialog->GetHandle(), -1)) ShowWindow(note, SW_HIDE);
}

PageProgressWindow::~PageProgressWindow() { Close(); }

void PageProgressWindow::Close() {
  // The window goes before the object that wraps it. A second call, such as the destructor's after
  // an explicit Close, finds null and does nothing.
  if (m_dialog && m_dialog->GetHandle()) DestroyWindow(m_dialog->GetHandle());
  m_dialog.reset();
}

void PageProgressWindow::SetText(int id) {
  if (m_dialog) SetWindowTextA(m_dialog->m_phaseText.GetHandle(), LoadProgramString(id).c_str());
}

void PageProgressWindow::Show() {
  if (m_dialog) ShowWindow(m_dialog->GetHandle(), SW_SHOW);
}

void PageProgressWindow::SetTitle(int id) {
  if (m_dialog) SetWindowTextA(m_dialog->GetHandle(), LoadProgramString(id).c_str());
}

// ---- Story progress ----

namespace {
void SetItemText(HWND item, const std::string& text) {
  if (item) SetWindowTextA(item, text.c_str());
}
}  // namespace

StoryProgressWindow::StoryProgressWindow(HWND owner) : m_dialog(std::make_unique<PKWStoryProgressDlg>()) {
  if (!m_dialog->Create(owner, 0)) {
    m_dialog.reset();
    return;
  }
  HideNote();
  // Shown at once, while PageProgressWindow waits for its Show().
  ShowWindow(m_dialog->GetHandle(), SW_SHOW);
}

StoryProgressWindow::~StoryProgressWindow() { Close(); }

void StoryProgressWindow::Close() {
  if (m_dialog && m_dialog->GetHandle()) DestroyWindow(m_dialog->GetHandle());
  m_dialog.reset();
}

// PKOutputProgress::Begin shows the note again for each render it starts on this dialog, so hiding
// it is a call of its own.
void StoryProgressWindow::HideNote() {
  if (m_dialog)
    if (HWND note = GetDlgItem(m_dialog->GetHandle(), -1)) ShowWindow(note, SW_HIDE);
}

void StoryProgressWindow::SetRange(int total) {
  m_total = total;
  if (!m_dialog) return;
  SendMessageA(m_dialog->m_pageBar.GetHandle(), PBM_SETRANGE32, 0, LPARAM(total));
  SendMessageA(m_dialog->m_pageBar.GetHandle(), PBM_SETSTEP, 1, 0);
}

void StoryProgressWindow::StepPages() {
  if (m_dialog) SendMessageA(m_dialog->m_pageBar.GetHandle(), PBM_STEPIT, 0, 0);
}

void StoryProgressWindow::EndPages() {
  if (m_dialog) SendMessageA(m_dialog->m_pageBar.GetHandle(), PBM_SETPOS, WPARAM(m_total), 0);
}

void StoryProgressWindow::ResetPhase() {
  if (m_dialog) SendMessageA(m_dialog->m_phaseBar.GetHandle(), PBM_SETPOS, 0, 0);
}

void StoryProgressWindow::SetPageLine(const std::string& text) {
  SetItemText(m_dialog ? m_dialog->m_pageText.GetHandle() : nullptr, text);
}

void StoryProgressWindow::SetStatus(int id) {
  SetItemText(m_dialog ? m_dialog->m_phaseText.GetHandle() : nullptr, LoadProgramString(id));
}

void StoryProgressWindow::SetEstimate(const std::string& text) {
  SetItemText(m_dialog ? m_dialog->m_estimateText.GetHandle() : nullptr, text);
}

// ---- Story pages ----

LoadedStoryPage::LoadedStoryPage() = default;
LoadedStoryPage::~LoadedStoryPage() = default;
LoadedStoryPage::LoadedStoryPage(LoadedStoryPage&&) noexcept = default;
LoadedStoryPage& LoadedStoryPage::operator=(LoadedStoryPage&&) noexcept = default;

namespace {
PKStoryLayer* PageEntry(PKStoryDocument* story, int number) {
  // Page numbers count from 1 and sides from 0, so page 1 asks for side 0. A negative index, an
  // extra page or an entry without a file all end as null, which leaves both callers one test.
  const int index = story->GetPageIndexBySide(number - 1);
  PKStoryLayer* entry = index >= 0 ? story->GetEntry(index) : nullptr;
  return entry && !entry->IsExtra() && entry->HasPageFile() ? entry : nullptr;
}
}  // namespace

bool StoryPageHasFile(PKStoryDocument* story, int number, const KxFilePath& file) {
  PKStoryLayer* entry = PageEntry(story, number);
  if (!entry) return false;
  KxFilePath path;
  entry->FindPageFile(path);
  return path == file;
}

bool LoadStoryPage(PKStoryDocument* story, int number, LoadedStoryPage& out) {
  PKStoryLayer* entry = PageEntry(story, number);
  if (!entry) return false;
  KxFilePath file;
  entry->FindPageFile(file);
  // When pages 4 and 5 share one file, the call for 5 after 4 returns here without opening it
  // again.
  if (out.page && out.file == file) return true;  // the spread's other number, still loaded
  // Clearing first deletes a document opened for the previous page. It also leaves page null if a
  // step below fails, so the next call cannot mistake the failed file for a loaded one.
  out = LoadedStoryPage();
  out.file = file;
  // The document is used as it stands in its window. owned stays null, so this object does not
  // delete it.
  if (PKPageWindowBase* window = entry->FindOpenWindow(); window && window->document) {
    out.page = window->document;
    return true;
  }
  if (!file.IsExistence()) return false;
  auto opened = std::make_unique<PKPageDocument>();
  KxFilePath path(file);
  if (!opened->OnOpenDocument(path)) return false;
  story->UpdatePageFromStory(*opened);
  opened->GetLayers().UpdateAllInheritedFlagsDeep();
  // Handed over only after the story's values and the inherited flags are in place; until then a
  // failure deletes the document through opened. The raw pointer is taken before the move, which
  // empties opened.
  out.page = opened.get();
  out.owned = std::move(opened);
  return true;
}

}  // namespace PKTOOL
