#include "PKVectorSelScaleChg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "PkImagePool.h"
#include "PkImage.h"
#include "KxVOffscreenAutoLock.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

using ScaleDb = TestDb;

// Straight pieces through the points, each with entries of the given
// pressure every `step` units along it (and one at its end).
int AddSampled(PKVectorDataBase& db, const std::vector<KxPoint>& pts, float pressure, uint32_t drawFlags,
               int step = 100) {
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> pres;
  for (size_t i = 1; i < pts.size(); ++i) {
    _VCURVE c{};
    c.startX = pts[i - 1].x, c.startY = pts[i - 1].y, c.endX = pts[i].x, c.endY = pts[i].y;
    c.ctrlX = (c.startX + c.endX) / 2, c.ctrlY = (c.startY + c.endY) / 2;
    KxPoint seg[3] = {pts[i - 1], {c.ctrlX, c.ctrlY}, pts[i]};
    float length = float(pkSegmentLength(seg));
    c.pressureStart = int(pres.size());
    for (float pos = 0; pos < length; pos += float(step)) pres.push_back(_VVPRESSURE{pressure, 1, 0, pos});
    if (step <= length) pres.push_back(_VVPRESSURE{pressure, 1, 0, length});
    c.pressureCount = int(pres.size()) - c.pressureStart;
    pieces.push_back(c);
  }
  return db.AddStroke(pieces.data(), int(pieces.size()), pres.data(), int(pres.size()), Header(20.0f, drawFlags));
}

std::vector<float> PressuresOf(PKVectorPacket& st, int stroke) {
  std::vector<float> out;
  KxTArray<_VVPRESSURE> e;
  for (int p = st.StrokeAt(stroke).firstPoint; p != 0; p = st.NextPoint(p)) {
    int n = st.GetPressures(p, e);
    for (int i = 0; i < n; ++i) out.push_back(e[i].pressure);
  }
  return out;
}

}  // namespace

TEST(PKVectorSelScaleChg, WholeLayerChangesByType) {
  // Thickening a constant-width stroke by 20 units (pen 20): 1 + 20 / 40.
  {
    ScaleDb t;
    int s = AddSampled(t.db, {{1000, 1000}, {2000, 1000}}, 0.7f, 0);
    PKVectorSelScaleChg op;
    KxRect out;
    ASSERT_EQ(op.Run(t.db, PKVectorSelScaleChg::kThicken, 20.0f, 0, nullptr, KxPoint(), KxRect(), out, nullptr), 1);
    for (float p : PressuresOf(t.db.Store(), s)) EXPECT_FLOAT_EQ(p, 1.5f);
    EXPECT_TRUE(t.db.Store().StrokeAt(s).drawFlags & kVDrawWidthPressure);
  }
  // Scaling by 3: the pen triples and the pressures come back to 1.
  {
    ScaleDb t;
    int s = AddSampled(t.db, {{1000, 1000}, {2000, 1000}}, 1.0f, kVDrawWidthPressure);
    PKVectorSelScaleChg op;
    KxRect out;
    ASSERT_EQ(op.Run(t.db, PKVectorSelScaleChg::kScale, 3.0f, 0, nullptr, KxPoint(), KxRect(), out, nullptr), 1);
    EXPECT_FLOAT_EQ(t.db.Store().StrokeAt(s).pen.tipSize, 60.0f);
    for (float p : PressuresOf(t.db.Store(), s)) EXPECT_FLOAT_EQ(p, 1.0f);
    // The search tree follows the wider bounds.
    t.db.Search().FindInRect(t.db.Store(), KxRect(1500, 1060, 1510, 1070));
    EXPECT_EQ(t.db.Search().GetResultCount(), 1);
  }
  // Thinning below nothing stops at 0.001; setting a width is absolute.
  {
    ScaleDb t;
    int s = AddSampled(t.db, {{1000, 1000}, {2000, 1000}}, 0.5f, kVDrawWidthPressure);
    PKVectorSelScaleChg op;
    KxRect out;
    op.Run(t.db, PKVectorSelScaleChg::kSetWidth, 10.0f, 0, nullptr, KxPoint(), KxRect(), out, nullptr);
    EXPECT_FLOAT_EQ(t.db.Store().StrokeAt(s).pen.tipSize, 20.0f * 0.25f);  // renormalised from 0.25
    op.Run(t.db, PKVectorSelScaleChg::kThin, 1000.0f, 0, nullptr, KxPoint(), KxRect(), out, nullptr);
    for (float p : PressuresOf(t.db.Store(), s)) EXPECT_GE(p, 0.001f);
  }
}

