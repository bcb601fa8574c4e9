/*
 * Sends one page to a Windows printer. RunPrintJob gets the device context, opens the print
 * document and calls RenderPageForPrint, which takes sheet size and resolution from
 * ComputePrintGeometry, has the page rendered onto new sheet images and passes these to
 * PrintSheetImage and so to the device. Left and right sides normally run as separate passes, the
 * sheets of one freed before the next begins. A result of 1 means printed, 0 not printed; device
 * failures and, while actions play, a user's stop travel as exceptions up to RunPrintJob, which
 * aborts the document and deletes the device context.
 */
#include "PKPagePrint.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKOutputProgress.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKPrintHost.h"
#include "PKPrintPlacement.h"
#include "PKSelectArea.h"
#include "PKOutputSupport.h"
#include "PKWPageProgressDlg.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPaperChanged = 0x8000085A;
constexpr uint32_t kMemoryQuestion = 0xD000081E;
constexpr uint32_t kPrintDone = 0x800007F7;
constexpr int kBeforePrinting = 2018;
constexpr int kAfterPrinting = 2019;
// The walks over a sheet step by this edge because GetCurrentBlock hands out one block at a time.
constexpr int kBlock = KxVOffscreen::kBlockEdge;

// Owns the sheet images of one pass, so they are also freed when rendering or printing throws.
// Whoever replaces an entry must delete the old image, as PrintSheetImage does.
struct SheetList {
  KxTArray<KxVOffscreen*> sheets;
  ~SheetList() { Clear(); }
  void Clear() {
    for (int i = 0; i < sheets.GetCount(); ++i) KxVOffscreen::DeleteOffscreen(sheets[i]);
    sheets.RemoveAll();
  }
};

// A device-independent bitmap header with the sheet's colour table: sheets keep
// ink, so 1-bit entry 1 and 8-bit entries from 128 print black, the rest white
// (8-bit sheets print as two levels split at 128).
struct SheetDib {
  // Info() passes this object off as a BITMAPINFO, so the header must stay first with the colour
  // table directly behind it.
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};

  SheetDib(int width, int height, int depth) {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height marks a top-down bitmap; with a positive one GDI would take the first row
    // as the bottom one.
    header.biHeight = -height;  // rows from the top
    header.biPlanes = 1;
    header.biBitCount = WORD(depth);
    header.biCompression = BI_RGB;
    const RGBQUAD white{255, 255, 255, 0}, black{0, 0, 0, 0};
    if (depth == 1) {
      header.biClrUsed = 2;
      colors[0] = white;
      colors[1] = black;
    } else if (depth == 8) {
      header.biClrUsed = 256;
      for (int i = 0; i < 256; ++i) colors[i] = i < 128 ? white : black;
    }
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// Bytes per bitmap row, rounded up to the 4-byte boundary GDI expects: 100 pixels of 1 bit give
// (100 + 31) / 32 = 4 words, so 16 bytes.
int DibStride(int width, int depth) { return ((width * depth + 31) / 32) * 4; }

// Must run directly after the failed call, before anything else changes the last error. A code of
// 0 becomes ERROR_WRITE_FAULT, since RunPrintJob shows no alert for error 0.
void ThrowPrinterError() {
  const int code = int(GetLastError());
  kxThrowError(code ? code : ERROR_WRITE_FAULT);
}

// The page's width and height in pixels at its base resolution for one side.
void OnePageSize(const PKPageInfo& info, int& w, int& h) {
  // A spread's pixel width covers both sides, so 8000 pixels give 4000 for one.
  w = info.GetPagePixelWidth() / (info.IsSpread() ? 2 : 1);
  h = info.GetPagePixelHeight();
}

// Size of the finished paper at the base resolution. The bleed is added twice per direction, once
// for each edge.
void FinishSize(const PKPageInfo& info, int withBleed, int& w, int& h) {
  const double rp = info.GetBaseResolution();
  const int bleed = withBleed ? 2 * info.GetEffectiveBleed().GetAsPixel(rp) : 0;
  w = info.GetEffectiveFinishWidth().GetAsPixel(rp) + bleed;
  h = info.GetEffectiveFinishHeight().GetAsPixel(rp) + bleed;
}

bool AskYes(uint32_t alertId) { return AskOutputYes(alertId, HWND(pkGetPrintHost()->GetMainWindow())); }

void Tell(uint32_t alertId) { TellOutput(alertId, HWND(pkGetPrintHost()->GetMainWindow())); }

// A stop asked for by the user: quietly 0, or the user abort during playback.
int Stopped() {
  if (pkGetPrintHost()->IsPlayingActions()) kxThrowError(kUserAbortCode);
  return 0;
}

// The page progress dialog, shown only when no story dialog reports.
class PageProgress : public PageProgressWindow {
public:
  explicit PageProgress(bool show) : PageProgressWindow(HWND(pkGetPrintHost()->GetMainWindow()), show) {
    SetText(kBeforePrinting);
    Show();
  }
};

}  // namespace

