// What the automatic scan asks of the program around it: the story it fills,
// the scanner, the nested message loop, alerts and the abort key.
#pragma once

#include <cstdint>

#include "PKTwainHost.h"
#include "win32/base.h"

class KxFilePath;

namespace PKTOOL {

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
};

}  // namespace PKTOOL
