// Pen strokes along a curve ruler (bench/RESULTS.md, "Strokes along a ruler").
//
// RulerStrokeCurve: a 2,000-sample pressure stroke drawn by the brush stroke
// with a round 1 mm pen into a 600-dpi 8-bit layer image while the view's
// ruler snapping is on: the pen goes down near a curve ruler (a quadratic
// B-spline of nine control points across the image) and every sample is
// carried onto the ruler's outline before it is stamped.
// RulerStrokeCurve_Ref: the same samples drawn freehand (snapping off), the
// same pen, the same image.
//
// Before the timing both strokes are drawn once: every point the guided
// stroke stamps must lie on the ruler's curve (within 1.5 pixels), while the
// freehand stroke's points keep the samples' wobble off it; and both must ink
// about as many pixels.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_RULER_STROKE)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchStroke.h"
#include "KxVOffscreenAutoLock.h"
#include "PKRulerGeometry.h"
#include "PKRulerGuideSource.h"
#include "PKRulerObject.h"

using namespace PKTOOL;
using namespace benchstroke;

namespace {

constexpr int kSamples = 2000;
constexpr double kUnits = 9600.0 / kRes;  // ruler units per page pixel

// The ruler: nine control points swinging up and down across the image.
std::unique_ptr<PKRulerObject> MakeRuler() {
  std::unique_ptr<PKRulerObject> ruler(CreateRulerObject(kRulerCurve));
  for (int i = 0; i < 9; ++i) ruler->AddVertex(KxPointD((200 + i * 500) * kUnits, (i % 2 ? 600 : 1800) * kUnits));
  ruler->SetClosed(0);
  return ruler;
}

// The ruler's curve (its spans' quadratic B-splines) at 17,500 points (page pixels), to measure distances from.
std::vector<KxPointD> CurvePoints(const PKRulerObject& ruler) {
  std::vector<KxPointD> out;
  const int spans = ruler.GetVertexCount() - 2;
  for (int s = 0; s < spans; ++s) {
    KxPointD c[3];
    ruler.GetSpan(c, s);
    for (int k = 0; k < 2500; ++k) {
      const KxPointD q = EvaluateQuadraticBSpline(c, k / 2500.0);
      out.push_back(KxPointD(q.x / kUnits, q.y / kUnits));
    }
  }
  return out;
}

double DistanceToCurve(const std::vector<KxPointD>& curve, const KxPointD& p) {
  double best = 1e18;
  for (size_t i = 1; i < curve.size(); ++i) {
    const KxPointD& a = curve[i - 1];
    const KxPointD& b = curve[i];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + dx * t - p.x, a.y + dy * t - p.y));
  }
  return best;
}

struct Sample {
  int x, y;
  float pressure;
};

// The pen follows the ruler's curve by hand: 2,000 samples along it, up to
// four pixels off across it, the pressure swelling and fading.
const std::vector<Sample>& Stroke() {
  static const std::vector<Sample> samples = [] {
    const std::vector<KxPointD> curve = CurvePoints(*MakeRuler());
    std::vector<Sample> s;
    for (int i = 0; i < kSamples; ++i) {
      const double t = double(i) / (kSamples - 1);
      const KxPointD& c = curve[size_t(t * (curve.size() - 1))];
      const double wobble = 4 * std::sin(t * 97);
      s.push_back({int(std::lround(c.x)), int(std::lround(c.y + wobble)),
                   float(0.15 + 0.85 * std::sin(t * 3.14159265))});
    }
    return s;
  }();
  return samples;
}

// The view's answers: snapping to rulers on or off, the one ruler near every place.
struct Source : PKRulerGuideSource {
  const PKRulerObject* ruler = nullptr;
  int snap = 1;
  int IsSnapOn() const override { return snap; }
  int SnapsToRulers() const override { return snap; }
  int SnapsToGuides() const override { return 0; }
  int SnapsToGrid() const override { return 0; }
  double GetPageResolution() const override { return kRes; }
  double GetZoomScale() const override { return 1.0; }
  void GetRulersNear(const KxRect&, std::vector<const PKRulerObject*>& out) const override {
    out.assign(1, ruler);
  }
  void GetSnapLines(const KxRect&, std::vector<PKSnapLine>& out) const override { out.clear(); }
  int IsSpecialRulerActive(int) const override { return 0; }
  void GetSpecialRulers(int, std::vector<const PKRulerObject*>& out) const override { out.clear(); }
};

int64_t Inked(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(0, 0);
  const uint32_t empty = image->Get8BitColor();
  int64_t n = 0;
  for (int y = 0; y < kH; ++y) {
    image->MoveCursor(0, y);
    for (int x = 0; x < kW; ++x, image->NextCursorX()) n += image->Get8BitColor() != empty;
  }
  return n;
}

// Once per process: the guided stroke keeps to the ruler, the freehand one
// to the samples, and both ink a stroke of about the same size.
bool StrokesAsMeant() {
  static const bool ok = [] {
    MakePool();
    const std::unique_ptr<PKRulerObject> ruler = MakeRuler();
    const std::vector<KxPointD> curve = CurvePoints(*ruler);
    double worst[2] = {0, 0};
    int64_t inked[2] = {0, 0};
    size_t count[2] = {0, 0};
    for (int guided = 0; guided < 2; ++guided) {
      KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
      image->Create(kxGetVirtualMemory(), kW, kH, kRes);
      std::vector<KxPoint> stamped;
      ImageCanvas canvas;
      canvas.image = image;
      canvas.points = &stamped;
      Source source;
      source.ruler = ruler.get();
      source.snap = guided;
      PKBrushStroke stroke(&canvas);
      stroke.Guide().SetSource(&source);
      DrawStroke(stroke, RoundPen(1.0), Stroke());
      for (const KxPoint& p : stamped) worst[guided] = std::max(worst[guided], DistanceToCurve(curve, KxPointD(p.x, p.y)));
      count[guided] = stamped.size();
      inked[guided] = Inked(image);
      KxVOffscreen::DeleteOffscreen(image);
    }
    // Stamped points are the ruler's points truncated to whole page pixels:
    // on the curve means within a pixel in x and in y.
    const bool ok = count[1] > 0 && worst[1] <= 1.5 && worst[0] >= 2.5 && inked[0] > 0 &&
                    std::abs(double(inked[1] - inked[0])) <= 0.1 * double(inked[0]);
    if (!ok)
      std::fprintf(stderr,
                   "guided: %zu points, %.2f px off the ruler at worst, %lld pixels inked; freehand: %zu points, "
                   "%.2f px, %lld pixels\n",
                   count[1], worst[1], (long long)inked[1], count[0], worst[0], (long long)inked[0]);
    return ok;
  }();
  return ok;
}

void Run(benchmark::State& state, int guided) {
  if (!StrokesAsMeant()) return state.SkipWithError("the guided stroke does not keep to the ruler");
  MakePool();
  const std::unique_ptr<PKRulerObject> ruler = MakeRuler();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), kW, kH, kRes);
  ImageCanvas canvas;
  canvas.image = image;
  Source source;
  source.ruler = ruler.get();
  source.snap = guided;
  PKBrushStroke stroke(&canvas);
  stroke.Guide().SetSource(&source);
  TimeStrokes(state, stroke, image, RoundPen(1.0), Stroke());
  KxVOffscreen::DeleteOffscreen(image);
}

void RulerStrokeCurve(benchmark::State& state) { Run(state, 1); }
void RulerStrokeCurve_Ref(benchmark::State& state) { Run(state, 0); }
BENCHMARK(RulerStrokeCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(RulerStrokeCurve_Ref)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // PK_BENCH_RULER_STROKE
