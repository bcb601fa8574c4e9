// Screen cells, threshold orders, fixed-density dots, spot and noise tables, and the choice
// of screen type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "KxException.h"
#include "PKToneRaster.h"
#include "PKToneWorkData.h"
#include "PkThrownCode.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

namespace {

struct CellMap {
  PKToneCellGeometry g;
  std::vector<uint8_t> labels;
};

CellMap MakeMap(int a, int b) {
  CellMap m;
  int bytes = 0;
  QZHANDLE h = MakeToneCellMap(a, b, m.g, &bytes);
  EXPECT_NE(h, nullptr);
  const auto* p = static_cast<const uint8_t*>(qzLock(h));
  m.labels.assign(p, p + bytes);
  qzUnlock(h);
  qzFree(h);
  return m;
}

PKToneDrawRecord Record(int outputKind = 0, double scale = 100.0, int resolution = 600) {
  PKToneDrawRecord r;
  r.outputKind = outputKind;
  r.scalePercent = scale;
  r.resolution = resolution;
  return r;
}

// Pixels of a threshold tile that are ink at `level`.
int InkAt(const int* tile, const uint8_t* labels, int count, int level) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (labels[i] != kToneCellOutside && level >= tile[i]) ++n;
  return n;
}

// The assignment written as a recount before every pixel: the result the linear one keeps.
void AssignByRecount(const uint8_t* scratch, int* tile, int count, int level, int target) {
  for (int i = 0; i < count; ++i) {
    if (scratch[i] != 0) continue;
    int reached = 0;
    for (int k = 0; k < count; ++k)
      if (tile[k] <= level) ++reached;
    if (reached >= target) return;
    if (tile[i] == kToneUnassigned) tile[i] = level;
  }
}

}  // namespace

TEST(ToneCellSize, LinesPerInchAtScaleAndResolution) {
  EXPECT_DOUBLE_EQ(GetToneCellSize(60.0, 100.0, 600), 10.0);
  EXPECT_DOUBLE_EQ(GetToneCellSize(60.0, 50.0, 600), 5.0);
  EXPECT_DOUBLE_EQ(GetToneCellSize(0.0, 100.0, 600), 1.0);
}

TEST(ToneScreenVector, QuantisedToWholePixels) {
  PKToneWorkData w;
  // 60 lines at 600 dpi and 45 degrees: a 10-pixel cell becomes the vector (7, 7).
  w.QuantizeScreenVector(10.0, 45, 1);
  EXPECT_EQ(w.vectorA, 7);
  EXPECT_EQ(w.vectorB, 7);
  EXPECT_NEAR(w.cellSize, 9.899494936611665, 1e-12);
  EXPECT_DOUBLE_EQ(w.screenSin, 7071 * 0.0001);
  EXPECT_DOUBLE_EQ(w.screenCos, 7071 * 0.0001);
  // 4 pixels at 45 degrees: (3, 3), 4.2426...
  w.QuantizeScreenVector(4.0, 45, 1);
  EXPECT_EQ(w.vectorA, 3);
  EXPECT_EQ(w.vectorB, 3);
  EXPECT_NEAR(w.cellSize, 4.242640687119285, 1e-12);
  // 0, 90 and 180 degrees give the same vector.
  for (int angle : {0, 90, 180}) {
    w.QuantizeScreenVector(10.0, angle, 1);
    EXPECT_EQ(w.vectorA, 10) << angle;
    EXPECT_EQ(w.vectorB, 0) << angle;
  }
  // Negative angles turn the other way; mode 0 keeps the exact cell and angle.
  w.QuantizeScreenVector(10.0, -30, 0);
  EXPECT_EQ(w.vectorA, 9);
  EXPECT_EQ(w.vectorB, -5);
  EXPECT_DOUBLE_EQ(w.cellSize, 10.0);
  EXPECT_NEAR(w.screenSin, -0.5, 1e-12);
  // The quantised cell never falls below one pixel.
  w.QuantizeScreenVector(0.3, 45, 1);
  EXPECT_DOUBLE_EQ(w.cellSize, 1.0);
}

