// Cutting and merging panel frames (bench/RESULTS.md, "Panel frames").
//
// Two pairs, each side doing the same work.
// FrameLineCutMerge: one frame inside a B4 page's margins (600 dpi) divided
// along the page into 4 columns and 5 rows (20 panels, 5 mm gaps), then the
// panels of each row joined in pairs (10 merges); the polygon work alone, the
// frame image is not drawn.
// FrameLineCutMerge_Ref: GEOS doing the same polygon work: every cut takes a
// band one gap wide out of every piece it crosses, each merge is the hull of
// the union of two neighbours.
// FrameLineCutMergeDraw: the same, then the layer's frame image drawn once.
// FrameLineCutMergeDraw_Ref/A1 and /A8: GEOS as above, then cairo strokes the
// ten merged outlines, same line width, into a page-sized A1 or A8 image.
// Before timing both sides must give 20 panels and then 10 merged ones with
// the same areas, and the two frame images the same ink within a tolerance.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_FRAMELINE)

#include <geos_c.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKFrameLineLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRulerLayerMaker.h"
#include "PKRulerObject.h"
#include "PKServices.h"

using namespace PKTOOL;

namespace {

constexpr double kMm = 9600 / 25.4;
constexpr int kColumns = 4, kRows = 5;
const double kLeft = 15 * kMm, kTop = 20 * kMm, kRight = 242 * kMm, kBottom = 344 * kMm;  // B4, 257 x 364 mm

// What a run gave, filled in only for the checks before the timing.
struct Outcome {
  int panels = 0, merged = 0;
  std::vector<double> areas;  // of the merged panels, in square ruler units, sorted
  long ink = 0;               // pixels the frame image holds
  int width = 0, height = 0;  // of the frame image
};

// The page's frame image size; set by the layer's check, used by the reference.
int gImageWidth = 0, gImageHeight = 0;

double ShoelaceArea(const PKRulerObject* p) {
  double twice = 0;
  const int n = p->GetVertexCount();
  for (int i = 0; i < n; ++i) {
    const KxPointD a = p->GetVertex(i), b = p->GetVertex((i + 1) % n);
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

long InkOf(KxVOffscreen* image) {
  long ink = 0;
  KxTArray<RECT> pieces;
  image->GetBlockArea(image->GetRect(), pieces, 1);
  KxVOffscreenAutoLock lock(image, 0);
  for (int k = 0; k < pieces.GetCount(); ++k) {
    const RECT piece = pieces[k];
    if (!image->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        image->MoveCursor(x, y);
        if (image->Get2BitColor() != KxVOffscreen::cbTransmit2Bit) ++ink;
      }
  }
  return ink;
}

// Cuts and merges on the frame-line layer, then (draw) its frame image drawn
// once, as a command does at the end of its edit.
std::pair<int, int> CutAndMerge(PKPageInfo& page, bool draw, Outcome* out = nullptr) {
  static const bool wired = (kxCreateVirtualMemoryInFolder(1, 50, nullptr),
                             pkInstallServices(pkServicesChanged(pkWireRulerLayers)), true);
  (void)wired;
  std::unique_ptr<PKFrameLineLayer> layer(static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, &page)));
  layer->Initialize("frames");
  while (layer->GetObjectCount()) layer->RemoveObject(layer->GetObjectAt(0));
  layer->SetCutGaps(5.0, 5.0);
  const KxPointD frame[4] = {{kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}, {kLeft, kBottom}};
  PKRulerObject* o = layer->AddRulerFromPoints(frame, 4, 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
  PKRulerLayer::SetObjectSelected(o, 1);
  layer->DivideSelectedRulers(kColumns, kRows, 0);
  const int panels = layer->GetObjectCount();
  // Pairs side by side: the two leftmost of a row, then the next two.
  for (int pair = 0; pair < panels / 2; ++pair) {
    layer->ClearRulerSelection();
    PKRulerObject* a = nullptr;
    PKRulerObject* b = nullptr;
    double best = 1e300;
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
      PKRulerObject* p = layer->GetObjectAt(i);
      if (p->GetVertexCount() != 4) continue;
      const KxPointD v = p->GetVertex(0);
      const double key = v.y * 1e6 + v.x;
      if (key < best) best = key, a = p;
    }
    if (!a) break;
    best = 1e300;
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
      PKRulerObject* p = layer->GetObjectAt(i);
      if (p == a || p->GetVertexCount() != 4) continue;
      const KxPointD v = p->GetVertex(0);
      if (std::abs(v.y - a->GetVertex(0).y) > 1) continue;
      if (v.x < best) best = v.x, b = p;
    }
    if (!b) break;
    PKRulerLayer::SetObjectSelected(a, 1);
    PKRulerLayer::SetObjectSelected(b, 1);
    if (!layer->MergeSelectedRulers()) break;
    // A merged panel has 4 vertices too; mark it done by turning it into a 5-point outline.
    PKRulerObject* merged = layer->GetObjectAt(layer->GetObjectCount() - 1);
    merged->AddVertex(merged->GetVertex(0));
  }
  if (draw) layer->RebuildImage();
  if (out) {
    out->panels = panels;
    out->merged = layer->GetObjectCount();
    for (int i = 0; i < layer->GetObjectCount(); ++i) out->areas.push_back(ShoelaceArea(layer->GetObjectAt(i)));
    std::sort(out->areas.begin(), out->areas.end());
    if (KxVOffscreen* image = layer->GetImage(); image && draw) {
      out->ink = InkOf(image);
      out->width = image->GetWidth();
      out->height = image->GetHeight();
    }
  }
  return {panels, layer->GetObjectCount()};
}