TEST(PKVectorSelScaleChg, ChangeFadesOverTheRegionEdge) {
  ScaleDb t;
  int s = AddSampled(t.db, {{0, 1000}, {1000, 1000}, {2000, 1000}, {3000, 1000}, {4000, 1000}}, 1.0f,
                     kVDrawWidthPressure);
  PKVectorSelScaleChg op;
  op.SetTargetRect(KxRect(2000, 0, 6000, 2000));
  op.SetLayer(nullptr);
  std::vector<int> list{s};
  KxRect changed;
  // Region through a rectangle test: samples from x = 2000 on are inside.
  ASSERT_EQ(op.Apply(t.db, list, PKVectorSelScaleChg::kThicken, 10.0f, KxRect(0, 0, 8000, 2000), changed, nullptr),
            1);
  std::vector<float> p = PressuresOf(t.db.Store(), s);
  // Full change (1.25) well inside, none well outside, steps between.
  EXPECT_FLOAT_EQ(p.back(), 1.25f);
  EXPECT_FLOAT_EQ(p.front(), 1.0f);
  int between = 0;
  for (float v : p) between += v > 1.01f && v < 1.24f;
  EXPECT_GE(between, 4);
  EXPECT_LE(between, 8);
  EXPECT_FLOAT_EQ(t.db.Store().StrokeAt(s).pen.tipSize, 20.0f);
  EXPECT_FALSE(changed.IsRectEmpty());
}

TEST(PKVectorSelScaleChg, InnerSegmentEntriesAreEvened) {
  ScaleDb t;
  // Three pieces; the middle one gets its own entries.
  std::vector<_VCURVE> pieces(3);
  std::vector<_VVPRESSURE> pres = {{1, 1, 0, 0}, {1, 1, 0, 100}};
  int xs[4] = {0, 100, 1300, 1400};
  for (int k = 0; k < 3; ++k) {
    pieces[k] = _VCURVE{xs[k], 0, (xs[k] + xs[k + 1]) / 2, 0, xs[k + 1], 0, 0, 0, 2, 0};
  }
  pieces[1].pressureStart = 2;
  pieces[1].pressureCount = 4;
  pres.push_back({0.5f, 1, 0, 0});
  pres.push_back({0.9f, 1, 0, 50});
  pres.push_back({0.4f, 1, 0, 200});
  pres.push_back({0.6f, 1, 0, 1200});
  pieces[2].pressureStart = 0;
  int s = t.db.AddStroke(pieces.data(), 3, pres.data(), int(pres.size()), Header());
  PKVectorSelScaleChg op;
  KxRect rect;
  ASSERT_EQ(op.EvenSamples(t.db.Store(), s, 96, rect), 1);
  PKVectorPacket& st = t.db.Store();
  int middle = st.NextPoint(st.StrokeAt(s).firstPoint);
  KxTArray<_VVPRESSURE> e;
  int n = st.GetPressures(middle, e);
  std::vector<float> positions, pressures;
  for (int i = 0; i < n; ++i) positions.push_back(e[i].position), pressures.push_back(e[i].pressure);
  EXPECT_EQ(positions, (std::vector<float>{0, 200, 450, 700, 950, 1200}));
  EXPECT_FLOAT_EQ(pressures[1], 0.9f);   // the larger of the merged pair
  EXPECT_FLOAT_EQ(pressures[3], 0.75f);  // the mean of its neighbours
  // The first and the last piece are left alone.
  EXPECT_EQ(st.CountPressures(st.StrokeAt(s).firstPoint), 2);
}

