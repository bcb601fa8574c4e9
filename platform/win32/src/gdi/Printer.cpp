// Printer device contexts over cairo's PDF surface. Each document is one PDF
// file, one PDF page per printed page, at the paper size of the device mode.
// Like a raster printer's driver, a page is composed in a raster of device
// pixels (at the printer's resolution) from the bitmaps sent to it and goes
// into the PDF as one image when the page ends, so a bitmap sent 1:1 lands on
// the paper pixel for pixel, and a rasteriser at that resolution gives back
// every pixel (no seams or resampling between the pieces). The "PDF file" printer keeps the file; a CUPS
// queue gets it at EndDoc (libcups loaded on first use) and the file is
// removed. A document's file is written under a temporary name beside its
// target and takes the target's name only when complete. The document's name
// and output file come in the ANSI code page, like every name of the program;
// cairo, CUPS and the kernel get them in UTF-8.
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DibFormat.h"
#include "PkLibraryOnFirstUse.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"
#include "win32/kernel.h"
#include "win32/print.h"
#include "win32/shell.h"

namespace pk::gdi {

namespace {

struct PaperSize {
  short code;
  int width, height;  // tenths of a millimetre, portrait
};
constexpr PaperSize kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_A3, 2970, 4200}, {DMPAPER_A4, 2100, 2970},
    {DMPAPER_B4, 2570, 3640},     {DMPAPER_B5, 1820, 2570},
};

// libcups, opened when a queue is first asked for.
struct CupsLibrary {
  int (*getDests)(cups_dest_t**) = nullptr;
  void (*freeDests)(int, cups_dest_t*) = nullptr;
  int (*printFile)(const char*, const char*, const char*, int, cups_option_t*) = nullptr;
  const char* (*lastErrorString)() = nullptr;

  static const CupsLibrary* Get() {
    static const CupsLibrary* loaded = [] () -> const CupsLibrary* {
      const PkLibraryOnFirstUse lib(PK_CUPS_SONAME, "Printing", "only the PDF file printer can be used");
      if (!lib.Opened()) return nullptr;
      static CupsLibrary c;
      const bool all = lib.Take("cupsGetDests", c.getDests) && lib.Take("cupsFreeDests", c.freeDests) &&
                       lib.Take("cupsPrintFile", c.printFile) && lib.Take("cupsLastErrorString", c.lastErrorString);
      return all ? &c : nullptr;
    }();
    return loaded;
  }
};