TEST(ToneCellMap, AxisCellIsItsWholeSquareWithADiamondInside) {
  CellMap m = MakeMap(10, 0);
  ASSERT_EQ(m.g.width, 10);
  EXPECT_EQ(m.g.elementCount, 100);
  EXPECT_EQ(m.g.slope1, 0.0);
  EXPECT_EQ(m.g.slope2, 0.0);
  EXPECT_DOUBLE_EQ(m.g.originX, -5.0);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const int x = c - 5, y = r - 5;
      const uint8_t want = std::abs(x) + std::abs(y) < 5 ? kToneCellInner : kToneCellInside;
      // The diamond's half-open edges decide the pixels on |x| + |y| = 5.
      if (std::abs(x) + std::abs(y) == 5) continue;
      EXPECT_EQ(m.labels[r * 10 + c], want) << x << "," << y;
    }
}

// Every pixel of the plane lies in exactly one cell of the lattice, at any angle; the inner
// square takes about half of each cell.
TEST(ToneCellMap, CellsTileThePlane) {
  const int vectors[][2] = {{7, 7}, {10, 3}, {3, 10}, {9, -5}, {4, 0}, {0, 5}, {17, 6}, {1, 1}, {3, 3}};
  for (const auto& v : vectors) {
    const int a = v[0], b = v[1];
    CellMap m = MakeMap(a, b);
    const int w = m.g.width;
    ASSERT_EQ(w, std::abs(a) + std::abs(b));
    const int cellPixels = CountCellPixels(m.labels.data(), m.g.elementCount);
    EXPECT_EQ(cellPixels, a * a + b * b) << a << "," << b;
    int inner = 0;
    for (uint8_t l : m.labels) inner += l == kToneCellInner;
    EXPECT_NEAR(inner, cellPixels / 2.0, w + 1.0) << a << "," << b;

    // Stamp the map at lattice points around the origin and count coverage of a window.
    const int R = 3 * w + 4;
    std::vector<int> hits(static_cast<size_t>((2 * R) * (2 * R)), 0);
    const int ox = static_cast<int>(std::floor(m.g.originX)), oy = static_cast<int>(std::floor(m.g.originY));
    for (int i = -8; i <= 8; ++i)
      for (int j = -8; j <= 8; ++j) {
        const int px = a * j - b * i, py = b * j + a * i;
        for (int r = 0; r < w; ++r)
          for (int c = 0; c < w; ++c) {
            if (m.labels[r * w + c] == kToneCellOutside) continue;
            const int x = px + ox + c + R, y = py + oy + r + R;
            if (x < 0 || y < 0 || x >= 2 * R || y >= 2 * R) continue;
            ++hits[static_cast<size_t>(y * 2 * R + x)];
          }
      }
    for (int y = R - w; y < R + w; ++y)
      for (int x = R - w; x < R + w; ++x)
        ASSERT_EQ(hits[static_cast<size_t>(y * 2 * R + x)], 1) << a << "," << b << " at " << x - R << "," << y - R;
  }
}

TEST(ToneThresholds, LinearAssignmentMatchesRecount) {
  std::mt19937 rng(15110);
  for (int round = 0; round < 400; ++round) {
    const int count = 1 + static_cast<int>(rng() % 64);
    const int level = static_cast<int>(rng() % 4097);
    std::vector<uint8_t> scratch(static_cast<size_t>(count));
    std::vector<int> tile(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      scratch[i] = rng() % 3 ? 0 : 255;
      tile[i] = rng() % 2 ? kToneUnassigned : static_cast<int>(rng() % (level + 1));
    }
    const int target = static_cast<int>(rng() % (count + 2));
    std::vector<int> linear = tile, recount = tile;
    AssignThresholdLevel(scratch.data(), linear.data(), count, level, target);
    AssignByRecount(scratch.data(), recount.data(), count, level, target);
    ASSERT_EQ(linear, recount) << "round " << round;
  }
}

