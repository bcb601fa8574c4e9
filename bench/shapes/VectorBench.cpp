// The vector line engine: drawing 10,000 stored pressure strokes into an 8-bit
// layer against cairo filling the same step outlines (no antialiasing) on an
// A8 surface; a rectangle query of the stroke search tree against scanning
// every stroke's bounds; sampling and fitting one 2,000-sample stroke. The drawing and the
// query pairs check their outputs against each other once before the timing.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "KxVOffscreenAutoLock.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PKVectorSampling.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace PKTOOL;
using namespace shapes_bench;

constexpr int kSize = 4000;          // pixels at 600 dpi
constexpr int kUnits = kSize * 8;    // vector units
constexpr int kDrawStrokes = 10000;

// Strokes of three curve pieces with a pressure entry at each end of a piece.
void FillDataBase(PKVectorDataBase& db, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pos(400, kUnits - 1600), step(-400, 400);
  std::uniform_real_distribution<float> pres(0.3f, 1.0f);
  _VSTROKEHEADER h{};
  h.drawFlags = kVDrawWidthPressure;
  h.color = 0xFF000000u;
  h.pen.tipRatio = 1.0f;
  h.pen.tipSize = 30.0f;
  for (int s = 0; s < count; ++s) {
    _VCURVE pieces[3];
    _VVPRESSURE entries[6];
    int x = pos(rng), y = pos(rng);
    for (int k = 0; k < 3; ++k) {
      int cx = x + step(rng), cy = y + step(rng), ex = cx + step(rng), ey = cy + step(rng);
      pieces[k] = _VCURVE{x, y, cx, cy, ex, ey, 0, 2 * k, 2, 0};
      double len = pkQuadPolylineLength(KxPoint(x, y), KxPoint(cx, cy), KxPoint(ex, ey), 64);
      entries[2 * k] = _VVPRESSURE{pres(rng), 1, 0, 0};
      entries[2 * k + 1] = _VVPRESSURE{pres(rng), 1, 0, float(len)};
      x = ex, y = ey;
    }
    db.AddStroke(pieces, 3, entries, 6, h);
  }
}

struct DrawSetup {
  PKVectorDataBase db;
  DrawSetup() {
    db.Initialize();
    db.Search().Initialize(KxRect(0, 0, kUnits, kUnits));
    FillDataBase(db, kDrawStrokes, 7);
  }
};

DrawSetup& Setup() {
  static DrawSetup setup;
  return setup;
}

void DrawAll(KxVOffscreen* image) {
  DrawSetup& s = Setup();
  PKVectorDraw draw;
  draw.Initialize();
  draw.Begin(image, KxPoint(0, 0), 600.0, 1200.0, &s.db, nullptr, nullptr);
  for (int i = s.db.Store().GetFirstStroke(); i; i = s.db.Store().NextStroke(i)) {
    RECT changed;
    draw.DrawPacket(i, &changed);
  }
  draw.Terminate();
}

bool DrawMatches();

void VectorDrawStrokes(benchmark::State& state) {
  if (!DrawMatches()) return state.SkipWithError("the strokes' pixels differ from cairo's");
  ImagePtr image = MakeImage(8, kSize, kSize);
  for (auto _ : state) DrawAll(image.get());
}
BENCHMARK(VectorDrawStrokes)->Unit(benchmark::kMillisecond);