// The changed rectangle (layer pixels) covers every sample whose width
// changed, as far as the line is drawn, and never the layer's origin: a line
// well away from the origin on a 600 dpi layer (8 vector units a pixel),
// changed through the whole layer, through a mask band across its middle,
// and through the band as whole lines.
TEST(PKVectorSelScaleChg, TheChangedRectangleCoversTheChangedSamples) {
  pktest::EnsurePool();
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  PKPageInfo page{600, 2000, 2000};
  PkImagePtr mask = PkNewImage(8, 1000, 500);
  {
    KxVOffscreenAutoLock lock(mask.get(), 1);
    mask->RectFill(KxRect(400, 0, 600, 500), 0, 0xFF000000u);
  }
  struct Case {
    int type;
    float amount;
    uint32_t drawFlags;
    bool masked, whole;
    KxRect covered;  // layer pixels the rectangle must hold
    int step = 100;  // vector units between a piece's width samples
    bool level = false;  // one straight level piece
  } cases[] = {
      {PKVectorSelScaleChg::kThicken, 20.0f, kVDrawWidthPressure, false, false, KxRect(200, 250, 900, 300)},
      {PKVectorSelScaleChg::kScale, 2.0f, 0, false, false, KxRect(200, 250, 900, 300)},
      {PKVectorSelScaleChg::kThicken, 20.0f, kVDrawWidthPressure, true, false, KxRect(400, 250, 600, 290)},
      {PKVectorSelScaleChg::kSetWidth, 60.0f, 0, true, false, KxRect(400, 250, 600, 290)},
      {PKVectorSelScaleChg::kThicken, 20.0f, kVDrawWidthPressure, true, true, KxRect(200, 250, 900, 300)},
      // One sample a piece, at its start: the width changes all along it.
      {PKVectorSelScaleChg::kThicken, 20.0f, kVDrawWidthPressure, false, false, KxRect(200, 250, 900, 300), 100000},
      {PKVectorSelScaleChg::kSetWidth, 60.0f, 0, false, false, KxRect(200, 250, 900, 300), 100000},
      {PKVectorSelScaleChg::kThicken, 20.0f, kVDrawWidthPressure, true, true, KxRect(200, 250, 900, 300), 100000},
      // A level line (its box is flat) with one sample, at its start.
      {PKVectorSelScaleChg::kThicken, 20.0f, kVDrawWidthPressure, false, false, KxRect(200, 250, 900, 251), 100000, true},
      {PKVectorSelScaleChg::kSetWidth, 60.0f, 0, true, false, KxRect(400, 250, 600, 251), 100000, true},
      {PKVectorSelScaleChg::kScale, 2.0f, kVDrawWidthPressure, true, true, KxRect(200, 250, 900, 251), 100000, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(layer.get())->CreateImage(1000, 500, 2, 600.0, "lines");
    PKVector* v = dynamic_cast<PKVector*>(layer->GetVectorData());
    ASSERT_NE(v, nullptr);
    if (c.level)
      AddSampled(v->DataBase(), {{1600, 2000}, {7200, 2000}}, 0.7f, c.drawFlags, c.step);
    else
      AddSampled(v->DataBase(), {{1600, 2000}, {4000, 2400}, {7200, 2000}}, 0.7f, c.drawFlags, c.step);
    PKVectorSelScaleChg op;
    op.SetLayer(layer.get());
    KxRect out;
    ASSERT_EQ(op.Run(v->DataBase(), c.type, c.amount, c.whole, c.masked ? mask.get() : nullptr, KxPoint(),
                     KxRect(0, 0, 1000, 500), out, nullptr),
              1)
        << c.type;
    const std::string name = std::to_string(c.type) + (c.masked ? " masked" : "") + (c.whole ? " whole" : "") + " step " +
                             std::to_string(c.step) + (c.level ? " level" : "");
    EXPECT_LE(out.left, c.covered.left) << name;
    EXPECT_LE(out.top, c.covered.top) << name;
    EXPECT_GE(out.right, c.covered.right) << name;
    EXPECT_GE(out.bottom, c.covered.bottom) << name;
    EXPECT_GT(out.left, 100) << name << ": the origin is no changed sample";
    EXPECT_GT(out.top, 200) << name << ": the origin is no changed sample";
  }
}