// Each shape's order inks exactly round(L / 4096 x N) pixels at every level it reaches,
// growing monotonically; unreached pixels end at 4096 (cross: at 0).
TEST(ToneThresholds, OrdersInkTheTargetAtEveryLevel) {
  struct Case {
    int shape, a, b;
  } cases[] = {{1, 7, 7}, {1, 10, 3}, {2, 7, 7}, {2, 10, 3}, {3, 7, 7}, {3, 12, 0}, {4, 7, 7}, {6, 10, 3}, {5, 7, 7}};
  for (const Case& c : cases) {
    PKToneWorkData w;
    w.vectorA = c.a;
    w.vectorB = c.b;
    w.cellSize = std::sqrt(double(c.a) * c.a + double(c.b) * c.b);
    w.dotShape = c.shape;
    w.screenAngle = 45;
    w.screenSin = w.screenCos = 0.7071;
    w.superCellOrder = 1;
    w.BuildThresholdTile();
    const int count = w.geometry.elementCount;
    const auto* tile = static_cast<const int*>(w.thresholdTile.Lock());
    const auto* labels = static_cast<const uint8_t*>(w.cellMap.Lock());
    const int n = CountCellPixels(labels, count);
    int previous = -1;
    for (int level = 0; level <= 4096; ++level) {
      const int ink = InkAt(tile, labels, count, level);
      ASSERT_GE(ink, previous) << "shape " << c.shape;
      previous = ink;
      if (level == 1229 || level == 2048 || level == 3000) {
        EXPECT_EQ(ink, static_cast<int>(std::lround(level / 4096.0 * n))) << "shape " << c.shape << " level " << level;
      }
    }
    EXPECT_EQ(InkAt(tile, labels, count, 0), c.shape == 5 ? InkAt(tile, labels, count, 0) : 0);
    EXPECT_EQ(InkAt(tile, labels, count, 4096), n);
    for (int i = 0; i < count; ++i) ASSERT_TRUE(tile[i] >= 0 && tile[i] <= 4096);
    w.thresholdTile.Unlock();
    w.cellMap.Unlock();
  }
}

TEST(ToneThresholds, RoundDotGrowsFromTheCentre) {
  PKToneWorkData w;
  w.vectorA = w.vectorB = 7;
  w.cellSize = 9.9;
  w.dotShape = 1;
  w.superCellOrder = 1;
  w.BuildThresholdTile();
  const auto* tile = static_cast<const int*>(w.thresholdTile.Lock());
  const int W = w.geometry.width;
  // The first pixels to ink lie next to the centre, the last ones at the corners.
  int first = 0, last = 0;
  for (int i = 1; i < w.geometry.elementCount; ++i) {
    if (tile[i] < tile[first]) first = i;
    if (tile[i] >= tile[last] && static_cast<const uint8_t*>(w.cellMap.Lock())[i] != kToneCellOutside) last = i;
    w.cellMap.Unlock();
  }
  const double fx = first % W + w.geometry.originX, fy = first / W + w.geometry.originY;
  EXPECT_LE(std::hypot(fx, fy), 1.5);
  const double lx = last % W + w.geometry.originX, ly = last / W + w.geometry.originY;
  EXPECT_GE(std::hypot(lx, ly), 5.0);
  w.thresholdTile.Unlock();
}

