// What the output code shares between page rendering, printing and image export: image
// ownership, the memory pool check, the layers' output state held for one render, the
// opened panel frame, alerts, the page and story progress dialogs and the loading of a
// story's pages. Internal to the output library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "win32/windows.h"

class KxVirtualMemory;

namespace PKTOOL {

class PKLayer;
class PKOutputLayerState;
class PKPageDocument;
class PKStoryDocument;
class PKWPageProgressDlg;
class PKWStoryProgressDlg;

// Deletes an image, unlocked first.
struct OutputImageDeleter {
  void operator()(KxVOffscreen* image) const;
};
using OutputImagePtr = std::unique_ptr<KxVOffscreen, OutputImageDeleter>;

// The image memory pool; throws the system's last error when there is none.
KxVirtualMemory* RequireOutputPool();
// A new image of that depth and size; throws when it cannot be made.
OutputImagePtr NewOutputImage(int depth, KxVirtualMemory* pool, int width, int height, double resolution);

// Gives the layers their own state back on every path out of a render.
class OutputLayerStateGuard {
public:
  OutputLayerStateGuard(PKPageDocument* page, std::unique_ptr<PKOutputLayerState> state);
  ~OutputLayerStateGuard();
  OutputLayerStateGuard(const OutputLayerStateGuard&) = delete;
  OutputLayerStateGuard& operator=(const OutputLayerStateGuard&) = delete;
  void Restore();

private:
  PKPageDocument* m_page;
  std::unique_ptr<PKOutputLayerState> m_state;
  bool m_done = false;
};

// The smallest rectangle holding both (an empty one counts as nothing).
KxRect UnionOfRects(const KxRect& a, const KxRect& b);

// The panel frame opened in the page's window, or null.
PKLayer* OpenedFrameOf(PKPageDocument* page);

// Alerts owned by the window: a Yes/No question (true for Yes) and a message.
bool AskOutputYes(uint32_t alertId, HWND owner);
void TellOutput(uint32_t alertId, HWND owner);

// A program string with up to two numbers put in.
std::string FormatProgramString(int id, int a, int b = 0);

// The page progress dialog (its note hidden), shown until destroyed; without a window
// system every call does nothing.
class PageProgressWindow {
public:
  PageProgressWindow(HWND owner, bool show);
  ~PageProgressWindow();
  PageProgressWindow(const PageProgressWindow&) = delete;
  PageProgressWindow& operator=(const PageProgressWindow&) = delete;
  PKWPageProgressDlg* Get() const { return m_dialog.get(); }
  void SetText(int id);
  void SetTitle(int id);
  void Show();
  void Close();

private:
  std::unique_ptr<PKWPageProgressDlg> m_dialog;
};

// The story progress dialog: page line and overall bar, status line and the per-page
// bar the page renderer drives, and the time estimate.
class StoryProgressWindow {
public:
  explicit StoryProgressWindow(HWND owner);
  ~StoryProgressWindow();
  StoryProgressWindow(const StoryProgressWindow&) = delete;
  StoryProgressWindow& operator=(const StoryProgressWindow&) = delete;

  PKWStoryProgressDlg* Get() const { return m_dialog.get(); }
  void HideNote();
  void SetRange(int total);
  void StepPages();
  void EndPages();
  void ResetPhase();
  void SetPageLine(const std::string& text);
  void SetStatus(int id);
  void SetEstimate(const std::string& text);
  void Close();

private:
  std::unique_ptr<PKWStoryProgressDlg> m_dialog;
  int m_total = 0;
};

// A page of a story for output: the document of a window that has it open, or one opened
// here (and deleted with this object).
struct LoadedStoryPage {
  PKPageDocument* page = nullptr;
  std::unique_ptr<PKPageDocument> owned;
  KxFilePath file;
  LoadedStoryPage();
  ~LoadedStoryPage();
  LoadedStoryPage(LoadedStoryPage&&) noexcept;
  LoadedStoryPage& operator=(LoadedStoryPage&&) noexcept;
};

// Loads the page of number `number` (1-based) into out: false when its entry is missing,
// an extra page or without a page file, or the file cannot be opened. A page already in
// out with the same file (the other number of a spread) is kept.
bool LoadStoryPage(PKStoryDocument* story, int number, LoadedStoryPage& out);
// True when page number `number` of the story is kept in that page file.
bool StoryPageHasFile(PKStoryDocument* story, int number, const KxFilePath& file);

}  // namespace PKTOOL