// Sets W and H to the sheet size to render and R to the resolution that fits the chosen output
// onto it. Returns 0 when nothing can be printed; R may then be unset, so callers must check the
// result first.
int ComputePrintGeometry(PKPrintSettings& s, PKPageDocument* page, HDC printer, int& W, int& H, double& R) {
  if (!page || !printer) return 0;
  W = GetDeviceCaps(printer, HORZRES);
  H = GetDeviceCaps(printer, VERTRES);
  const int lx = GetDeviceCaps(printer, LOGPIXELSX), ly = GetDeviceCaps(printer, LOGPIXELSY);
  // Unequal axes are reduced to the lower one: 600 by 300 counts as 300.
  const double printerRes = lx == ly ? ly : std::min(lx, ly);
  // A page with its own layout was arranged for a certain printable area. If the device now
  // differs, the page takes over the new size, the user is told and this job ends. The comparison
  // has to come before the Rotate90 swap, because the stored size is unrotated.
  if (page->HasOwnPrintSettings() == 1 && (W != s.PrinterWidth || H != s.PrinterHeight)) {
    page->SetPrinterPage(W, H, printerRes);
    Tell(kPaperChanged);
    return 0;
  }
  // The sheet is laid out in the turned orientation; PrintSheetImage later rotates the finished
  // image by 90 degrees for the device.
  if (s.Rotate90 == 1) std::swap(W, H);
  if (W <= 0 || H <= 0 || !(printerRes > 0)) return 0;
  const PKPageInfo& info = *page->GetPageInfo();
  const double rp = info.GetBaseResolution();
  switch (s.OutputSize) {
    case 0:
      R = printerRes;
      break;
    case 1:
    case 2:
    case 4: {
      int w = 0, h = 0;
      if (s.OutputSize == 2) {
        FinishSize(info, 0, w, h);
      } else {
        switch (s.Details.OutputArea) {
          case 2:
            OnePageSize(info, w, h);
            if (s.Kind == 2)
              if (PKLayer* frame = OpenedFrameOf(page)) {
                // The frame's rectangle is in its own resolution and is converted to the page's:
                // 3000 pixels at 300 become 6000 at a base of 600. A frame without a resolution
                // counts as being at the base resolution.
                const KxRect r = frame->GetStoredRect();
                const double own = frame->GetResolution() > 0 ? frame->GetResolution() : rp;
                w = int(r.Width() * rp / own);
                h = int(r.Height() * rp / own);
              }
            break;
          case 1:
            FinishSize(info, 1, w, h);
            break;
          case 3:
            if (PKSelectArea* selection = page->GetSelectArea(); selection && !selection->IsEmpty()) {
              KxRect bounds;
              selection->GetAreaRect(0, &bounds);
              // The selection's bounds are relative to its layer and must become page coordinates
              // before they can be measured against the sheet.
              const KxRect onPage = page->LayerRectToPage(bounds, selection->GetLayer());
              w = onPage.Width();
              h = onPage.Height();
            } else {
              // With no selection, or an empty one, the area falls back to one whole page side.
              OnePageSize(info, w, h);
            }
            break;
          default:
            FinishSize(info, 0, w, h);
            break;
        }
      }
      // Sizes 2 and 4 fit their area into half the sheet's width, size 1 into all of it.
      const int across = s.OutputSize == 1 ? W : W / 2;
      // A page, paper or selection of no size gives no resolution.
      if (w <= 0 || h <= 0 || across <= 0) return 0;
      // The tighter direction decides, so the area fits in both. For 6000 x 8000 pixels at 600 on
      // a 4800 x 6800 sheet the ratios are 1.25 and about 1.18, giving R = 600 / 1.25 = 480.
      R = rp / std::max(double(w) / across, double(h) / H);
      break;
    }
    case 6: {
      // The left page's papers go first; the right page's count only when the left page is off.
      // The first enabled paper then sets the scale for the whole job.
      const PKPrintPlacement* papers = s.LeftPage.Enable == 1 ? s.LeftPaper : s.RightPage.Enable == 1 ? s.RightPaper : nullptr;
      if (!papers) return 0;
      const PKPrintPlacement* paper = nullptr;
      for (int k = 0; k < 4 && !paper; ++k)
        if (papers[k].Enable == 1) paper = &papers[k];
      if (!paper) return 0;
      // Paper sizes are in millimetres: 254 mm at 600 dpi are 6000 pixels. On a sheet 4800 wide
      // that is a ratio of 1.25, and if the height needs no more, R becomes 480.
      const double pw = paper->Width * printerRes / 25.4, ph = paper->Height * printerRes / 25.4;
      const double ratio = std::max(pw / W, ph / H);
      if (!(ratio > 0)) return 0;
      R = printerRes / ratio;
      break;
    }
    default:
      R = rp;
      break;
  }
  return R > 0 ? 1 : 0;
}