std::vector<std::string> CupsQueues() {
  std::vector<std::string> names;
  // No scheduler configured: do not make libcups look for one on the network.
  if (access("/run/cups/cups.sock", F_OK) != 0 && access("/var/run/cups/cups.sock", F_OK) != 0 &&
      !std::getenv("CUPS_SERVER"))
    return names;
  const CupsLibrary* cups = CupsLibrary::Get();
  if (!cups) return names;
  cups_dest_t* dests = nullptr;
  const int n = cups->getDests(&dests);
  for (int i = 0; i < n; ++i)
    if (dests[i].name && !dests[i].instance) names.push_back(dests[i].name);
  cups->freeDests(n, dests);
  return names;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

struct PrinterState {
  std::string device;
  bool queue = false;  // a CUPS queue
  int width = 0, height = 0;  // device pixels of the paper
  int dpiX = 300, dpiY = 300;
  int widthMm10 = 0, heightMm10 = 0;
  int copies = 1;  // the driver makes the copies: each page is repeated
  // The document under way, and the raster of the page under way (made when
  // something is first drawn on it).
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;  // on the PDF surface
  cairo_surface_t* raster = nullptr;
  // The rasters of the pages ended: the PDF surface refers to them until it is
  // finished, and a raster freed earlier would first be copied for it.
  std::vector<cairo_surface_t*> pagesDone;
  std::string target, temporary, title;  // target and title in the ANSI code page; temporary for the kernel
  bool inPage = false;
  // What the last document became.
  std::string lastFile;
  int lastJob = 0;

  ~PrinterState() { Drop(); }

  double PointsX(double px) const { return px * 72.0 / dpiX; }
  double PointsY(double px) const { return px * 72.0 / dpiY; }
  // The PDF page: the device's whole pixels of the paper, so that a rasteriser
  // at the printer's resolution puts each sent pixel on one of its own (the
  // paper's last fraction of a pixel, under a tenth of a millimetre, is left out).
  double PaperWidthPt() const { return PointsX(width); }
  double PaperHeightPt() const { return PointsY(height); }

  void DropRaster() {
    if (raster) cairo_surface_destroy(raster);
    raster = nullptr;
  }
  // The page's raster stays with the document until the document is done.
  void KeepRaster() {
    if (raster) pagesDone.push_back(raster);
    raster = nullptr;
  }
  // Only once the PDF surface is finished and gone.
  void DropPagesDone() {
    for (cairo_surface_t* done : pagesDone) cairo_surface_destroy(done);
    pagesDone.clear();
  }

  // The page's raster, white until drawn on; null when memory runs out.
  cairo_surface_t* Raster() {
    if (raster) return raster;
    raster = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(raster) != CAIRO_STATUS_SUCCESS) {
      DropRaster();
      return nullptr;
    }
    cairo_surface_flush(raster);
    std::memset(cairo_image_surface_get_data(raster), 0xFF,
                size_t(cairo_image_surface_get_stride(raster)) * size_t(height));
    cairo_surface_mark_dirty(raster);
    return raster;
  }

  void Drop() {
    DropRaster();
    if (cr) cairo_destroy(cr);
    if (surface) {
      cairo_surface_finish(surface);
      cairo_surface_destroy(surface);
    }
    cr = nullptr;
    surface = nullptr;
    DropPagesDone();
    if (!temporary.empty()) unlink(temporary.c_str());
    temporary.clear();
    inPage = false;
  }
};

int printerDeviceCaps(const PrinterState& p, int index) {
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return p.widthMm10 / 10;
    case VERTSIZE: return p.heightMm10 / 10;
    case HORZRES:
    case PHYSICALWIDTH: return p.width;
    case VERTRES:
    case PHYSICALHEIGHT: return p.height;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case LOGPIXELSX: return p.dpiX;
    case LOGPIXELSY: return p.dpiY;
    case RASTERCAPS: return RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHDIB;
    case COLORRES: return 24;
    case NUMCOLORS: return -1;
  }
  return 0;
}

namespace {

// One row of a device-independent bitmap as xRGB words.
void ConvertRow(const DibFormat& f, const void* bits, const uint32_t* palette, int height, int r, int left, int count,
                uint32_t* o) {
  const uint8_t* in = static_cast<const uint8_t*>(bits) + size_t(f.bottomUp ? height - 1 - r : r) * size_t(f.stride);
  switch (f.bpp) {
    case 1:
      for (int i = 0; i < count; ++i) {
        const int c = left + i;
        o[i] = palette[(in[c >> 3] >> (7 - (c & 7))) & 1];
      }
      break;
    case 4:
      for (int i = 0; i < count; ++i) {
        const int c = left + i;
        o[i] = palette[(in[c >> 1] >> ((c & 1) ? 0 : 4)) & 15];
      }
      break;
    case 8:
      for (int i = 0; i < count; ++i) o[i] = palette[in[left + i]];
      break;
    case 24:
      for (int i = 0; i < count; ++i) {
        const uint8_t* q = in + size_t(left + i) * 3;
        o[i] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
      }
      break;
    case 32:
      for (int i = 0; i < count; ++i) o[i] = reinterpret_cast<const uint32_t*>(in)[left + i] & 0xFFFFFFu;
      break;
    default: {
      Surface view = viewOf(f, bits);
      for (int i = 0; i < count; ++i) {
        const COLORREF c = view.toColor(view.getRaw(left + i, r));
        o[i] = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
      }
      break;
    }
  }
}

}  // namespace