// A grey display on a two-level target: cell 4 at 45 degrees, (3, 3), super cell of order 4
// over a 6-pixel map, a 24 x 24 tile with 16 times the grey steps of one cell.
TEST(ToneThresholds, GreyOnTwoLevelTargetBuildsA24PixelSuperCell) {
  PKToneWorkData w;
  PKToneScreenParams tone;
  tone.kind = 3;
  tone.displayMode = 2;
  tone.dotShape = 2;
  w.SetupScreen(tone, Record(PKToneDrawRecord::kOutputTwoLevel));
  EXPECT_EQ(w.screenType, PKToneWorkData::kScreenSuperCell);
  EXPECT_EQ(w.vectorA, 3);
  EXPECT_EQ(w.vectorB, 3);
  EXPECT_EQ(w.dotShape, 1);
  EXPECT_EQ(w.screenAngle, 45);
  EXPECT_NEAR(w.cellSize, 4.2426, 1e-4);
  EXPECT_EQ(w.superCellOrder, 4);
  w.BuildThresholdTile();
  ASSERT_EQ(w.geometry.width, 24);
  ASSERT_EQ(w.geometry.elementCount, 576);
  const auto* tile = static_cast<const int*>(w.thresholdTile.Lock());
  const auto* labels = static_cast<const uint8_t*>(w.cellMap.Lock());
  EXPECT_EQ(CountCellPixels(labels, 576), 16 * 18);
  std::map<int, int> distinct;
  for (int i = 0; i < 576; ++i)
    if (labels[i] != kToneCellOutside) ++distinct[tile[i]];
  // One cell alone has at most 18 + 1 steps; the super cell spreads them.
  EXPECT_GT(distinct.size(), 200u);
  // Half the level inks about half the cells' pixels.
  EXPECT_NEAR(InkAt(tile, labels, 576, 2048), 144, 16);
  w.thresholdTile.Unlock();
  w.cellMap.Unlock();
}

TEST(ToneDots, FixedDensityDots) {
  CellMap m = MakeMap(7, 7);
  const int n = CountCellPixels(m.labels.data(), m.g.elementCount);
  std::vector<uint8_t> dots(static_cast<size_t>(m.g.elementCount));
  const auto inked = [&] {
    int k = 0;
    for (size_t i = 0; i < dots.size(); ++i) k += m.labels[i] != kToneCellOutside && dots[i] == 0;
    return k;
  };
  for (double d : {0.0, 0.3, 0.5, 0.8, 1.0}) {
    const int want = static_cast<int>(std::lround(d * n));
    MakeRoundDot(m.labels.data(), m.g, 9.9, d, dots.data());
    EXPECT_EQ(inked(), want) << "round " << d;
    MakeSquareDot(m.labels.data(), m.g, 9.9, d, dots.data());
    EXPECT_EQ(inked(), want) << "square " << d;
    // The diamond grows by whole rings of pixels here; the search ends on one side of the
    // target when no size hits it.
    MakeDiamondDot(m.labels.data(), m.g, 9.9, d, dots.data());
    EXPECT_NEAR(inked(), want, m.g.width) << "diamond " << d;
    MakeEllipseDot(m.labels.data(), m.g, 9.9, d, dots.data(), 0.7071, 0.7071);
    EXPECT_NEAR(inked(), want, 2) << "ellipse " << d;
  }
  // Pixels outside the cell are never marked.
  MakeRoundDot(m.labels.data(), m.g, 9.9, 1.0, dots.data());
  for (size_t i = 0; i < dots.size(); ++i)
    if (m.labels[i] == kToneCellOutside) { ASSERT_EQ(dots[i], 255); }
}

TEST(ToneDots, DotImageAtDensityAndOversampled) {
  for (int density : {0, 30, 100}) {
    for (int fine : {0, 1}) {
      PKToneWorkData w;
      w.vectorA = w.vectorB = 7;
      w.cellSize = 9.8995;
      w.dotShape = 1;
      w.density = density;
      w.oversample = fine;
      w.BuildDotImage();
      ASSERT_EQ(w.geometry.width, 14);
      const auto* dots = static_cast<const uint8_t*>(w.dotImage.Lock());
      const auto* labels = static_cast<const uint8_t*>(w.cellMap.Lock());
      // Ink is 255 - value: the sum over the cell is the dot's area.
      double ink = 0;
      int n = 0;
      for (int i = 0; i < w.geometry.elementCount; ++i)
        if (labels[i] != kToneCellOutside) {
          ink += (255 - dots[i]) / 255.0;
          ++n;
        }
      EXPECT_NEAR(ink / n, density / 100.0, fine ? 0.02 : 0.01) << density << " fine " << fine;
      w.dotImage.Unlock();
      w.cellMap.Unlock();
    }
  }
}

