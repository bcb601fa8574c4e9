// The stroke writer: polylines in layer pixels written as strokes of a vector
// layer, committed into the layer and drawn into its picture.
#include "PKFilterVectorize.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PkImagePool.h"

using namespace PKTOOL;

namespace {

class StrokeWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
    layer.reset(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(layer.get())->CreateImage(200, 100, 2, 600.0, "lines");
  }
  void TearDown() override {
    layer.reset();
    engine.reset();
  }
  const PKVectorPacket& Store() const { return dynamic_cast<PKVector*>(layer->GetVectorData())->DataBase().Store(); }
  std::vector<int> Strokes() const {
    std::vector<int> out;
    for (int s = Store().GetFirstStroke(); s != 0; s = Store().NextStroke(s)) out.push_back(s);
    return out;
  }
  uint8_t At(int x, int y) const {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    if (!image->GetBlockExist(x, y)) return KxVOffscreen::cbTransmit2Bit;
    image->MoveCursor(x, y);
    return image->Get2BitColor();
  }

  std::optional<PKServicesScope> engine;
  PKPageInfo page{600, 2000, 2000};
  std::unique_ptr<PKLayer> layer;
};

TEST_F(StrokeWriterTest, TheColourValueChoosesBlackWhiteOrErasingStrokes) {
  struct Case {
    uint8_t value;
    uint32_t color;
    bool erase;
  };
  for (const Case& c : {Case{KxVOffscreen::cbBlack2Bit, 0xFF000000u, false},
                        Case{KxVOffscreen::cbWhite2Bit, 0xFFFFFFFFu, false},
                        Case{KxVOffscreen::cbTransmit2Bit, 0x00FFFFFFu, true},
                        Case{KxVOffscreen::cbNotDefine2Bit, 0xFF000000u, false}}) {
    PKFilterVectorize writer(nullptr);
    ASSERT_EQ(writer.BeginStrokes(layer.get(), c.value, 4, 3), 1);
    EXPECT_EQ(writer.GetStrokeColor(), c.color);
    EXPECT_EQ((writer.GetStrokeFlags() & kVDrawErase) != 0, c.erase);
    EXPECT_FLOAT_EQ(writer.GetTolerance(), 9 * 0.0725f);
    // The pen's radius: half of 4 pixels at 600 dpi in 1/4800 inch.
    EXPECT_FLOAT_EQ(writer.GetStrokeRadius(), 16.0f);
  }
  // A line one pixel wide keeps half a pixel of radius.
  PKFilterVectorize thin(nullptr);
  thin.BeginStrokes(layer.get(), KxVOffscreen::cbBlack2Bit, 1, 3);
  EXPECT_FLOAT_EQ(thin.GetStrokeRadius(), 4.0f);
  // A layer that holds no strokes takes none.
  std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 2, &page));
  PKFilterVectorize none(nullptr);
  EXPECT_EQ(none.BeginStrokes(raster.get(), KxVOffscreen::cbBlack2Bit, 4, 3), 0);
  none.BeginStroke(KxPoint(1, 1));
  none.EndStroke(KxPoint(50, 1));
  EXPECT_EQ(none.CountPendingStrokes(), 0);
  EXPECT_EQ(none.VectorizeOffscreen(nullptr), 0);
}