int printerStretchDIBits(PrinterState& p, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                         const void* bits, const BITMAPINFO* info) {
  DibFormat f;
  if (!p.cr || !p.inPage || !parseDib(info, f) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
  const int height = std::abs(f.height);
  // The source rectangle inside the bitmap; a bottom-up bitmap counts sy from its bottom row.
  const int syTop = f.bottomUp ? height - (sy + sh) : sy;  // the source's top row, counted from the top
  const int left = std::max(0, sx), right = std::min(f.width, sx + sw);
  const int top = std::max(0, syTop), bottom = std::min(height, syTop + sh);
  if (left >= right || top >= bottom) return 0;
  cairo_surface_t* raster = p.Raster();
  if (!raster) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), 0;
  uint32_t palette[256] = {};
  for (int i = 0; i < f.colors && i < 256; ++i)
    palette[i] = uint32_t(f.table[i].rgbRed) << 16 | uint32_t(f.table[i].rgbGreen) << 8 | f.table[i].rgbBlue;
  const int cw = right - left, ch = bottom - top;
  cairo_surface_flush(raster);
  uint8_t* page = cairo_image_surface_get_data(raster);
  const int pageStride = cairo_image_surface_get_stride(raster);
  if (w == sw && h == sh) {
    // 1:1, the common case: the rows go straight into the page, cut to it.
    const int dx = x + (left - sx), dy = y + (top - syTop);
    const int from = std::max(0, -dx), to = std::min(cw, p.width - dx);
    for (int row = std::max(0, -dy); row < ch && dy + row < p.height; ++row)
      if (from < to)
        ConvertRow(f, bits, palette, height, top + row, left + from, to - from,
                   reinterpret_cast<uint32_t*>(page + size_t(dy + row) * size_t(pageStride)) + dx + from);
    cairo_surface_mark_dirty(raster);
    return ch;
  }
  // Stretched: through an image of the part sent, without smoothing.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cw, ch);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return SetLastError(ERROR_NOT_ENOUGH_MEMORY), 0;
  }
  cairo_surface_flush(image);
  uint8_t* out = cairo_image_surface_get_data(image);
  const int outStride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < ch; ++row)
    ConvertRow(f, bits, palette, height, top + row, left, cw,
               reinterpret_cast<uint32_t*>(out + size_t(row) * size_t(outStride)));
  cairo_surface_mark_dirty(image);
  cairo_surface_mark_dirty(raster);
  cairo_t* cr = cairo_create(raster);
  cairo_translate(cr, x, y);
  cairo_scale(cr, double(w) / sw, double(h) / sh);
  cairo_translate(cr, left - sx, top - syTop);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
  return ch;
}

}  // namespace pk::gdi

using pk::gdi::PrinterState;

namespace {

PrinterState* printerOf(HDC hdc) {
  pk::gdi::DC* dc = pk::gdi::findDC(hdc);
  return dc ? dc->printer.get() : nullptr;
}

}  // namespace

std::vector<std::string> pkListPrinters() {
  std::vector<std::string> names{PK_PDF_PRINTER};
  for (const std::string& q : pk::gdi::CupsQueues())
    if (q != PK_PDF_PRINTER) names.push_back(q);
  return names;
}

std::string pkDefaultPrintFile(const char* documentName) {
  if (const char* fixed = std::getenv("PK_PRINT_FILE"); fixed && *fixed) return pkPathFromKernel(fixed);
  char folder[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, folder) != S_OK || !folder[0]) {
    const char* home = std::getenv("HOME");
    std::snprintf(folder, sizeof folder, "%s", home && *home ? home : "/tmp");
  }
  std::string stem = documentName && *documentName ? documentName : "Print";
  for (char& c : stem)
    if (c == '/') c = '_';
  std::string path = std::string(folder) + "/" + stem + ".pdf";
  for (int n = 2; access(pkPathToKernel(path.c_str()).c_str(), F_OK) == 0 && n < 10000; ++n)
    path = std::string(folder) + "/" + stem + " (" + std::to_string(n) + ").pdf";
  return path;
}

