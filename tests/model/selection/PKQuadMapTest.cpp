// Inverse bilinear mapping of quadrilaterals and the quadrilateral resampler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxException.h"
#include "PKQuadMap.h"
#include "PKQuadMapRow.h"
#include "SelectionFixture.h"

namespace seltest {
namespace {

struct MapCase {
  const char* name;
  KxPoint quad[4];
  KxPoint point;
  int result;
  double u, v;  // checked when result is 1
};

TEST(QuadMap, MapsPointsBackToTheUnitSquare) {
  const KxPoint rect[4] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
  const KxPoint mirrored[4] = {{100, 0}, {100, 50}, {0, 50}, {0, 0}};
  const KxPoint trapezoid[4] = {{0, 0}, {25, 50}, {75, 50}, {100, 0}};
  const KxPoint point[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  const MapCase cases[] = {
      {"rect centre", {rect[0], rect[1], rect[2], rect[3]}, {50, 25}, 1, 0.5, 0.5},
      {"rect origin", {rect[0], rect[1], rect[2], rect[3]}, {0, 0}, 1, 0.0, 0.0},
      {"rect right edge", {rect[0], rect[1], rect[2], rect[3]}, {100, 25}, 0, 0, 0},
      {"rect outside", {rect[0], rect[1], rect[2], rect[3]}, {-3, 70}, 0, 0, 0},
      {"mirrored first column", {mirrored[0], mirrored[1], mirrored[2], mirrored[3]}, {99, 10}, 1, 0.0, 0.2},
      {"mirrored last column", {mirrored[0], mirrored[1], mirrored[2], mirrored[3]}, {0, 10}, 1, 0.99, 0.2},
      {"trapezoid origin", {trapezoid[0], trapezoid[1], trapezoid[2], trapezoid[3]}, {0, 0}, 1, 0.0, 0.0},
      {"trapezoid near bottom", {trapezoid[0], trapezoid[1], trapezoid[2], trapezoid[3]}, {50, 49}, 1, 0.5, 0.98},
      {"trapezoid bottom edge", {trapezoid[0], trapezoid[1], trapezoid[2], trapezoid[3]}, {50, 50}, 0, 0, 0},
      {"coinciding corners", {point[0], point[1], point[2], point[3]}, {7, 7}, 0, 0, 0},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    _QUADMAPINFO info;
    SetQuadMapInfo(&info, c.quad);
    double u = -1, v = -1;
    EXPECT_EQ(MapPointInQuad(&info, c.point.x, c.point.y, &u, &v), c.result);
    if (c.result) {
      EXPECT_NEAR(u, c.u, 1e-9);
      EXPECT_NEAR(v, c.v, 1e-9);
    }
  }
  _QUADMAPINFO info;
  SetQuadMapInfo(&info, rect);
  EXPECT_EQ(info.quad, 0.0);
  SetQuadMapInfo(&info, trapezoid);
  EXPECT_EQ(info.quad, -2500.0);
  SetQuadMapInfo(&info, mirrored);
  EXPECT_EQ(info.origin, KxPoint(99, 0));
  const KxPoint skew[4] = {{10, 5}, {0, 40}, {30, 45}, {60, 0}};
  SetQuadMapInfo(&info, skew);
  EXPECT_EQ(info.bounds, KxRect(0, 0, 60, 45));
}

// A quadratic quadrilateral whose first edge is vertical (its u runs up the
// left side): every point's first root is the spurious one where the other
// parameter cannot be solved, and the mapping takes the second root.
TEST(QuadMap, AVerticalFirstEdgeFallsBackToTheOtherRoot) {
  const KxPoint quad[4] = {{0, 100}, {100, 100}, {100, -100}, {0, 0}};
  _QUADMAPINFO info;
  SetQuadMapInfo(&info, quad);
  ASSERT_EQ(info.ax, 0.0);
  ASSERT_EQ(info.bx, 0.0);
  ASSERT_NE(info.quad, 0.0);
  // P(u, v) = (100 v, 100 - 100 u - 100 u v).
  const struct {
    double u, v;
  } cases[] = {{0.5, 0.5}, {0.25, 0.2}, {0.1, 0.9}};
  for (const auto& c : cases) {
    const int x = int(std::lround(100 * c.v)), y = int(std::lround(100 - 100 * c.u - 100 * c.u * c.v));
    double u = -1, v = -1;
    ASSERT_EQ(MapPointInQuad(&info, x, y, &u, &v), 1) << x << "," << y;
    EXPECT_NEAR(u, c.u, 0.02) << x << "," << y;
    EXPECT_NEAR(v, c.v, 0.02) << x << "," << y;
  }
}

TEST(QuadMap, PerspectivePullsTowardTheShorterEdge) {
  // An upright rectangle has equal distances both ways: nothing changes.
  const KxPoint rect[4] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
  const PKQuadPerspective flat(rect);
  double u = 0.3, v = 0.7;
  flat.Apply(u, v);
  EXPECT_EQ(u, 0.3);
  EXPECT_EQ(v, 0.7);
  // The top edge half as long. The top-left corner lies 60 from the right
  // edge (its nearest point is the edge's end), the bottom-left corner
  // 12000 / sqrt(10900) (square to the edge): k2 is their ratio, and the
  // middle row of the target takes its source from below the middle.
  const KxPoint trapezoid[4] = {{30, 0}, {0, 100}, {120, 100}, {90, 0}};
  const PKQuadPerspective pulled(trapezoid);
  const double k2 = 60 / (12000 / std::sqrt(10900.0));
  EXPECT_FALSE(pulled.onU);
  ASSERT_TRUE(pulled.onV);
  EXPECT_DOUBLE_EQ(pulled.k2, k2);
  u = 0.5, v = 0.5;
  pulled.Apply(u, v);
  EXPECT_EQ(u, 0.5);
  EXPECT_DOUBLE_EQ(v, 0.5 / ((1 - k2) * 0.5 + k2));
  EXPECT_GT(v, 0.5);
  u = 0, v = 1;
  pulled.Apply(u, v);
  EXPECT_EQ(v, 1.0);
}

TEST(QuadMap, DegenerateQuadrilateralsAreRecognised) {
  const KxPoint line[4] = {{0, 0}, {0, 10}, {0, 20}, {0, 30}};
  const KxPoint threeInLine[4] = {{0, 0}, {0, 50}, {0, 100}, {100, 0}};
  const KxPoint rect[4] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
  const KxPoint bowtieFlat[4] = {{0, 0}, {10, 10}, {0, 10}, {10, 0}};
  EXPECT_TRUE(IsDegenerateQuad(line));
  EXPECT_TRUE(IsDegenerateQuad(threeInLine));
  EXPECT_TRUE(IsDegenerateQuad(bowtieFlat));  // crossed: the signed areas cancel
  EXPECT_FALSE(IsDegenerateQuad(rect));
}

// Quadrilaterals for comparing the row forms: quadratic and linear cases,
// mirrored, crossed, thin, far from the origin, and two with a vertical top
// edge (one linear, one for the scalar last resort).
const KxPoint kRowQuads[][4] = {
    {{30, 5}, {0, 100}, {120, 127}, {90, 0}},         // perspective, top narrower
    {{60, 0}, {0, 60}, {60, 120}, {120, 60}},         // a quarter-turned diamond (linear)
    {{13, 2}, {2, 70}, {89, 81}, {100, 13}},          // turned a little (linear)
    {{100, 0}, {100, 50}, {0, 50}, {0, 0}},           // mirrored
    {{0, 50}, {0, 0}, {100, 0}, {100, 50}},           // flipped upside down
    {{127, 127}, {127, 0}, {0, 0}, {0, 127}},         // turned half way round
    {{100, 0}, {0, 0}, {0, 50}, {100, 50}},           // a quarter turn: vertical top edge (linear)
    {{0, 0}, {2, 100}, {4, 100}, {1, 0}},             // a sliver
    {{0, 0}, {100, 100}, {0, 100}, {100, 0}},         // crossed
    {{0, 0}, {30, 80}, {30, 130}, {0, 40}},           // vertical top edge
    {{5060, 3020}, {5000, 3600}, {5600, 3600}, {5500, 3030}},  // far out
};

// Runs the row mapper in one form over the quad's bounds and a margin, one
// result per point: -1 outside, else the source position packed.
std::vector<int64_t> MapRows(PKQuadRowForm form, const PKQuadRowSource& s) {
  PKSetQuadRowForm(form);
  const _QUADMAPINFO& m = *s.map;
  const int x0 = m.bounds.left - 3, n = m.bounds.right - m.bounds.left + 7;
  std::vector<int32_t> sx(n), sy(n);
  std::vector<uint8_t> inside(n);
  std::vector<int64_t> out;
  for (int y = m.bounds.top - 3; y <= m.bounds.bottom + 3; ++y) {
    PKMapQuadRow(s, x0 - m.origin.x, y - m.origin.y, n, sx.data(), sy.data(), inside.data());
    for (int i = 0; i < n; ++i) out.push_back(inside[i] ? int64_t(sx[i]) << 32 | uint32_t(sy[i]) : -1);
  }
  return out;
}

struct ScalarRows {
  ~ScalarRows() { PKSetQuadRowForm(PKQuadRowForm::kAvx2); }
};

TEST(QuadMapRow, VectorFormsGiveTheScalarPositions) {
  ScalarRows restore;
  for (const auto& quad : kRowQuads)
    for (int pull = 0; pull < 2; ++pull) {
      SCOPED_TRACE(testing::Message() << quad[0].x << "," << quad[0].y << " perspective " << pull);
      _QUADMAPINFO m;
      SetQuadMapInfo(&m, quad);
      const PKQuadPerspective perspective(quad);
      PKQuadRowSource s;
      s.map = &m;
      s.perspective = pull ? &perspective : nullptr;
      s.width = quad[0].x > 1000 ? 4096 : 37, s.height = quad[0].x > 1000 ? 4096 : 53;
      s.addX = 5, s.addY = -3;
      const std::vector<int64_t> scalar = MapRows(PKQuadRowForm::kScalar, s);
      // The scalar form is the point mapping itself.
      const int x0 = m.bounds.left - 3, n = m.bounds.right - m.bounds.left + 7;
      size_t k = 0, inside = 0, wrong = 0;
      for (int y = m.bounds.top - 3; y <= m.bounds.bottom + 3; ++y)
        for (int x = x0; x < x0 + n; ++x, ++k) {
          double u, v;
          int64_t want = -1;
          if (MapPointInQuad(&m, x, y, &u, &v)) {
            if (s.perspective) perspective.Apply(u, v);
            want = int64_t(int(s.width * u) + 5) << 32 | uint32_t(int(s.height * v) - 3);
            ++inside;
          }
          wrong += scalar[k] != want;
        }
      EXPECT_EQ(wrong, 0u);
      EXPECT_GT(inside, 100u);
      for (PKQuadRowForm form : {PKQuadRowForm::kSse2, PKQuadRowForm::kAvx2}) {
        if (PKSetQuadRowForm(form) != form) continue;
        const std::vector<int64_t> fast = MapRows(form, s);
        size_t differing = 0;
        for (size_t i = 0; i < fast.size(); ++i) differing += fast[i] != scalar[i];
        EXPECT_EQ(differing, 0u) << "form " << int(form);
      }
    }
}

class Resample : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    source = Raster(64, 64, 8, 600.0);
    target = Raster(128, 128, 8, 600.0);
    KxVOffscreenAutoLock lock(source->GetImage(), 1);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        source->GetImage()->MoveCursor(x, y);
        source->GetImage()->Set8BitColor(uint8_t(x + 1));
      }
  }
  PKSelectArea::ResampleArgs Args(const KxPoint (&quad)[4]) {
    PKSelectArea::ResampleArgs a;
    a.target = target->GetImage();
    a.source = source->GetImage();
    for (int i = 0; i < 4; ++i) a.targetQuad[i] = quad[i];
    const KxPoint src[4] = {{0, 0}, {0, 20}, {40, 20}, {40, 0}};
    for (int i = 0; i < 4; ++i) a.sourceQuad[i] = src[i];
    // The grid points visited are those of the quadrilateral's bounds.
    a.left = std::min({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
    a.right = std::max({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
    a.top = std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    a.bottom = std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    a.width = 40, a.height = 20;
    a.changed = &changed;
    return a;
  }
  void Irregular() {
    Set(KxRect(0, 0, 2, 2));
    Set(KxRect(5, 5, 6, 6));
  }
  int Value(int x, int y) {
    KxVOffscreenAutoLock lock(target->GetImage(), 0);
    target->GetImage()->MoveCursor(x, y);
    return target->GetImage()->Get8BitColor();
  }
  std::unique_ptr<PKLayer> source, target;
  KxRect changed;
};

TEST_F(Resample, AMoveOfARectangularSelectionCopiesTheContent) {
  Set(KxRect(0, 0, 40, 20));  // a rectangular selection takes the shortcut
  const KxPoint moved[4] = {{10, 0}, {10, 20}, {50, 20}, {50, 0}};
  area->ResampleQuad(Args(moved));
  EXPECT_EQ(Value(10, 5), 1);
  EXPECT_EQ(Value(49, 19), 40);
  EXPECT_EQ(Value(9, 5), 0);
  EXPECT_EQ(changed, KxRect(10, 0, 50, 20));
}

TEST_F(Resample, AFlipGoesThroughTheMapping) {
  Set(KxRect(0, 0, 40, 20));
  const KxPoint flipped[4] = {{40, 0}, {40, 20}, {0, 20}, {0, 0}};
  area->ResampleQuad(Args(flipped));
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Value(x, 7), 40 - x) << x;
  EXPECT_EQ(changed, KxRect(0, 0, 40, 20));
}

TEST_F(Resample, DoublingTheWidthStretchesEveryColumn) {
  const KxPoint wide[4] = {{0, 0}, {0, 20}, {80, 20}, {80, 0}};
  Irregular();  // a selection that is not a rectangle takes the general path
  area->ResampleQuad(Args(wide));
  EXPECT_EQ(Value(0, 3), 1);
  EXPECT_EQ(Value(1, 3), 1);
  EXPECT_EQ(Value(2, 3), 2);
  EXPECT_EQ(Value(79, 19), 40);
  EXPECT_EQ(Value(80, 3), 0);
}

TEST_F(Resample, BlendKeepsTheTargetUnderEmptySourcePixels) {
  Irregular();
  target->GetImage()->RectFill(KxRect(0, 0, 128, 128), 0, 0x64000000u);
  const int base = Value(5, 5);
  const KxPoint quad[4] = {{0, 30}, {0, 50}, {40, 50}, {40, 30}};
  auto a = Args(quad);
  a.blend = 1;
  a.sourceQuad[0] = KxPoint(0, 30);  // the empty rows 30..49 of the source
  a.oy = 0;
  area->ResampleQuad(a);
  EXPECT_EQ(Value(5, 35), base);
  // Full ink stays full ink.
  const KxPoint top[4] = {{0, 0}, {0, 20}, {40, 20}, {40, 0}};
  source->GetImage()->RectFill(KxRect(0, 0, 40, 20), 0, 0xFF000000u);
  a = Args(top);
  a.blend = 1;
  area->ResampleQuad(a);
  EXPECT_EQ(Value(5, 5), 255);
}

TEST_F(Resample, AnUnselectedMaskLeavesTheTargetAlone) {
  KxVOffscreen* mask = Image();  // nothing selected
  const KxPoint quad[4] = {{3, 0}, {5, 20}, {47, 20}, {43, 0}};
  auto a = Args(quad);
  a.mask = mask;
  area->ResampleQuad(a);
  EXPECT_TRUE(changed.IsRectEmpty());
  EXPECT_EQ(Value(20, 10), 0);
}

int SmallValue(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get8BitColor();
}

TEST_F(Resample, TheReducedFormDrawsIntoANewSmallerImage) {
  const KxPoint wide[4] = {{0, 0}, {0, 20}, {80, 20}, {80, 0}};
  // The mapping path: grid columns 0, 1, 3, ... land on small columns 0, 1, 2, ...
  Irregular();
  auto a = Args(wide);
  a.reduced = 1;
  a.resolution = target->GetImage()->GetResolution() / 2;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> small(area->ResampleQuad(a), &KxVOffscreen::DeleteOffscreen);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetWidth(), target->GetImage()->GetWidth() / 2);
  EXPECT_EQ(small->GetResolution(), a.resolution);
  EXPECT_EQ(SmallValue(small.get(), 0, 2), 1);
  EXPECT_EQ(SmallValue(small.get(), 1, 2), 1);  // written once, from grid column 1, not 2
  EXPECT_EQ(SmallValue(small.get(), 2, 2), 2);
  EXPECT_NEAR(SmallValue(small.get(), 39, 2), 40, 1);  // the last columns, rounding aside
  EXPECT_EQ(Value(2, 3), 0);  // the target is not written

  // The scaling shortcut of a rectangular selection.
  Set(KxRect(0, 0, 40, 20));
  small.reset(area->ResampleQuad(a));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(SmallValue(small.get(), 10, 5), 11);
  EXPECT_EQ(Value(10, 5), 0);

  // Not below the target's resolution: drawn into the target as usual.
  a.resolution = target->GetImage()->GetResolution();
  EXPECT_EQ(area->ResampleQuad(a), nullptr);
  EXPECT_EQ(Value(79, 19), 40);
}

TEST_F(Resample, TheByteRowsMatchThePixelPathOnTurnedAndPerspectiveQuads) {
  // The 8-bit row walker against the general per-pixel path (taken with a
  // mask that selects everything), pixel for pixel.
  Irregular();
  std::unique_ptr<PKLayer> all = Raster(128, 128, 1, 600.0);
  all->GetImage()->RectFill(KxRect(0, 0, 128, 128), 0, 0xFF000000u);
  std::unique_ptr<PKLayer> other = Raster(128, 128, 8, 600.0);
  const KxPoint quads[][4] = {
      {{30, 5}, {0, 100}, {120, 127}, {90, 0}},    // perspective, top narrower
      {{60, 0}, {0, 60}, {60, 120}, {120, 60}},    // a quarter-turned diamond
      {{127, 127}, {127, 0}, {0, 0}, {0, 127}},    // turned half way round
  };
  for (const auto& quad : quads) {
    target->GetImage()->DestroyAllBlock();
    other->GetImage()->DestroyAllBlock();
    auto a = Args(quad);
    a.perspective = 1;
    area->ResampleQuad(a);
    a.target = other->GetImage();
    a.mask = all->GetImage();
    area->ResampleQuad(a);
    int differing = 0, written = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const int v = Value(x, y);
        written += v != 0;
        differing += v != SmallValue(other->GetImage(), x, y);
      }
    EXPECT_EQ(differing, 0) << quad[0].x;
    EXPECT_GT(written, 1000) << quad[0].x;
  }
}

TEST_F(Resample, TheVectorRowsWriteTheScalarBytes) {
  // Whole resamplings, partly off the target and blended or not, with the
  // fastest row form and with the scalar one.
  ScalarRows restore;
  std::unique_ptr<PKLayer> other = Raster(128, 128, 8, 600.0);
  const KxPoint offImage[4] = {{-30, -10}, {-50, 90}, {100, 150}, {150, 20}};
  std::vector<const KxPoint*> quads = {offImage};
  for (const auto& quad : kRowQuads)
    if (quad[0].x < 1000) quads.push_back(quad);
  const PKQuadRowForm best = PKSetQuadRowForm(PKQuadRowForm::kAvx2);
  for (const KxPoint* corners : quads) {
    KxPoint quad[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (IsDegenerateQuad(quad)) continue;
    for (int mode = 0; mode < 4; ++mode) {
      SCOPED_TRACE(testing::Message() << quad[0].x << "," << quad[0].y << " mode " << mode);
      KxRect changedFast, changedScalar;
      for (PKLayer* layer : {target.get(), other.get()}) {
        layer->GetImage()->DestroyAllBlock();
        layer->GetImage()->RectFill(KxRect(0, 0, 128, 128), 0, 0xFF404040u);
      }
      const int background = Value(0, 0);
      for (PKLayer* layer : {target.get(), other.get()}) {
        auto a = Args(quad);
        a.target = layer->GetImage();
        a.perspective = mode & 1;
        a.blend = mode >> 1;
        a.changed = layer == target.get() ? &changedFast : &changedScalar;
        PKSetQuadRowForm(layer == target.get() ? best : PKQuadRowForm::kScalar);
        area->ResampleQuad(a);
      }
      int differing = 0, written = 0;
      for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
          const int v = Value(x, y);
          written += v != background;
          differing += v != SmallValue(other->GetImage(), x, y);
        }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(written, 100);
      EXPECT_EQ(changedFast, changedScalar);
    }
  }
}

TEST_F(Resample, ADegenerateQuadrilateralIsRefused) {
  const KxPoint line[4] = {{0, 0}, {0, 50}, {0, 100}, {100, 0}};
  try {
    area->ResampleQuad(Args(line));
    FAIL() << "no exception";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(changed.IsRectEmpty());
}

}  // namespace
}  // namespace seltest
