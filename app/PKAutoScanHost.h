// What the automatic scan asks of the program around it: the story it fills,
// the scanner, the nested message loop, alerts and the abort key.
#pragma once

#include <cstdint>

#include "PKTwainHost.h"
#include "win32/base.h"

class KxFilePath;
class KxString;

namespace PKTOOL {

class PKAutoScan;
class PKPageDocument;

class PKAutoScanHost {
public:
  virtual ~PKAutoScanHost() = default;
  virtual PKScanFlags& GetScanFlags() = 0;
  // "PrefOtherTwainCloseOnScan".
  virtual int GetCloseOnScan() = 0;
  // The story of the scan run: its page count, pages appended at its end,
  // and the page file of a page (made as a new page of the story's page
  // information when it is missing). 0 when the page file cannot be had.
  virtual int GetStoryPageCount() = 0;
  virtual void AppendStoryPages(int count) = 0;
  virtual int GetPageFile(int pageNumber, KxFilePath& path) = 0;
  virtual void RepaintStory() = 0;
  // Starts the scanner with its notify window (1 when enabled); closes it.
  virtual int StartScanner(HWND notify) = 0;
  virtual void CloseScanner() = 0;
  // Runs the nested message loop until *flag is 0.
  virtual void RunWhile(const int32_t* flag) = 0;
  virtual int IsAbortKeyDown() = 0;
  virtual void Alert(uint32_t id, const char* text1, const char* text2) = 0;

  // ---- The scan run ----
  // The story window's story: whether it is an extra-page story, whether its
  // file is read-only (its name out), whether any of its pages is open in a
  // window, the page sides before its first selected page (a spread counts
  // two; -1 when none is selected) and the side of a page (from 1).
  virtual int IsStoryExtraPage() = 0;
  virtual int IsStoryReadOnly(KxString& fileName) = 0;
  virtual int IsAnyStoryPageOpen() = 0;
  virtual int GetSidesBeforeSelection() = 0;
  virtual int IsRightStoryPage(int pageNumber) = 0;
  // The program's interface disabled (1) or enabled again (0).
  virtual void SetModal(int modal) = 0;
  // The continuous-scan dialog over the main window with the page limit; on
  // OK the scan's next page, page kind, import type and page open are set
  // and 1 is answered.
  virtual int RunScanDialog(PKAutoScan& scan, int maxStartPage) = 0;
  // The page (its file made when missing) opened in a new page window and
  // painted; null on failure. ClosePageWindow saves first when asked.
  virtual HWND OpenPageWindow(int pageNumber) = 0;
  virtual void ClosePageWindow(HWND window, int save) = 0;
  // The page document of the opened page window, or null.
  virtual PKPageDocument* GetActivePage() = 0;
};

}  // namespace PKTOOL