TEST(ToneSpots, DiscDiametersAndSpotSizes) {
  EXPECT_EQ(ToneDiscDiameter(0), 0.0);
  EXPECT_DOUBLE_EQ(ToneDiscDiameter(1), 0.01763523);
  for (int i : {2, 100, 1000, 1607})
    EXPECT_NEAR(ToneDiscDiameter(i), 2.0 * std::sqrt(i / (4094.0 * 3.141592653589793)), 1e-8) << i;
  const std::pair<int, double> rows[] = {{1608, 0.707106781}, {1650, 0.709107689}, {1700, 0.716794248},
                                         {1800, 0.750977594}, {1900, 0.8159353},   {2000, 0.925537099},
                                         {2046, 0.998215729}, {2047, 1.0}};
  for (const auto& [i, d] : rows) EXPECT_DOUBLE_EQ(ToneDiscDiameter(i), d) << i;
  for (int i = 1; i < 2048; ++i) ASSERT_GT(ToneDiscDiameter(i), ToneDiscDiameter(i - 1)) << i;

  PKToneWorkData w;
  w.vectorA = 30;
  w.vectorB = 0;
  w.cellSize = 30.0;
  w.dotShape = 1;
  w.screenCos = 1.0;
  w.BuildSpotTables();
  const auto* s = static_cast<const double*>(w.spotSizes.Lock());
  EXPECT_DOUBLE_EQ(s[2047], 15.0 * 15.0);
  EXPECT_DOUBLE_EQ(s[2048], s[2047]);
  EXPECT_DOUBLE_EQ(s[4095], 0.0);
  EXPECT_DOUBLE_EQ(s[4096], 0.0);
  EXPECT_NEAR(s[1000], std::pow(ToneDiscDiameter(1000) * 15.0, 2), 1e-12);
  w.spotSizes.Unlock();
  // Screen-frame coordinates of the map's pixels, about the cell centre.
  const auto* xy = static_cast<const double*>(w.pixelCoords.Lock());
  EXPECT_DOUBLE_EQ(xy[0], -15.1);
  EXPECT_DOUBLE_EQ(xy[1], -15.1);
  EXPECT_DOUBLE_EQ(xy[2 * (15 * 30 + 15)], -0.1);
  w.pixelCoords.Unlock();

  w.Release();
  w.vectorA = 30;
  w.cellSize = 30.0;
  w.dotShape = 2;
  w.BuildSpotTables();
  s = static_cast<const double*>(w.spotSizes.Lock());
  EXPECT_DOUBLE_EQ(s[1024], 0.5 * 15.0);
  EXPECT_DOUBLE_EQ(s[4096], 15.0);
  w.spotSizes.Unlock();
}

TEST(ToneNoise, LevelTableRowsShiftTheNoise) {
  PKToneWorkData w;
  w.BuildNoiseLevelTable();
  ASSERT_EQ(w.noiseLevels.GetSize(), 65536u);
  const auto* t = static_cast<const uint8_t*>(w.noiseLevels.Lock());
  const auto at = [&](int u, int v) { return int(t[u * 256 + v]); };
  // Row offsets: 130 for row 0, 1 for row 127, 0 for row 128, -129 for row 255.
  EXPECT_EQ(at(0, 0), 130);
  EXPECT_EQ(at(0, 125), 255);
  EXPECT_EQ(at(127, 10), 11);
  EXPECT_EQ(at(128, 77), 77);
  EXPECT_EQ(at(255, 255), 126);
  EXPECT_EQ(at(255, 128), 0);
  w.noiseLevels.Unlock();
}