// Draws a sheet at the origin of the page already started on the device. It either sends single
// blocks, which needs no extra buffer, or gathers a row of blocks into a full-width band first.
// Edge blocks are cut to the sheet's size in both ways.
void SendSheetToPrinter(HDC printer, KxVOffscreen* sheet, int blockByBlock) {
  if (!sheet) return;
  const int W = sheet->GetWidth(), H = sheet->GetHeight(), depth = sheet->GetBitCount();
  if (depth != 1 && depth != 8 && depth != 24) kxThrowError(KXERR_INVALID_PARAMETER);
  KxVOffscreenAutoLock lock(sheet, 0);
  const int blockStride = sheet->GetBlockRowBytes();
  if (blockByBlock == 1) {
    // Each block with pixels as it is in memory; empty blocks leave the paper white.
    const SheetDib dib(kBlock, kBlock, depth);
    for (int top = 0; top < H; top += kBlock)
      for (int left = 0; left < W; left += kBlock) {
        if (sheet->CheckAreaType(left, top) != KxVOffscreen::AREA_EXIST) continue;
        sheet->MoveCursor(left, top);
        KxRect block;
        uint8_t* bits = nullptr;
        if (!sheet->GetCurrentBlock(block, bits) || !bits) continue;
        const int w = std::min(kBlock, W - left), h = std::min(kBlock, H - top);
        if (!StretchDIBits(printer, left, top, w, h, 0, 0, w, h, bits, dib.Info(), DIB_RGB_COLORS, SRCCOPY))
          ThrowPrinterError();
      }
    return;
  }
  // The whole width, one row of blocks at a time.
  const int stride = DibStride(W, depth);
  // Paper white is 0xFF in colour but 0 in ink sheets. The band is refilled for each row of
  // blocks, so missing blocks print white instead of repeating the row above.
  const uint8_t blank = depth == 24 ? 0xFF : 0x00;
  std::vector<uint8_t> band(size_t(stride) * kBlock);
  for (int top = 0; top < H; top += kBlock) {
    const int rows = std::min(kBlock, H - top);
    std::fill(band.begin(), band.end(), blank);
    for (int left = 0; left < W; left += kBlock) {
      if (sheet->CheckAreaType(left, top) != KxVOffscreen::AREA_EXIST) continue;
      sheet->MoveCursor(left, top);
      KxRect block;
      uint8_t* bits = nullptr;
      if (!sheet->GetCurrentBlock(block, bits) || !bits) continue;
      const int w = std::min(kBlock, W - left);
      const size_t bytes = depth == 1 ? size_t((w + 7) / 8) : size_t(w) * size_t(depth / 8);
      // Blocks start at multiples of 256 pixels, so even at 1 bit they begin on a whole byte: left
      // 512 is byte 64.
      const size_t at = size_t(left) * size_t(depth) / 8;
      for (int y = 0; y < rows; ++y)
        std::copy_n(bits + size_t(y) * blockStride, std::min(bytes, size_t(stride) - at), band.data() + size_t(y) * stride + at);
    }
    const SheetDib dib(W, rows, depth);
    if (!StretchDIBits(printer, 0, top, W, rows, 0, 0, W, rows, band.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY))
      ThrowPrinterError();
  }
}