// The hull of every step the drawer fills, in target pixels, built the way
// the drawer builds them (outside the timed loop).
std::vector<std::vector<float>> StepOutlines(PKVectorDataBase& db) {
  std::vector<std::vector<float>> out;
  PKVectorDraw d;
  const PKVectorPacket& st = db.Store();
  for (int i = st.GetFirstStroke(); i; i = st.NextStroke(i)) {
    const _VPACKET& s = st.StrokeAt(i);
    KxPoint start(s.startX, s.startY);
    for (int p = s.firstPoint; p; p = st.NextPoint(p)) {
      const _VRECORD& r = st.PointAt(p);
      KxPoint curve[3] = {start, {r.ctrlX, r.ctrlY}, {r.endX, r.endY}};
      float length = float(pkQuadPolylineLength(curve[0], curve[1], curve[2], 64));
      KxTArray<_VVPRESSURE> e;
      int count = st.GetPressures(p, e);
      int n = std::clamp(std::max(int(length * 0.010416667f), count), 1, 32);
      double params[33];
      d.GetCurveArcParams(curve, n, params);
      int cursor = 0;
      _VVPRESSURE prev{}, cur{};
      KxPointD prevPt;
      for (int k = 0; k <= n; ++k) {
        KxPointD q = pkQuadPoint(KxPointD(curve[0].x, curve[0].y), KxPointD(curve[1].x, curve[1].y),
                                 KxPointD(curve[2].x, curve[2].y), params[k]);
        KxPointD pt(std::trunc(q.x), std::trunc(q.y));
        d.InterpolatePressure(e.GetData(), count, k * length / float(n), cursor, cur);
        if (k >= 1) {
          std::vector<float> tips, hull;
          d.BuildPenOutline(s.pen, float(prevPt.x), float(prevPt.y), prev.pressure, prev.value2, prev.value1, tips);
          d.BuildPenOutline(s.pen, float(pt.x), float(pt.y), cur.pressure, cur.value2, cur.value1, tips);
          int m = d.ConvexHull(tips.data(), int(tips.size() / 2), hull);
          hull.resize(size_t(m) * 2);
          for (float& v : hull) v = v / 4800.0f * 600.0f;
          out.push_back(std::move(hull));
        }
        prev = cur;
        prevPt = pt;
      }
      start = curve[2];
    }
  }
  return out;
}