HDC CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const DEVMODEA* dm) {
  if (!device || !*device || std::strcmp(device, "DISPLAY") == 0) return pkCreateScreenDC();
  const bool pdf = std::strcmp(device, PK_PDF_PRINTER) == 0;
  if (!pdf) {
    const std::vector<std::string> queues = pk::gdi::CupsQueues();
    if (std::find(queues.begin(), queues.end(), device) == queues.end()) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
  }
  auto state = std::make_shared<PrinterState>();
  state->device = device;
  state->queue = !pdf;
  int w10 = 2100, h10 = 2970;
  bool landscape = false;
  if (dm) {
    for (const pk::gdi::PaperSize& p : pk::gdi::kPapers)
      if (p.code == dm->dmPaperSize) w10 = p.width, h10 = p.height;
    if (dm->dmPaperWidth > 0 && dm->dmPaperLength > 0 && (dm->dmFields & DM_PAPERWIDTH) && (dm->dmFields & DM_PAPERLENGTH))
      w10 = dm->dmPaperWidth, h10 = dm->dmPaperLength;
    landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    if (dm->dmPrintQuality > 0) state->dpiX = state->dpiY = dm->dmPrintQuality;
    if (dm->dmYResolution > 0) state->dpiY = dm->dmYResolution;
    if ((dm->dmFields & DM_COPIES) && dm->dmCopies > 1) state->copies = std::min<int>(dm->dmCopies, 999);
  }
  state->dpiX = std::clamp(state->dpiX, 36, 4800);
  state->dpiY = std::clamp(state->dpiY, 36, 4800);
  if (landscape) std::swap(w10, h10);
  state->widthMm10 = w10;
  state->heightMm10 = h10;
  state->width = int(w10 * state->dpiX / 254.0);
  state->height = int(h10 * state->dpiY / 254.0);
  HDC hdc = CreateCompatibleDC(nullptr);
  if (pk::gdi::DC* dc = pk::gdi::findDC(hdc)) dc->printer = std::move(state);
  return hdc;
}

int StartDocA(HDC hdc, const DOCINFOA* info) {
  PrinterState* p = printerOf(hdc);
  if (!p) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  if (p->cr) return SetLastError(ERROR_BUSY), SP_ERROR;
  p->lastFile.clear();
  p->lastJob = 0;
  p->title = info && info->lpszDocName ? info->lpszDocName : "";
  const char* output = info && info->lpszOutput && *info->lpszOutput ? info->lpszOutput : nullptr;
  if (p->queue && !output) {
    // The queue's copy goes through a private temporary file.
    char name[] = "/tmp/pkprintXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return SetLastError(ERROR_ACCESS_DENIED), SP_ERROR;
    close(fd);
    p->target.clear();
    p->temporary = name;
  } else {
    p->target = output ? output : pkDefaultPrintFile(p->title.c_str());
    std::string name = pk::gdi::DirectoryOf(pkPathToKernel(p->target.c_str())) + "/.pkprintXXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return SetLastError(ERROR_PATH_NOT_FOUND), SP_ERROR;
    close(fd);
    p->temporary = name;
  }
  p->surface = cairo_pdf_surface_create(p->temporary.c_str(), p->PaperWidthPt(), p->PaperHeightPt());
  if (cairo_surface_status(p->surface) != CAIRO_STATUS_SUCCESS) {
    p->Drop();
    return SetLastError(ERROR_WRITE_FAULT), SP_ERROR;
  }
  // cairo takes UTF-8 only: a title in another encoding puts the whole document in error.
  if (!p->title.empty())
    cairo_pdf_surface_set_metadata(p->surface, CAIRO_PDF_METADATA_TITLE, pkAnsiToUtf8(p->title).c_str());
  p->cr = cairo_create(p->surface);
  static int jobs = 0;
  return ++jobs;
}

