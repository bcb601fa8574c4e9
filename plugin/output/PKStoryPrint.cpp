/*
 * Prints a range of story pages on a printer the user picks. PrintStory owns the device context
 * and the print document, and sends size modes 2, 4 and 5 to PrintStorySheets, which gathers
 * several pages on one sheet, and the other modes to PrintStoryPages, which places and renders
 * each page or spread on its own. Both report 1 when the range is finished and 0 when stopped, and
 * PrintStory ends or aborts the document accordingly. Errors travel as exceptions up to
 * PrintStory, which aborts a started document and deletes the context.
 */
#include "PKStoryPrint.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayerArray.h"
#include "PKOutputProgress.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKPagePrint.h"
#include "PKPageWindowBase.h"
#include "PKPrintHost.h"
#include "PKPrintPlacement.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKWStoryProgressDlg.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPrintDone = 0x800007F7;
constexpr int kBeforePrinting = 2018;
constexpr int kAfterPrinting = 2019;
constexpr int kOnePage = 1515;
constexpr int kTimeLeft = 1516;
constexpr int kTwoPages = 1537;

std::string Format(int id, int a, int b = 0) { return FormatProgramString(id, a, b); }

class StoryProgress : public StoryProgressWindow {
public:
  StoryProgress() : StoryProgressWindow(HWND(pkGetPrintHost()->GetMainWindow())) {}
};

// Time estimate and pause after page number i.
void AfterPage(StoryProgress& progress, uint32_t& elapsed, uint32_t start, int first, int i, int last) {
  PKPrintHost* host = pkGetPrintHost();
  const int sleep = host->GetPrintSleep();
  if (last - i >= 1) {
    // Taken before the pause below, so elapsed holds working time alone; StoryMinutesLeft adds the
    // pause for each remaining page itself.
    elapsed += GetTickCount() - start;
    progress.SetEstimate(Format(kTimeLeft, StoryMinutesLeft(elapsed, first, i, last, sleep)));
    progress.ResetPhase();
  }
  // The pause lies between pages, so none follows the last one.
  if (i < last && sleep >= 1) host->Wait(uint32_t(sleep) * 1000u);
}

// Both print loops return this value when rendering stops. During action playback it throws the
// user abort instead, so that the playback learns of it.
int Stopped() {
  if (pkGetPrintHost()->IsPlayingActions()) kxThrowError(kUserAbortCode);
  return 0;
}

}  // namespace

// Answers 0 for left, 1 for right, 2 for both. A spread is printed whole only from its opening
// side and only if its second number is still in the range. With binding 0, number 4 on side 0
// gives 2 when last is 5 but 0 when last is 4; a range that starts with 5 on side 1 gives 1.
int StoryPagesToPrint(int single, int side, int binding, int number, int last) {
  if (single) return 0;
  const int opening = binding == 1 ? 1 : 0;  // the side a spread is read from
  if (side != opening) return side;
  return number + 1 <= last ? 2 : side;
}

int StoryMinutesLeft(uint32_t elapsedMs, int first, int i, int last, int sleepSeconds) {
  // At least one page counts as done, which keeps the division below from dividing by zero.
  const uint32_t done = uint32_t(std::max(1, i - first + 1));
  const uint64_t average = elapsedMs / done;
  // 60000 ms for 3 pages average 20000; with a pause of 5 seconds and 7 pages to go this is 25000
  // * 7 = 175000 ms, reported as 2 minutes. The 64-bit product keeps long jobs from overflowing,
  // and the result never drops below 1.
  const uint64_t left = (uint64_t(std::max(0, sleepSeconds)) * 1000u + average) * uint64_t(std::max(0, last - i));
  return std::max<int>(1, int(left / 60000u));
}