void FillOutlines(cairo_t* cr, const std::vector<std::vector<float>>& outlines) {
  for (const auto& o : outlines) {
    if (o.size() < 6) continue;
    cairo_move_to(cr, o[0], o[1]);
    for (size_t i = 2; i < o.size(); i += 2) cairo_line_to(cr, o[i], o[i + 1]);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

cairo_t* MakeCairo(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  return cr;
}

// Once per process: both sides ink the same strokes. The drawer and cairo decide a pixel on
// an outline's edge each by its own rule (the drawer inks about a tenth more pixels, along the
// edges), so a pixel inked by one side alone passes when the other side inked a pixel next to
// it; at most 0.1 % of the inked pixels may lie farther, so a missing or moved stroke fails.
bool DrawMatches() {
  static const bool same = [] {
    ImagePtr image = MakeImage(8, kSize, kSize);
    uint32_t empty = 0;
    {
      KxVOffscreenAutoLock lock(image.get(), 0);
      image->MoveCursor(0, 0);
      empty = image->Get8BitColor();
    }
    DrawAll(image.get());
    std::vector<uint8_t> ours(size_t(kSize) * kSize);
    {
      KxVOffscreenAutoLock lock(image.get(), 0);
      for (int y = 0; y < kSize; ++y) {
        image->MoveCursor(0, y);
        for (int x = 0; x < kSize; ++x, image->NextCursorX()) ours[size_t(y) * kSize + x] = image->Get8BitColor() != empty;
      }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_t* cr = MakeCairo(surface);
    FillOutlines(cr, StepOutlines(Setup().db));
    cairo_surface_flush(surface);
    const uint8_t* ref = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto theirs = [&](int x, int y) { return ref[size_t(y) * stride + x] != 0; };
    auto mine = [&](int x, int y) { return ours[size_t(y) * kSize + x] != 0; };
    // Whether the side's ink touches (x, y) or one of its eight neighbours.
    auto near = [&](auto inked, int x, int y) {
      for (int v = std::max(y - 1, 0); v <= std::min(y + 1, kSize - 1); ++v)
        for (int u = std::max(x - 1, 0); u <= std::min(x + 1, kSize - 1); ++u)
          if (inked(u, v)) return true;
      return false;
    };
    int64_t both = 0, either = 0, far = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool m = mine(x, y), t = theirs(x, y);
        both += m && t;
        either += m || t;
        if (m != t) far += m ? !near(theirs, x, y) : !near(mine, x, y);
      }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const bool ok = either > 0 && double(far) <= 0.001 * double(either);
    if (!ok)
      std::fprintf(stderr, "strokes: %lld pixels inked by both, %lld by one side, %lld of them away from the other's ink\n",
                   (long long)both, (long long)(either - both), (long long)far);
    return ok;
  }();
  return same;
}

void VectorDrawStrokes_Ref(benchmark::State& state) {
  if (!DrawMatches()) return state.SkipWithError("the strokes' pixels differ from cairo's");
  const std::vector<std::vector<float>> outlines = StepOutlines(Setup().db);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
  cairo_t* cr = MakeCairo(surface);
  for (auto _ : state) {
    FillOutlines(cr, outlines);
    cairo_surface_flush(surface);
  }
  state.counters["outlines"] = double(outlines.size());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(VectorDrawStrokes_Ref)->Unit(benchmark::kMillisecond);

// The stroke store holds at most 16,383 strokes: the query runs over a full store.
constexpr int kQueryStrokes = 16383;

struct QuerySetup {
  PKVectorDataBase db;
  std::vector<KxRect> queries;
  QuerySetup() {
    db.Initialize();
    db.Search().Initialize(KxRect(0, 0, kUnits, kUnits));
    FillDataBase(db, kQueryStrokes, 11);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(0, kUnits - 2400);
    for (int i = 0; i < 64; ++i) {
      int x = pos(rng), y = pos(rng);
      queries.emplace_back(x, y, x + 2400, y + 2400);  // a 300-pixel square
    }
  }
};

QuerySetup& Query() {
  static QuerySetup setup;
  return setup;
}

// The strokes whose bounds meet r, by scanning every stroke in store order.
std::vector<int> Scan(const PKVectorPacket& st, const KxRect& r, std::vector<int>& out) {
  out.clear();
  for (int s = st.GetFirstStroke(); s; s = st.NextStroke(s)) {
    const int32_t* b = st.StrokeAt(s).bounds;
    if (std::max(b[0], int32_t(r.left)) < std::min(b[2], int32_t(r.right)) &&
        std::max(b[1], int32_t(r.top)) < std::min(b[3], int32_t(r.bottom)))
      out.push_back(s);
  }
  return out;
}

// Once per process: the tree finds the same strokes as the scan for every query.
bool QueriesMatch() {
  static const bool same = [] {
    QuerySetup& q = Query();
    std::vector<int> scan;
    for (const KxRect& r : q.queries) {
      q.db.Search().FindInRect(q.db.Store(), r);
      std::vector<int> found(q.db.Search().GetResults().begin(), q.db.Search().GetResults().end());
      std::sort(found.begin(), found.end());
      Scan(q.db.Store(), r, scan);
      std::sort(scan.begin(), scan.end());
      if (found != scan) return false;
    }
    return true;
  }();
  return same;
}

void VectorTreeQuery(benchmark::State& state) {
  if (!QueriesMatch()) return state.SkipWithError("the tree's strokes differ from the scan's");
  QuerySetup& q = Query();
  size_t found = 0, i = 0;
  for (auto _ : state) {
    q.db.Search().FindInRect(q.db.Store(), q.queries[i++ & 63]);
    found += q.db.Search().GetResultCount();
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(VectorTreeQuery);

void VectorTreeQuery_Ref(benchmark::State& state) {
  if (!QueriesMatch()) return state.SkipWithError("the tree's strokes differ from the scan's");
  QuerySetup& q = Query();
  std::vector<int> out;
  size_t found = 0, i = 0;
  for (auto _ : state) found += Scan(q.db.Store(), q.queries[i++ & 63], out).size();
  benchmark::DoNotOptimize(found);
}
BENCHMARK(VectorTreeQuery_Ref);

std::vector<_VSTROKE> SampleStrokeInput() {
  std::vector<_VSTROKE> samples;
  for (int i = 0; i < 2000; ++i) {
    double a = i * 0.01;
    samples.push_back(_VSTROKE{int(8000 + 6000 * std::cos(a) + 40 * std::sin(i * 0.7)),
                               int(8000 + 4000 * std::sin(1.3 * a)), float(0.5 + 0.4 * std::sin(a * 3)), 0, 1, 0,
                               i == 1999 ? PKVectorSampling::kLastSampleNo : i, i == 0 ? 1 : i == 1999 ? 2 : 0, 0});
  }
  return samples;
}

// One stroke through the sampler; the final pieces of every sample, in order.
std::vector<_VCURVE> SampleStroke(PKVectorSampling& sampler, const std::vector<_VSTROKE>& samples) {
  std::vector<_VCURVE> pieces;
  sampler.BeginStroke(20, 200, 200, 0.05f, 10);
  for (const _VSTROKE& s : samples) {
    if (sampler.AddSample(s.x, s.y, s.pressure, s.angle, s.ratio, s.sampleNo, s.kind) > 0)
      pieces.insert(pieces.end(), sampler.Curves().begin(), sampler.Curves().end());
  }
  sampler.Finish();
  return pieces;
}

double SegmentDistance(double px, double py, const _VSTROKE& a, const _VSTROKE& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Once per process: the pieces chain end to start from the first sample to the last, and every
// point of them (eight per piece) lies near the pen's path: within the turn tolerance (20
// units) plus the samples' 40-unit wobble, which the fit smooths away.
bool SampleStrokeMatches() {
  static const bool same = [] {
    const std::vector<_VSTROKE> samples = SampleStrokeInput();
    PKVectorSampling sampler;
    sampler.Initialize();
    const std::vector<_VCURVE> pieces = SampleStroke(sampler, samples);
    if (pieces.size() < 2) return false;
    bool ok = pieces.front().startX == samples.front().x && pieces.front().startY == samples.front().y &&
              pieces.back().endX == samples.back().x && pieces.back().endY == samples.back().y;
    double worst = 0;
    size_t near = 0;  // the sample the search starts from: the path goes forward
    for (size_t i = 0; i < pieces.size(); ++i) {
      const _VCURVE& c = pieces[i];
      if (i > 0 && (c.startX != pieces[i - 1].endX || c.startY != pieces[i - 1].endY)) ok = false;
      for (int k = 0; k <= 8; ++k) {
        const double t = k / 8.0, u = 1 - t;
        const double x = u * u * c.startX + 2 * u * t * c.ctrlX + t * t * c.endX;
        const double y = u * u * c.startY + 2 * u * t * c.ctrlY + t * t * c.endY;
        double best = 1e18;
        for (size_t j = near > 200 ? near - 200 : 0; j + 1 < samples.size() && j < near + 400; ++j) {
          const double d = SegmentDistance(x, y, samples[j], samples[j + 1]);
          if (d < best) best = d, near = std::max(near, j);
        }
        worst = std::max(worst, best);
      }
    }
    std::fprintf(stderr, "VectorSampleStroke: %zu pieces, farthest point %.1f units from the path%s\n",
                 pieces.size(), worst, ok ? "" : ", pieces not chained from first to last sample");
    return ok && worst <= 60;
  }();
  return same;
}

void VectorSampleStroke(benchmark::State& state) {
  if (!SampleStrokeMatches()) return state.SkipWithError("the fitted stroke leaves the pen's path");
  const std::vector<_VSTROKE> samples = SampleStrokeInput();
  PKVectorSampling sampler;
  sampler.Initialize();
  size_t pieces = 0;
  for (auto _ : state) {
    sampler.BeginStroke(20, 200, 200, 0.05f, 10);
    for (const _VSTROKE& s : samples)
      pieces += sampler.AddSample(s.x, s.y, s.pressure, s.angle, s.ratio, s.sampleNo, s.kind);
    sampler.Finish();
  }
  benchmark::DoNotOptimize(pieces);
}
BENCHMARK(VectorSampleStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