int StartPage(HDC hdc) {
  PrinterState* p = printerOf(hdc);
  if (!p || !p->cr || p->inPage) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  cairo_pdf_surface_set_size(p->surface, p->PaperWidthPt(), p->PaperHeightPt());
  p->DropRaster();
  p->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  PrinterState* p = printerOf(hdc);
  if (!p || !p->cr || !p->inPage) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  // The page's raster as one image, once per copy; a page nothing was drawn
  // on stays blank paper.
  for (int c = 0; c < p->copies; ++c) {
    if (c > 0) cairo_pdf_surface_set_size(p->surface, p->PaperWidthPt(), p->PaperHeightPt());
    if (p->raster) {
      cairo_save(p->cr);
      cairo_scale(p->cr, 72.0 / p->dpiX, 72.0 / p->dpiY);
      cairo_set_source_surface(p->cr, p->raster, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(p->cr), CAIRO_FILTER_NEAREST);
      cairo_paint(p->cr);
      cairo_restore(p->cr);
    }
    cairo_show_page(p->cr);
  }
  p->KeepRaster();
  p->inPage = false;
  if (cairo_status(p->cr) != CAIRO_STATUS_SUCCESS) return SetLastError(ERROR_WRITE_FAULT), SP_ERROR;
  return 1;
}

int EndDoc(HDC hdc) {
  PrinterState* p = printerOf(hdc);
  if (!p || !p->cr) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
  if (p->inPage) EndPage(hdc);
  p->inPage = false;
  cairo_destroy(p->cr);
  p->cr = nullptr;
  cairo_surface_finish(p->surface);
  const cairo_status_t status = cairo_surface_status(p->surface);
  cairo_surface_destroy(p->surface);
  p->surface = nullptr;
  p->DropPagesDone();
  if (status != CAIRO_STATUS_SUCCESS) {
    p->Drop();
    return SetLastError(ERROR_WRITE_FAULT), SP_ERROR;
  }
  if (!p->target.empty()) {
    if (rename(p->temporary.c_str(), pkPathToKernel(p->target.c_str()).c_str()) != 0) {
      p->Drop();
      return SetLastError(ERROR_ACCESS_DENIED), SP_ERROR;
    }
    p->temporary.clear();
    p->lastFile = p->target;
    return 1;
  }
  const pk::gdi::CupsLibrary* cups = pk::gdi::CupsLibrary::Get();
  const std::string jobName = p->title.empty() ? "Print" : pkAnsiToUtf8(p->title);
  const int job = cups ? cups->printFile(p->device.c_str(), p->temporary.c_str(), jobName.c_str(), 0, nullptr) : 0;
  p->Drop();  // the queue has its own copy now
  if (job <= 0) return SetLastError(ERROR_INVALID_PRINTER_NAME), SP_ERROR;
  p->lastJob = job;
  return 1;
}

int AbortDoc(HDC hdc) {
  PrinterState* p = printerOf(hdc);
  if (!p || !p->cr) return SP_ERROR;
  // A finished surface writes its bytes; they go nowhere and the file is removed.
  p->DropRaster();
  cairo_destroy(p->cr);
  p->cr = nullptr;
  cairo_surface_destroy(p->surface);
  p->surface = nullptr;
  p->Drop();
  return 1;
}

std::string pkLastPrintFile(HDC hdc) {
  PrinterState* p = printerOf(hdc);
  return p ? p->lastFile : std::string();
}

int pkLastPrintJob(HDC hdc) {
  PrinterState* p = printerOf(hdc);
  return p ? p->lastJob : 0;
}