int PrintStoryPages(PKStoryDocument* story, PRINTDLGA* pd, int first, int last, PKPrintSettings& job) {
  if (!story || !pd) return 0;
  const int binding = story->GetReadingDirection() == 1 ? 1 : 0;
  StoryProgress progress;
  uint32_t elapsed = 0;
  for (int i = first; i <= last; ++i) {
    progress.SetRange(last - first + 1);
    const uint32_t start = GetTickCount();
    progress.SetStatus(kBeforePrinting);
    LoadedStoryPage loaded;
    if (!LoadStoryPage(story, i, loaded)) continue;
    PKPageDocument* page = loaded.page;
    const PKPageInfo& info = *page->GetPageInfo();
    const int single = info.IsSpread() ? 0 : 1;
    const int pages = StoryPagesToPrint(single, story->GetPageSide(i), binding, i, last);
    progress.SetPageLine(pages == 2 ? Format(kTwoPages, i, i + 1) : Format(kOnePage, i));

    // A fresh record for each page, while job stays the unchanged input. Side, size mode and
    // printer fields must be set before ComputePrintPlacement, which reads them from the record.
    PKPrintSettings record;
    record.Kind = 0;
    record.Standalone = 0;
    record.Spread = single ? 0 : 1;
    record.Side = pages;
    record.OutputSize = job.OutputSize;
    record.PrinterWidth = job.PrinterWidth;
    record.PrinterHeight = job.PrinterHeight;
    record.PrinterResolution = job.PrinterResolution;
    record.Details = job.Details;
    record.Separate = 0;
    ComputePrintPlacement(story, page, record, job);
    // The record replaces the output settings the page held before.
    page->SetOutputSettings(record);
    if (!RenderPageForPrint(page, record, pd, progress.Get(), binding == 0 ? 1 : 0)) return Stopped();
    progress.StepPages();
    if (pages == 2) {
      progress.StepPages();
      // Moved on before AfterPage, so the time estimate counts both numbers of the spread.
      ++i;  // the spread's second number is done too
    }
    progress.SetStatus(kAfterPrinting);
    progress.HideNote();
    AfterPage(progress, elapsed, start, first, i, last);
  }
  progress.EndPages();
  pkGetPrintHost()->Wait(1000);
  return 1;
}