void PrintSheetImage(PRINTDLGA* pd, const PKPrintSettings& settings, KxTArray<KxVOffscreen*>& sheets, int) {
  if (!pd || !pd->hDC) return;
  // nCopies counts only when there is no hDevMode, and 0 still prints once. Copies are not
  // collated: two copies of two sheets come out as 1, 1, 2, 2.
  const int copies = pd->hDevMode ? 1 : std::max<int>(1, pd->nCopies);
  const int lowMemory = pkGetPrintHost()->GetPrintLowMemory();
  for (int j = 0; j < sheets.GetCount(); ++j) {
    if (settings.Rotate90 == 1) {
      // The turned image is made before the old one is deleted, so on failure the list still holds
      // a valid sheet. Afterwards the caller's list owns the turned one.
      KxVOffscreen* turned = sheets[j]->CreateAndRotate90();
      if (!turned) kxThrowError(KXERR_OUT_OF_MEMORY);
      KxVOffscreen::DeleteOffscreen(sheets[j]);
      sheets.SetAt(j, turned);
    }
    for (int c = 0; c < copies; ++c) {
      if (StartPage(pd->hDC) <= 0) ThrowPrinterError();
      SendSheetToPrinter(pd->hDC, sheets[j], lowMemory);
      if (EndPage(pd->hDC) <= 0) ThrowPrinterError();
    }
  }
}

// Renders and prints the page inside a document the caller has already started, and leaves ending
// or aborting it to the caller. Returns 1 when all passes were sent, 0 when nothing could be
// printed or the user stopped.
int RenderPageForPrint(PKPageDocument* page, PKPrintSettings& settings, PRINTDLGA* pd,
                       PKWStoryProgressDlg* storyProgress, int leftFirst) {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool || pool->GetPhysicalMemorySize() == 0 || !page || !pd || !pd->hDC) return 0;
  int W = 0, H = 0;
  double R = 0;
  if (!ComputePrintGeometry(settings, page, pd->hDC, W, H, R)) return 0;
  const PKPageInfo& info = *page->GetPageInfo();
  const int pageW = info.GetPageWidth().GetAsPixel(R), pageH = info.GetPageHeight().GetAsPixel(R);
  const double scale = R / info.GetBaseResolution() * 100.0;
  const bool colour = settings.Details.Color == 2;
  PKPrintHost* host = pkGetPrintHost();

  // Both sides take two passes, each with its own sheets, except at size 4, where one pass renders
  // both together with side 2.
  const int passes = settings.Side == 2 && settings.OutputSize != 4 ? 2 : 1;
  for (int p = 0; p < passes; ++p) {
    // With leftFirst at 1 the passes run left, right; with any other value right, left.
    const int side = passes == 1 ? settings.Side : (p == 0) == (leftFirst == 1) ? 0 : 1;
    // Estimated bytes of the page image: 10000 x 14000 pixels need 560 MB at 32 bits but 17.5 MB
    // at 1 bit. From the physical memory size upwards the user decides, again in each pass.
    const uint64_t need = uint64_t(pageW) * (colour ? 32 : 1) / 8 * uint64_t(pageH);
    if (need >= pool->GetPhysicalMemorySize() && !AskYes(kMemoryQuestion)) return Stopped();

    SheetList list;
    const int n = settings.Separate == 1 ? std::clamp<int>(settings.SeparateCount, 1, 4) : 1;
    const int depth = colour ? 24 : host->GetPrintLowMemory2() == 1 ? 1 : 8;
    for (int k = 0; k < n; ++k) {
      KxVOffscreen* sheet = KxVOffscreen::CreateOffscreen(depth);
      if (!sheet) kxThrowError(KXERR_OUT_OF_MEMORY);
      // The list takes the sheet before Create runs, so a throw there does not leak it.
      list.sheets.Add(sheet);
      sheet->Create(pool, W, H, R);
      // Blank colour sheets must be white; in ink sheets 0 already means blank paper.
      if (depth == 24) sheet->SetClearColor(0x00FFFFFFu);
    }

    PageProgress dialog(storyProgress == nullptr);
    PKPrintRenderContext context;
    context.settings = &settings;
    context.sheets = &list.sheets;
    context.resolution = R;
    context.layers = &page->GetLayers();
    context.openedFrame = OpenedFrameOf(page);
    context.page = page;
    context.pageProgress = dialog.Get();
    context.storyProgress = storyProgress;
    context.side = side;
    context.sheetWidth = W;
    context.sheetHeight = H;
    context.pageWidth = pageW;
    context.pageHeight = pageH;
    BuildPrintCallerRects(settings, page, W, H, scale, context);
    if (RenderPrintSheets(context)) return Stopped();
    dialog.SetText(kAfterPrinting);
    PrintSheetImage(pd, settings, list.sheets, 1);
    // Frees the sheets before the pause, so their memory is not held while waiting. The pause is
    // set in seconds and runs only between passes.
    list.Clear();
    if (p + 1 < passes && host->GetPrintSleep() > 0) host->Wait(uint32_t(host->GetPrintSleep()) * 1000u);
  }
  return 1;
}