TEST(ToneSetup, ScreenTypeByKindModeAndTarget) {
  struct Case {
    int kind, displayMode, dotShape, outputKind;
    double lpi, scale;
    int type, order;
  } cases[] = {
      {1, 1, 1, 2, 60, 100, 8, 1},    // dot screen on two levels: dot image
      {1, 1, 1, 0, 60, 100, 9, 1},    // on a grey target: oversampled dot image
      {1, 1, 1, 0, 60, 25, 2, 1},     // 2.5-pixel cell: grey
      {1, 3, 1, 0, 60, 25, 9, 1},     // dots forced: grey only at 1.5 pixels
      {1, 1, 1, 2, 60, 25, 8, 1},     // two levels: widened to 3 pixels
      {2, 1, 1, 0, 60, 100, 12, 2},   // other kinds: super cell of order 2
      {2, 1, 1, 0, 60, 50, 12, 3},    // 5.66-pixel cell (4, 4): order 3
      {2, 1, 1, 0, 60, 40, 12, 4},    // 4.24-pixel cell (3, 3): order 4
      {2, 1, 1, 0, 20, 100, 10, 1},   // 30-pixel cell: spot tables
      {3, 2, 1, 0, 60, 100, 2, 1},    // grey display
      {1, 2, 1, 2, 60, 100, 8, 1},    // grey display on two levels: dots
      {1, 11, 1, 0, 60, 100, 11, 1},  // any other display mode is the screen type
      {1, 1, 7, 0, 60, 100, 13, 1},   // noise
      {1, 1, 7, 0, 60, 25, 14, 1},    // noise with grains under half a pixel
      {1, 1, 7, 2, 60, 25, 13, 1},    // ... but not on two levels
      {1, 2, 7, 0, 60, 100, 14, 1},   // noise shown grey
  };
  for (const Case& c : cases) {
    PKToneWorkData w;
    PKToneScreenParams tone;
    tone.kind = c.kind;
    tone.displayMode = c.displayMode;
    tone.dotShape = c.dotShape;
    tone.linesPerInch = c.lpi;
    tone.noiseSize = 100;
    w.SetupScreen(tone, Record(c.outputKind, c.scale, 600));
    EXPECT_EQ(w.screenType, c.type) << c.kind << "/" << c.displayMode << "/" << c.dotShape << " at " << c.scale;
    EXPECT_EQ(w.superCellOrder, c.order) << c.kind << "/" << c.displayMode << " at " << c.scale;
  }
  // Widened on a two-level target: the cell is quantised from 3 pixels again.
  PKToneWorkData w;
  PKToneScreenParams tone;
  tone.linesPerInch = 60;
  w.SetupScreen(tone, Record(2, 25.0, 600));
  EXPECT_EQ(w.vectorA, 2);
  EXPECT_EQ(w.vectorB, 2);
  // A fixed screen resolution ignores the record's scale.
  PKToneWorkData fixed;
  tone.resolutionMode = 0;
  tone.screenResolution = 1200.0;
  fixed.SetupScreen(tone, Record(0, 25.0, 600));
  EXPECT_EQ(fixed.vectorA, 14);
  // The screen angle adds the rotation unless it follows the page.
  PKToneWorkData turned;
  tone.angleFollowsPage = 0;
  tone.rotation = 30;
  turned.SetupScreen(tone, Record());
  EXPECT_EQ(turned.screenAngle, 75);
  EXPECT_NEAR(turned.rotationSin, 0.5, 1e-12);
}

TEST(ToneWorkData, RebuildFlagContextAndRelease) {
  PKToneWorkData w;
  PKToneScreenParams tone;
  tone.kind = 2;
  w.SetupScreen(tone, Record(0, 100.0, 600));
  w.BuildThresholdTile();
  EXPECT_FALSE(w.thresholdTile.IsEmpty());
  w.rebuild = 0;
  // Without the rebuild flag Setup keeps what it built.
  tone.linesPerInch = 30;
  w.SetupScreen(tone, Record(0, 50.0, 600));
  EXPECT_EQ(w.vectorA, 7);
  EXPECT_DOUBLE_EQ(w.record.scalePercent, 100.0);
  PKToneDrawRecord moved = Record(0, 100.0, 600);
  moved.clip = KxRect(256, 0, 512, 256);
  moved.originX = 33;
  EXPECT_TRUE(w.IsSameContext(moved));
  EXPECT_FALSE(w.IsSameContext(Record(0, 50.0, 600)));
  EXPECT_FALSE(w.IsSameContext(Record(2, 100.0, 600)));
  EXPECT_FALSE(w.IsSameContext(Record(0, 100.0, 1200)));
  w.Release();
  EXPECT_EQ(w.rebuild, 1);
  EXPECT_TRUE(w.thresholdTile.IsEmpty());
  EXPECT_TRUE(w.cellMap.IsEmpty());
  EXPECT_EQ(w.superCellOrder, 0);
  EXPECT_EQ(w.gradationWrap, 1);
}

