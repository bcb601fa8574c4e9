// The 10-layer B4 600-dpi page of the page benchmarks (BenchPage.h) printed to the PDF file
// printer at actual size on B4 at 600 dpi, against pixman compositing the same layers into a
// fresh page image and cairo painting that image into a PDF surface of the same paper. Each
// run writes its file; the two files' sizes are compared once (within a factor of two).
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

#include "BenchPixmanPage.h"
#include "PKPrintOps.h"
#include "PKPrintSettings.h"
#include "win32/commdlg.h"
#include "win32/print.h"

namespace {

using namespace benchpage;

std::string File(const char* name) { return std::string("/tmp/pk_bench_") + std::to_string(getpid()) + name; }

long SizeOf(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

void PrintB4PageToPdf(benchmark::State& state) {
  PKPageDocument doc;
  FillPageDocument(doc);
  PKPrintSettings settings;
  settings.OutputSize = 0;
  settings.Details.Color = 2;
  settings.Details.OutputArea = 2;
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
  dm.dmPaperSize = DMPAPER_B4;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPrintQuality = 600;
  const std::string out = File("b4.pdf");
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
  const long ours = SizeOf(out), ref = SizeOf(File("b4ref.pdf"));
  if (ours <= 0) state.SkipWithError("no PDF written");
  else if (ref > 0 && (ours > 2 * ref || ref > 2 * ours)) state.SkipWithError("the PDF differs from the reference's");
  state.counters["bytes"] = double(ours);
}
BENCHMARK(PrintB4PageToPdf)->Unit(benchmark::kMillisecond);

void PrintB4PageToPdf_Ref(benchmark::State& state) {
  const std::string out = File("b4ref.pdf");
  for (pixman_image_t* m : Layers().images) {
    pixman_image_set_transform(m, nullptr);
    pixman_image_set_filter(m, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  for (auto _ : state) {
    // A fresh page image each print, as the print makes its own.
    std::vector<uint32_t> bits(size_t(kW) * kH, 0xFFFFFFFFu);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, bits.data(), kW * 4);
    CompositeLayers(dst, [](int k, int* x, int* y, int* w, int* h, int* sx, int* sy) {
      const KxRect a = AreaOf(k);
      *x = *sx = a.left, *y = *sy = a.top, *w = a.Width(), *h = a.Height();
      return true;
    });
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bits.data()),
                                                                 CAIRO_FORMAT_RGB24, kW, kH, kW * 4);
    cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 2570 * 72.0 / 254, 3640 * 72.0 / 254);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / 600, 72.0 / 600);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) state.SkipWithError("cairo failed");
    cairo_surface_destroy(pdf);
    cairo_surface_destroy(image);
    pixman_image_unref(dst);
  }
}
BENCHMARK(PrintB4PageToPdf_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