// Puts two pages side by side on a sheet (modes 2 and 4) or two rows of two (mode 5). A sheet
// stays in memory across passes until its places are filled or the range ends. Writes the chosen
// rotation into job, which the later drawing and printing calls receive.
int PrintStorySheets(PKStoryDocument* story, PRINTDLGA* pd, int first, int last, PKPrintSettings& job) {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  const int mode = job.OutputSize;
  if (!pool || pool->GetPhysicalMemorySize() == 0 || !story || !pd || (mode != 2 && mode != 4 && mode != 5))
    return 0;
  const PKPageInfo& storyInfo = story->GetPageInfo();
  const double rs = storyInfo.GetBaseResolution();
  const int area = job.Details.OutputArea;
  int crop = 1, bleed = 0;
  int w = 0, h = 0;
  if (mode != 2 && area == 2) {
    crop = 0;
    w = storyInfo.GetPagePixelWidth() / (storyInfo.IsSpread() ? 2 : 1);
    h = storyInfo.GetPagePixelHeight();
  } else {
    // Mode 2 uses the finish size without bleed whatever area was chosen; only modes 4 and 5
    // follow the area.
    bleed = mode != 2 && area == 1 ? 1 : 0;
    const int extra = bleed ? 2 * storyInfo.GetEffectiveBleed().GetAsPixel(rs) : 0;
    w = storyInfo.GetEffectiveFinishWidth().GetAsPixel(rs) + extra;
    h = storyInfo.GetEffectiveFinishHeight().GetAsPixel(rs) + extra;
  }
  const int sheetW = 2 * w, sheetH = mode == 5 ? 2 * h : h;
  int PW = job.PrinterWidth, PH = job.PrinterHeight;
  if (sheetW <= 0 || sheetH <= 0 || PW <= 0 || PH <= 0 || !(rs > 0)) return 0;
  // The paper is turned when one of the two is wider than high and the other is not. For a sheet
  // of 4000 x 3000 on paper of 2000 x 3000, PW and PH become 3000 and 2000.
  if ((sheetW > sheetH) != (PW > PH)) {
    job.Rotate90 = 1;
    std::swap(PW, PH);
  } else {
    job.Rotate90 = 0;
  }
  // The larger ratio makes the whole sheet fit. In that example 4000 / 3000 is 1.33 and 3000 /
  // 2000 is 1.5, so s is 1.5; a story at 300 is then drawn at 200, and the sheet takes 2667 x 2000
  // pixels.
  const double s = std::max(double(sheetW) / PW, double(sheetH) / PH);
  const double printRes = rs / s;
  const double scale = printRes / rs * 100.0;
  PKPrintHost* host = pkGetPrintHost();
  const int depth = job.Details.Color == 2 ? 24 : host->GetPrintLowMemory2() == 1 ? 1 : 8;
  const int binding = story->GetReadingDirection() == 1 ? 1 : 0;

  StoryProgress progress;
  int row = 1;
  KxTArray<KxVOffscreen*> sheets;
  // Frees the sheets on every way out, exceptions included. The loop also calls Clear after each
  // printed sheet, and the empty list makes the next pass create a new one.
  struct SheetsGuard {
    KxTArray<KxVOffscreen*>& list;
    void Clear() {
      for (int k = 0; k < list.GetCount(); ++k) KxVOffscreen::DeleteOffscreen(list[k]);
      list.RemoveAll();
    }
    ~SheetsGuard() { Clear(); }
  } guard{sheets};
  LoadedStoryPage loaded;
  uint32_t elapsed = 0;
  int slot = 0;  // mode 2: the place of the page in its pair
  for (int i = first; i <= last; ++i) {
    progress.SetRange(last - first + 1);
    const uint32_t start = GetTickCount();
    progress.SetPageLine(Format(kOnePage, i));
    progress.SetStatus(kBeforePrinting);
    if (sheets.GetCount() == 0) {
      KxVOffscreen* sheet = KxVOffscreen::CreateOffscreen(depth);
      if (!sheet) kxThrowError(KXERR_OUT_OF_MEMORY);
      // Added before Create, so the guard already owns the sheet if Create throws.
      sheets.Add(sheet);
      sheet->Create(pool, PW, PH, printRes);
      if (depth == 24) sheet->SetClearColor(0x00FFFFFFu);
      row = 1;
      slot = 0;
    }
    if (!LoadStoryPage(story, i, loaded)) {
      guard.Clear();  // the next page starts a new sheet
      continue;
    }
    PKPageDocument* page = loaded.page;
    const PKPageInfo& info = *page->GetPageInfo();
    const int side = story->GetPageSide(i);
    int used1 = 0, used2 = 0;
    KxRect part1, part2;
    info.GetPixelRects(scale, info.IsSpread() ? side : 2, crop, bleed, &used1, &part1, &used2, &part2);
    _PRINT_CALLERRECT e;
    e.leftUsed = used1;
    e.leftSource = part1;
    e.rightUsed = used2;
    e.rightSource = part2;
    // A destination is worked out only when exactly one of the two parts is in use. It has the
    // size of its source, so nothing is scaled again.
    if (used1 != used2) {
      const KxRect& src = used1 ? part1 : part2;
      KxRect& dst = used1 ? e.leftDestination : e.rightDestination;
      const int pw = src.Width(), ph = src.Height();
      int top = (PH - ph) / 2;
      // Mode 2 puts consecutive numbers side by side in reading order; modes 4
      // and 5 put each page on its side of the open book.
      const bool rightHalf = mode == 2 ? (slot == 0) == (binding == 1) : side == 1;
      // Pages meet at the middle of the sheet, leaving spare room at the outer edges: with PW 3000
      // and pages 1300 wide, the left one spans 200 to 1500 and the right one 1500 to 2800.
      const int left = rightHalf ? PW / 2 : PW / 2 - pw;
      // The rows are centred at a quarter and three quarters of the height: with PH 2000 and pages
      // 900 high they start at 50 and 1050.
      if (mode == 5) top = (row == 1 ? PH / 4 : 3 * PH / 4) - ph / 2;
      dst = KxRect(left, top, left + pw, top + ph);
    }
    PKPrintRenderContext context;
    context.settings = &job;
    context.sheets = &sheets;
    context.resolution = printRes;
    context.layers = &page->GetLayers();
    context.page = page;
    context.storyProgress = progress.Get();
    context.side = info.IsSpread() ? side : 0;
    context.callerRects.Add(e);
    context.sheetWidth = PW;
    context.sheetHeight = PH;
    context.pageWidth = info.GetPageWidth().GetAsPixel(printRes);
    context.pageHeight = info.GetPageHeight().GetAsPixel(printRes);
    context.story = story;
    if (RenderPrintSheets(context)) return Stopped();
    progress.SetStatus(kAfterPrinting);
    progress.HideNote();

    // The side a spread ends on in reading order: the right with binding 0, the left with binding
    // 1.
    const bool closing = side == (binding == 1 ? 0 : 1);
    bool full = false;
    if (mode == 2) {
      full = slot == 1;
      slot = 1 - slot;
    } else if (mode == 4) {
      // Filling goes by side, not by count, so a range that begins on the closing side gets a
      // first sheet with one page on it.
      full = closing;
    } else {
      // The sheet is done at the closing page of the second row; the closing page of the first row
      // only moves on to the second.
      full = closing && row == 2;
      if (closing) row = row == 1 ? 2 : 1;
    }
    // The last page also prints a sheet that is only partly filled.
    if (full || i == last) {
      PrintSheetImage(pd, job, sheets, 1);
      guard.Clear();
      row = 1;
    }
    AfterPage(progress, elapsed, start, first, i, last);
    progress.StepPages();
  }
  progress.EndPages();
  host->Wait(1000);
  return 1;
}