GEOSGeometry* Box(GEOSContextHandle_t h, double l, double t, double r, double b) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 5, 2);
  const double xs[5] = {l, r, r, l, l}, ys[5] = {t, t, b, b, t};
  for (int i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(h, s, i, xs[i], ys[i]);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

// Strokes the outer rings of the merged panels with cairo into a new page-sized
// image of the given format, the line as wide as the layer's, no antialiasing
// (the frame image holds no partial pixels either).
long DrawWithCairo(GEOSContextHandle_t h, const std::vector<GEOSGeometry*>& panels, cairo_format_t format,
                   bool countInk) {
  cairo_surface_t* surface = cairo_image_surface_create(format, gImageWidth, gImageHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, KxLength(0.5, KxLength::kUnitMillimeter).GetAsPixel(600.0));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_scale(cr, 1.0 / 16, 1.0 / 16);  // ruler units are 9600 to the inch, the image 600
  for (GEOSGeometry* p : panels) {
    const GEOSCoordSequence* ring = GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, p));
    unsigned int n = 0;
    GEOSCoordSeq_getSize_r(h, ring, &n);
    for (unsigned int i = 0; i + 1 < n; ++i) {
      double x, y;
      GEOSCoordSeq_getXY_r(h, ring, i, &x, &y);
      if (i == 0) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  }
  cairo_identity_matrix(cr);  // the line width is in image pixels
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  long ink = 0;
  if (countInk) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < gImageHeight; ++y) {
      const unsigned char* row = data + size_t(y) * stride;
      if (format == CAIRO_FORMAT_A1) {
        for (int x = 0; x < (gImageWidth + 7) / 8; ++x) ink += __builtin_popcount(row[x]);
      } else {
        for (int x = 0; x < gImageWidth; ++x) ink += row[x] != 0;
      }
    }
  }
  cairo_surface_destroy(surface);
  return ink;
}

// format -1: the polygon work alone.
std::pair<int, int> CutAndMergeGeos(GEOSContextHandle_t h, int format, Outcome* out = nullptr) {
  const double gap = KxLength(5.0, KxLength::kUnitMillimeter).GetAsPixel(9600.0);
  std::vector<GEOSGeometry*> pieces{Box(h, kLeft, kTop, kRight, kBottom)};
  std::vector<GEOSGeometry*> bands;
  const double rowStep = ((kBottom - kTop) - (kRows - 1) * gap) / kRows + gap / 2;
  for (int k = 1; k < kRows; ++k) {
    const double y = kTop + k * rowStep + (k - 1) * gap / 2;
    bands.push_back(Box(h, 0, y - gap / 2, 257 * kMm, y + gap / 2));
  }
  const double colStep = ((kRight - kLeft) - (kColumns - 1) * gap) / kColumns + gap / 2;
  for (int k = 1; k < kColumns; ++k) {
    const double x = kLeft + k * colStep + (k - 1) * gap / 2;
    bands.push_back(Box(h, x - gap / 2, 0, x + gap / 2, 364 * kMm));
  }
  for (GEOSGeometry* band : bands) {
    std::vector<GEOSGeometry*> next;
    for (GEOSGeometry* p : pieces) {
      GEOSGeometry* rest = GEOSDifference_r(h, p, band);
      const int n = GEOSGetNumGeometries_r(h, rest);
      for (int i = 0; i < n; ++i) next.push_back(GEOSGeom_clone_r(h, GEOSGetGeometryN_r(h, rest, i)));
      GEOSGeom_destroy_r(h, rest);
      GEOSGeom_destroy_r(h, p);
    }
    pieces.swap(next);
    GEOSGeom_destroy_r(h, band);
  }
  const int panels = int(pieces.size());
  // Pieces come row by row from the column cuts' order; join neighbours by their position.
  std::vector<GEOSGeometry*> merged;
  std::vector<int> used(pieces.size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (used[i]) continue;
    double ax, ay, bx, by;
    GEOSGeom_getXMin_r(h, pieces[i], &ax);
    GEOSGeom_getYMin_r(h, pieces[i], &ay);
    int partner = -1;
    double best = 1e300;
    for (size_t j = 0; j < pieces.size(); ++j) {
      if (j == i || used[j]) continue;
      GEOSGeom_getXMin_r(h, pieces[j], &bx);
      GEOSGeom_getYMin_r(h, pieces[j], &by);
      if (std::abs(by - ay) > 1 || bx < ax) continue;
      if (bx < best) best = bx, partner = int(j);
    }
    if (partner < 0) continue;
    used[i] = used[partner] = 1;
    GEOSGeometry* u = GEOSUnion_r(h, pieces[i], pieces[partner]);
    merged.push_back(GEOSConvexHull_r(h, u));
    GEOSGeom_destroy_r(h, u);
  }
  if (format >= 0) {
    const long ink = DrawWithCairo(h, merged, cairo_format_t(format), out != nullptr);
    if (out) out->ink = ink;
  }
  if (out) {
    out->panels = panels;
    out->merged = int(merged.size());
    for (GEOSGeometry* p : merged) {
      double area = 0;
      GEOSArea_r(h, p, &area);
      out->areas.push_back(area);
    }
    std::sort(out->areas.begin(), out->areas.end());
  }
  for (GEOSGeometry* p : pieces) GEOSGeom_destroy_r(h, p);
  for (GEOSGeometry* p : merged) GEOSGeom_destroy_r(h, p);
  return {panels, int(merged.size())};
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "frame-line bench: %s\n", what);
  std::abort();
}

