// Cutting and merging panel frames (bench/RESULTS.md, "Panel frames").
//
// FrameLineCutMerge: one frame inside a B4 page's margins (600 dpi) divided
// along the page into 4 columns and 5 rows (20 panels, 5 mm gaps), then the
// panels of each row joined in pairs (10 merges); each merge draws the frame
// image again, as the layer does after every edit.
// FrameLineCutMerge_Ref: GEOS doing the same polygon work: every cut takes a
// band one gap wide out of every piece it crosses, each merge is the hull of
// the union of two neighbours.
// Before timing both must give 20 panels and then 10 merged ones.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_FRAMELINE)

#include <geos_c.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "KxLength.h"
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

// Cuts and merges on the frame-line layer; answers panels after the cuts and after the merges.
std::pair<int, int> CutAndMerge(PKPageInfo& page) {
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
  // The frame image is drawn once, at the end of the edits, as a command does.
  layer->RebuildImage();
  return {panels, layer->GetObjectCount()};
}

GEOSGeometry* Box(GEOSContextHandle_t h, double l, double t, double r, double b) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 5, 2);
  const double xs[5] = {l, r, r, l, l}, ys[5] = {t, t, b, b, t};
  for (int i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(h, s, i, xs[i], ys[i]);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

std::pair<int, int> CutAndMergeGeos(GEOSContextHandle_t h) {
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
  for (GEOSGeometry* p : pieces) GEOSGeom_destroy_r(h, p);
  for (GEOSGeometry* p : merged) GEOSGeom_destroy_r(h, p);
  return {panels, int(merged.size())};
}

void Check(const std::pair<int, int>& got, const char* what) {
  if (got.first != kColumns * kRows || got.second != kColumns * kRows / 2) {
    std::fprintf(stderr, "%s: %d panels, %d after merging (expected 20, 10)\n", what, got.first, got.second);
    std::abort();
  }
}

void FrameLineCutMerge(benchmark::State& state) {
  // A manuscript page at 600 dpi: a ruler unit is a 16th of its pixels.
  PKPageInfo page{600, int(257 * kMm / 16), int(364 * kMm / 16)};
  Check(CutAndMerge(page), "frame-line layer");
  for (auto _ : state) benchmark::DoNotOptimize(CutAndMerge(page));
}
BENCHMARK(FrameLineCutMerge);

void FrameLineCutMerge_Ref(benchmark::State& state) {
  GEOSContextHandle_t h = GEOS_init_r();
  Check(CutAndMergeGeos(h), "GEOS");
  for (auto _ : state) benchmark::DoNotOptimize(CutAndMergeGeos(h));
  GEOS_finish_r(h);
}
BENCHMARK(FrameLineCutMerge_Ref);

}  // namespace

#endif
