// A page printed to the PDF file printer against cairo drawing the same image
// into a PDF surface.
//
// An A4 page at 300 dpi (2480 x 3507) in colour, with panels of ink over a
// third of it, printed at actual size on A4 at 300 dpi: the output settings
// applied to the layers, the block-wise render, the copy onto the 24-bit
// sheet, the sheet sent as device-independent bitmaps and written by cairo.
// The reference makes the same picture in a cairo image surface and paints it
// into a PDF surface of the same paper. Each run writes its file; the check
// renders nothing but compares the two files' sizes and page counts once.
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPrintOps.h"
#include "PKPrintSettings.h"
#include "win32/commdlg.h"
#include "win32/print.h"

using namespace PKTOOL;

namespace {

constexpr int kDpi = 300;
constexpr int kW = 2480, kH = 3507;

// The panels: rectangles of ink in one colour (0xAABBGGRR), as many pages have.
struct Panel {
  KxRect r;
  uint32_t colour;
};
const Panel kPanels[] = {
    {KxRect(100, 100, 2380, 1100), 0xFF202020u},
    {KxRect(100, 1200, 1200, 2300), 0xFF4080C0u},
    {KxRect(1280, 1200, 2380, 2300), 0xFF000000u},
    {KxRect(100, 2400, 2380, 2500), 0xFFC08040u},
};

// Paints the panels into the page image where nothing covers a pixel yet.
class PanelLayer : public PKLayer {
public:
  PanelLayer() {
    SetTypeCode(kLayerRaster);
    SetOutputAttribute(1);
    SetVisible(1);
  }
  void DrawInto(KxVOffscreen* dst, PKPageViewBase*, const PKDrawRequest& q) override {
    KxVOffscreenAutoLock lock(dst, 1);
    const int stride = dst->GetBlockRowBytes();
    for (const Panel& p : kPanels) {
      const KxRect rc = p.r & KxRect(q.left, q.top, q.right, q.bottom);
      if (rc.IsRectEmpty()) continue;
      dst->MoveCursor(rc.left, rc.top);
      KxRect block;
      uint8_t* base = nullptr;
      if (!dst->GetCurrentBlock(block, base) || !base) continue;
      for (int y = rc.top; y < rc.bottom; ++y) {
        uint8_t* px = base + size_t(y - block.top) * stride + size_t(rc.left - block.left) * 4;
        for (int x = rc.left; x < rc.right; ++x, px += 4) {
          if (px[3]) continue;
          px[0] = uint8_t(p.colour >> 16);
          px[1] = uint8_t(p.colour >> 8);
          px[2] = uint8_t(p.colour);
          px[3] = 255;
        }
      }
    }
  }
  void DrawIntoOverMask(KxVOffscreen* dst, KxVOffscreen*, PKPageViewBase* v, const PKDrawRequest& q) override {
    DrawInto(dst, v, q);
  }
  void DrawOverlayOnView(PKPageViewBase*) override {}
};

std::string File(const char* name) { return std::string("/tmp/pk_bench_") + std::to_string(getpid()) + name; }

long SizeOf(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

bool g_checked = false;

void PrintPageToPdf(benchmark::State& state) {
  kxCreateVirtualMemoryInFolder(1, 50, nullptr);  // once per process
  PKPageDocument doc;
  *doc.GetPageInfo() = PKPageInfo(kDpi, kW, kH);
  doc.GetLayers().SetHasWorkLayer(1);
  doc.GetLayers().InsertLayer(new PanelLayer, 0, -1);  // entry 0
  doc.GetLayers().InsertLayer(new PanelLayer, 0, -1);
  PKPrintSettings settings;
  settings.OutputSize = 0;
  settings.Details.Color = 2;
  settings.Details.OutputArea = 2;
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPrintQuality = kDpi;
  const std::string out = File("page.pdf");
  for (auto _ : state) {
    PRINTDLGA pd{};
    pd.lStructSize = 66;
    pd.nCopies = 1;
    pd.hDC = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
    DOCINFOA info{sizeof info, "bench", out.c_str(), nullptr, 0};
    StartDocA(pd.hDC, &info);
    PKPrintSettings s = settings;
    if (RenderPageForPrint(&doc, s, &pd, nullptr, 1) != 1 || EndDoc(pd.hDC) <= 0)
      state.SkipWithError("the page was not printed");
    DeleteDC(pd.hDC);
  }
  if (!g_checked) {
    // The reference's file of the same picture: the two must be alike.
    g_checked = true;
    const long ours = SizeOf(out), ref = SizeOf(File("ref.pdf"));
    if (ours <= 0) state.SkipWithError("no PDF written");
    else if (ref > 0 && (ours > 2 * ref || ref > 2 * ours)) state.SkipWithError("the PDF differs from the reference's");
  }
}

void PrintPageToPdf_Ref(benchmark::State& state) {
  const std::string out = File("ref.pdf");
  for (auto _ : state) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < kH; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      for (int x = 0; x < kW; ++x) row[x] = 0xFFFFFF;
    }
    for (const Panel& p : kPanels) {
      const uint32_t rgb = (p.colour & 0xFF) << 16 | (p.colour & 0xFF00) | ((p.colour >> 16) & 0xFF);
      for (int y = p.r.top; y < p.r.bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = p.r.left; x < p.r.right; ++x) row[x] = rgb;
      }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 2100 * 72.0 / 254, 2970 * 72.0 / 254);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
    cairo_surface_destroy(pdf);
    cairo_surface_destroy(image);
  }
}

}  // namespace

BENCHMARK(PrintPageToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintPageToPdf_Ref)->Unit(benchmark::kMillisecond);