void CheckCounts(const Outcome& o, const char* what) {
  if (o.panels != kColumns * kRows || o.merged != kColumns * kRows / 2) {
    std::fprintf(stderr, "%s: %d panels, %d after merging (expected 20, 10)\n", what, o.panels, o.merged);
    std::abort();
  }
}

// The merged panels' areas agree within 0.5 % each.
void CheckAreas(const Outcome& ours, const Outcome& ref) {
  for (size_t i = 0; i < ours.areas.size(); ++i)
    if (std::abs(ours.areas[i] - ref.areas[i]) > 0.005 * ref.areas[i]) {
      std::fprintf(stderr, "panel %zu: area %.0f against GEOS %.0f\n", i, ours.areas[i], ref.areas[i]);
      std::abort();
    }
}

PKPageInfo& Page() {
  // A manuscript page at 600 dpi: a ruler unit is a 16th of its pixels.
  static PKPageInfo page{600, int(257 * kMm / 16), int(364 * kMm / 16)};
  return page;
}

// Both sides' outcomes, worked out once: counts, areas, and the ink of the
// frame image against cairo's A1 and A8 images (within 3 %).
void CheckAll() {
  static const bool done = [] {
    Outcome ours;
    CutAndMerge(Page(), true, &ours);
    CheckCounts(ours, "frame-line layer");
    if (ours.ink <= 0) Fail("the frame image holds no ink");
    gImageWidth = ours.width;
    gImageHeight = ours.height;
    GEOSContextHandle_t h = GEOS_init_r();
    for (int format : {int(CAIRO_FORMAT_A1), int(CAIRO_FORMAT_A8)}) {
      Outcome ref;
      CutAndMergeGeos(h, format, &ref);
      CheckCounts(ref, "GEOS");
      CheckAreas(ours, ref);
      std::fprintf(stderr, "frame image %d x %d: ink %ld, cairo %s %ld\n", gImageWidth, gImageHeight, ours.ink,
                   format == CAIRO_FORMAT_A1 ? "A1" : "A8", ref.ink);
      if (std::abs(ours.ink - ref.ink) > 0.03 * ref.ink) Fail("the frame image's ink differs from cairo's");
    }
    GEOS_finish_r(h);
    return true;
  }();
  (void)done;
}

void FrameLineCutMerge(benchmark::State& state) {
  CheckAll();
  for (auto _ : state) benchmark::DoNotOptimize(CutAndMerge(Page(), false));
}
BENCHMARK(FrameLineCutMerge);

void FrameLineCutMerge_Ref(benchmark::State& state) {
  CheckAll();
  GEOSContextHandle_t h = GEOS_init_r();
  for (auto _ : state) benchmark::DoNotOptimize(CutAndMergeGeos(h, -1));
  GEOS_finish_r(h);
}
BENCHMARK(FrameLineCutMerge_Ref);

void FrameLineCutMergeDraw(benchmark::State& state) {
  CheckAll();
  for (auto _ : state) benchmark::DoNotOptimize(CutAndMerge(Page(), true));
}
BENCHMARK(FrameLineCutMergeDraw);

void FrameLineCutMergeDraw_Ref(benchmark::State& state) {
  CheckAll();
  GEOSContextHandle_t h = GEOS_init_r();
  for (auto _ : state) benchmark::DoNotOptimize(CutAndMergeGeos(h, int(state.range(0))));
  GEOS_finish_r(h);
}
BENCHMARK(FrameLineCutMergeDraw_Ref)->Arg(CAIRO_FORMAT_A1)->Arg(CAIRO_FORMAT_A8);

}  // namespace

#endif