// Runs a whole print job. The device context in chosen passes to this function, which deletes it
// on each return, even without a page, so the caller must not use it afterwards. Returns 1 when
// printed, else 0; a user abort during playback is thrown on.
int RunPrintJob(PKPageDocument* page, int wholePage, PRINTDLGA* chosen) {
  if (!page) {
    if (chosen && chosen->hDC) DeleteDC(chosen->hDC);
    return 0;
  }
  PKPrintHost* host = pkGetPrintHost();
  PKPrintSettings settings;
  page->GetOutputSettings(settings);
  if (wholePage) settings.Details.OutputArea = 2;

  PRINTDLGA pd{};
  pd.lStructSize = 66;
  pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 1;
  pd.nCopies = 1;
  pd.Flags = PD_NOPAGENUMS;
  // Clears an older error code, which ThrowPrinterError could otherwise report as the printer's.
  SetLastError(0);
  if (chosen) pd = *chosen;
  if ((!chosen && host->RunPrintDialog(&pd, page->GetPageInfo()) != 1) || !pd.hDC) {
    if (pd.hDC) DeleteDC(pd.hDC);
    if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
    return 0;
  }
  const HDC dc = pd.hDC;
  int result = 0;
  bool started = false;
  try {
    const int lx = GetDeviceCaps(dc, LOGPIXELSX), ly = GetDeviceCaps(dc, LOGPIXELSY);
    if (page->HasOwnPrintSettings() != 1) {
      // No layout of its own: the page is placed on this printer's paper now.
      settings.PrinterWidth = GetDeviceCaps(dc, HORZRES);
      settings.PrinterHeight = GetDeviceCaps(dc, VERTRES);
      settings.PrinterResolution = lx == ly ? ly : std::min(lx, ly);
      if (settings.OutputSize == 0 || settings.OutputSize == 1 || settings.OutputSize == 3) {
        // The choices are copied first, so the placement can read them unchanged while settings is
        // being filled.
        const PKPrintSettings choices = settings;
        ComputePrintPlacement(*page->GetPageInfo(), *page->GetPageInfo(), settings, choices);
      }
    }
    // The document takes the name the page's export proposes: for a page of a story the
    // story's with the page's number, so the "PDF file" printer names its file after it.
    const KxString title = PageExportBaseName(page);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    // Points into title, which therefore has to live until StartDocA has returned.
    doc.lpszDocName = title.IsEmpty() ? "Page" : title.GetStr();
    if (StartDocA(dc, &doc) <= 0) ThrowPrinterError();
    started = true;
    result = RenderPageForPrint(page, settings, &pd, nullptr, 1);
    // Cleared before EndDoc, so that a failing EndDoc does not lead to AbortDoc in the handlers.
    started = false;
    if (result == 1) {
      if (EndDoc(dc) <= 0) ThrowPrinterError();
    } else {
      AbortDoc(dc);
    }
  } catch (KxException& e) {
    if (started) AbortDoc(dc);
    DeleteDC(dc);
    // Only the user abort goes on to the caller, to stop the playback. Other errors end here with
    // an alert and result 0, after the device context is released.
    if (e.GetErrorCode() == kUserAbortCode) throw;
    if (e.GetErrorCode() != 0) e.doAlert(HWND(host->GetMainWindow()));
    return 0;
  } catch (const std::bad_alloc&) {
    if (started) AbortDoc(dc);
    DeleteDC(dc);
    KxAlert alert;
    alert.SetAlertID(0xFFFFFFFFu, KXERR_OUT_OF_MEMORY);
    alert.doAlert(HWND(host->GetMainWindow()));
    return 0;
  }
  DeleteDC(dc);
  if (result == 1) Tell(kPrintDone);
  return result;
}

}  // namespace PKTOOL