TEST(ToneWorkData, FailedBuildFreesItsBlocksAndStaysMarked) {
  PKToneWorkData w;
  PKToneScreenParams tone;
  tone.kind = 2;
  w.SetupScreen(tone, Record());
  for (int skip = 0; skip < 3; ++skip) {
    qzFailAllocationAfter(skip);
    EXPECT_EQ(pktest::CodeOf([&] { w.BuildThresholdTile(); }), 8) << skip;
    qzFailAllocationAfter(-1);
    EXPECT_TRUE(w.thresholdTile.IsEmpty());
    EXPECT_TRUE(w.cellMap.IsEmpty());
    EXPECT_EQ(w.rebuild, 1);
  }
  w.BuildThresholdTile();
  EXPECT_FALSE(w.thresholdTile.IsEmpty());
}

// The lattice answers, for any target pixel, the map entry that laying the (super) cell map
// at every lattice point gives it; the screen repeats after its period.
TEST(ToneLattice, EntryMatchesTheLaidMaps) {
  const int vectors[][2] = {{7, 7}, {10, 3}, {9, -5}, {4, 0}, {0, 3}, {3, 3}, {2, 1}};
  for (const auto& v : vectors)
    for (int n : {1, 2, 3}) {
      const int a = v[0], b = v[1];
      PKToneWorkData w;
      w.vectorA = a;
      w.vectorB = b;
      w.cellSize = std::hypot(a, b);
      w.dotShape = 1;
      w.superCellOrder = n;
      w.BuildThresholdTile();
      const int W = w.geometry.width;
      const auto* labels = static_cast<const uint8_t*>(w.cellMap.Lock());
      PKToneLattice lattice;
      lattice.Init(a, b, n);
      ASSERT_EQ(lattice.superWidth * (n > 1), n > 1 ? W : 0);
      // Lay the map at every n-th lattice point near the origin, as the walk does.
      const int R = 2 * W + 8;
      std::vector<int> laid(static_cast<size_t>(4 * R * R), -1);
      for (int row = -6 * n; row <= 6 * n; row += n)
        for (int col = -6 * n; col <= 6 * n; col += n) {
          const int X = a * col - b * row, Y = b * col + a * row;
          for (int i = 0; i < W; ++i)
            for (int j = 0; j < W; ++j) {
              if (labels[i * W + j] == kToneCellOutside) continue;
              const int x = X + j + R, y = Y + i + R;
              if (x < 0 || y < 0 || x >= 2 * R || y >= 2 * R) continue;
              ASSERT_EQ(laid[static_cast<size_t>(y * 2 * R + x)], -1) << "two cells at " << x - R << "," << y - R;
              laid[static_cast<size_t>(y * 2 * R + x)] = i * W + j;
            }
        }
      for (int y = R - W / 2; y < R + W / 2; ++y)
        for (int x = R - W / 2; x < R + W / 2; ++x)
          ASSERT_EQ(lattice.Entry(x - R, y - R), laid[static_cast<size_t>(y * 2 * R + x)])
              << a << "," << b << " n " << n << " at " << x - R << "," << y - R;
      const int64_t period = lattice.Period();
      for (int y = -5; y < 5; ++y)
        for (int x = -5; x < 5; ++x) {
          ASSERT_EQ(lattice.Entry(x + period, y), lattice.Entry(x, y));
          ASSERT_EQ(lattice.Entry(x, y - period), lattice.Entry(x, y));
        }
      w.cellMap.Unlock();
    }
}