int PrintStory(PKStoryDocument* story, PKPrintSettings& settings) {
  if (!story) return 0;
  PKPrintHost* host = pkGetPrintHost();
  // Clears an older error so that the GetLastError calls below do not report it.
  SetLastError(0);
  const int count = std::max(1, story->GetPageCount());
  PRINTDLGA pd{};
  pd.lStructSize = 66;
  pd.nFromPage = 1;
  pd.nToPage = WORD(count);
  pd.nMinPage = 1;
  pd.nMaxPage = WORD(count);
  pd.nCopies = 1;
  if (host->RunPrintDialog(&pd, &story->GetPageInfo()) != 1 || !pd.hDC) {
    if (pd.hDC) DeleteDC(pd.hDC);
    if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
    return 0;
  }
  // From here on this function owns the context, and each path below deletes it exactly once.
  const HDC dc = pd.hDC;
  // The dialog's page numbers count only when the user chose a range; otherwise the whole story is
  // printed.
  const int first = (pd.Flags & PD_PAGENUMS) ? pd.nFromPage : 1;
  const int last = (pd.Flags & PD_PAGENUMS) ? pd.nToPage : count;
  int result = 0;
  try {
    settings.PrinterWidth = GetDeviceCaps(dc, HORZRES);
    settings.PrinterHeight = GetDeviceCaps(dc, VERTRES);
    const int lx = GetDeviceCaps(dc, LOGPIXELSX), ly = GetDeviceCaps(dc, LOGPIXELSY);
    settings.PrinterResolution = lx == ly ? ly : std::min(lx, ly);
    settings.Kind = 0;
    settings.Standalone = 0;
    // The document is the story: the "PDF file" printer names its file after it.
    const KxString name = StoryBaseName(story);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    // doc only points into name, so name has to stay alive until StartDocA has returned.
    doc.lpszDocName = name.GetStr();
    if (StartDocA(dc, &doc) <= 0) {
      const int code = int(GetLastError());
      kxThrowError(code ? code : ERROR_WRITE_FAULT);
    }
    // This inner block begins after StartDocA succeeded, so AbortDoc is called only for a started
    // document. The exception then goes on to the outer handlers, which delete the context.
    try {
      const int mode = settings.OutputSize;
      result = mode == 2 || mode == 4 || mode == 5 ? PrintStorySheets(story, &pd, first, last, settings)
                                                    : PrintStoryPages(story, &pd, first, last, settings);
    } catch (...) {
      AbortDoc(dc);
      throw;
    }
    if (result == 1) {
      if (EndDoc(dc) <= 0) {
        const int code = int(GetLastError());
        kxThrowError(code ? code : ERROR_WRITE_FAULT);
      }
    } else {
      // A stopped job is aborted rather than ended, so it is not completed as a finished document.
      AbortDoc(dc);
    }
  } catch (KxException& e) {
    DeleteDC(dc);
    // A user abort goes on to the caller only during action playback; otherwise it ends here with
    // 0 and no alert.
    if (e.GetErrorCode() == kUserAbortCode && host->IsPlayingActions()) throw;
    if (e.GetErrorCode() != 0 && e.GetErrorCode() != kUserAbortCode) e.doAlert(HWND(host->GetMainWindow()));
    return 0;
  } catch (const std::bad_alloc&) {
    DeleteDC(dc);
    KxAlert alert;
    alert.SetAlertID(KXALERT_FROM_CODE, KXERR_OUT_OF_MEMORY);
    alert.doAlert(HWND(host->GetMainWindow()));
    return 0;
  }
  DeleteDC(dc);
  if (result == 1) {
    KxAlert done;
    done.SetAlertID(kPrintDone, 0);
    done.doAlert(HWND(host->GetMainWindow()));
  }
  return result;
}

}  // namespace PKTOOL