TEST_F(StrokeWriterTest, PolylinesBecomeStrokesThroughTheirPointsAndShowOnceCommitted) {
  PKFilterVectorize writer(nullptr);
  writer.BeginStrokes(layer.get(), KxVOffscreen::cbBlack2Bit, 4, 3);
  writer.BeginStroke(KxPoint(10, 20));
  writer.AddStrokePoint(KxPoint(10, 20));  // a repeated point adds no piece
  writer.AddStrokePoint(KxPoint(100, 20));
  writer.EndStroke(KxPoint(100, 80));
  writer.BeginStroke(KxPoint(150, 50));  // a dot
  writer.EndStroke(KxPoint(150, 50));
  EXPECT_EQ(writer.CountPendingStrokes(), 2);
  EXPECT_TRUE(Strokes().empty());

  EXPECT_EQ(writer.VectorizeOffscreen(nullptr), 2);
  EXPECT_EQ(writer.CountPendingStrokes(), 0);
  const std::vector<int> strokes = Strokes();
  ASSERT_EQ(strokes.size(), 2u);
  // 8 vector units per pixel at 600 dpi.
  const _VPACKET& line = Store().StrokeAt(strokes[0]);
  EXPECT_EQ(line.startX, 80);
  EXPECT_EQ(line.startY, 160);
  int pieces = 0;
  KxPoint end;
  for (int p = line.firstPoint; p != 0; p = Store().PointAt(p).next == p ? 0 : Store().PointAt(p).next) {
    ++pieces;
    end = KxPoint(Store().PointAt(p).endX, Store().PointAt(p).endY);
  }
  EXPECT_EQ(pieces, 2);
  EXPECT_EQ(end, KxPoint(800, 640));
  const _VPACKET& dot = Store().StrokeAt(strokes[1]);
  EXPECT_EQ(dot.startX, 1200);
  EXPECT_GT(dot.bounds[2], dot.bounds[0]);

  EXPECT_EQ(At(50, 20), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(100, 50), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(150, 50), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(50, 50), KxVOffscreen::cbTransmit2Bit);
}

}  // namespace

namespace {

// A layer that fills: the strokes past what one layer holds (13 x 1024 - 1)
// go on in a new layer of the same name, whose picture shows them; a second
// commit goes on in that layer. Without the list the layer keeps what it took.
TEST_F(StrokeWriterTest, StrokesPastAFullLayerSpillIntoNewLayersThatShowThem) {
  constexpr int kFull = 13 * 1024 - 1;
  auto at = [](int i) { return KxPoint(2 + 6 * (i % 30), 2 + 6 * (i / 30 % 15)); };
  auto write = [&](PKFilterVectorize& writer, int count) {
    writer.BeginStrokes(layer.get(), KxVOffscreen::cbBlack2Bit, 2, 3);
    for (int i = 0; i < count; ++i) {
      const int x = at(i).x, y = at(i).y;
      writer.BeginStroke(KxPoint(x, y));
      writer.EndStroke(KxPoint(x + 2, y));
    }
  };
  KxTArray<PKLayer*> spilled;
  std::vector<std::unique_ptr<PKLayer>> owned;
  {
    PKFilterVectorize writer(nullptr);
    write(writer, kFull + 50);
    EXPECT_EQ(writer.Commit(nullptr, &spilled), kFull + 50);
  }
  ASSERT_EQ(spilled.GetSize(), 1);
  owned.emplace_back(spilled[0]);
  auto count = [](PKLayer* l) { return dynamic_cast<PKVector*>(l->GetVectorData())->DataBase().Store().CountStrokes(); };
  EXPECT_EQ(count(layer.get()), kFull);
  EXPECT_EQ(count(spilled[0]), 50);
  EXPECT_STREQ(static_cast<const char*>(spilled[0]->GetName()), "lines");
  {
    // The spilled layer's picture shows its strokes (the first one is the kFull-th written).
    const KxPoint p = at(kFull) + KxPoint(1, 0);
    KxVOffscreen* image = spilled[0]->GetImage();
    ASSERT_NE(image, nullptr);
    KxVOffscreenAutoLock lock(image, 0);
    ASSERT_TRUE(image->GetBlockExist(p.x, p.y));
    image->MoveCursor(p.x, p.y);
    EXPECT_EQ(image->Get2BitColor(), KxVOffscreen::cbBlack2Bit);
  }
  {
    // More strokes for the full layer go on in the last spilled layer.
    PKFilterVectorize writer(nullptr);
    write(writer, 20);
    EXPECT_EQ(writer.Commit(nullptr, &spilled), 20);
  }
  EXPECT_EQ(spilled.GetSize(), 1);
  EXPECT_EQ(count(spilled[0]), 70);
  {
    // Without a list nothing more goes in.
    PKFilterVectorize writer(nullptr);
    write(writer, 20);
    EXPECT_EQ(writer.Commit(nullptr), 0);
  }
  EXPECT_EQ(count(layer.get()), kFull);
}

}  // namespace
