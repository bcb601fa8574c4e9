// The airbrush: sprays along a segment every spray radius with the rest
// carried over, timed sprays at the pen, the dot count from density and size
// factor, a spray of no size, and real dots drawn and undone on a layer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxLength.h"
#include "PKAirbrushTool.h"
#include "PKBrushParam.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// Records each spray instead of drawing it.
struct RecordingAirbrush : PKAirbrushTool {
  struct Record {
    KxPoint at;
    float scale;
    int32_t count;
  };
  std::vector<Record> sprays;
  int SprayDots(PKLayer*, const KxPoint& p, float scale, float, uint32_t&, int32_t count, int32_t, int32_t,
                KxRect& out, PKSelectArea*) override {
    sprays.push_back({p, scale, count});
    out = KxRect(p.x - 1, p.y - 1, p.x + 2, p.y + 2);
    return 1;
  }
};

class AirbrushTest : public ToolViewTest {
protected:
  template <typename Tool>
  pwtest::TestPageWindow& Start(Tool& tool, int depth = 8) {
    param = std::make_unique<PKBrushParam>(19);
    param->airbrush.spraySize = KxLength(0.2, KxLength::kUnitInch);  // 480 / 2400 inch: a 60-pixel radius
    param->general.brushSize = KxLength(0.5, KxLength::kUnitMillimeter);
    param->airbrush.density = 4;
    tool.kind = 19;
    tool.SetParam(param.get());
    host.tool = &tool;
    toolHost.selected = &tool;
    toolHost.undoTime = 0;
    pwtest::TestPageWindow& w = OpenWithDepth(depth);
    tool.view = &w.view;
    return w;
  }
  // Presses at page point p through the view.
  void Press(pwtest::TestPageWindow& w, KxPoint p) {
    const KxPoint q = w.view.PageToWindowPoint(p.x, p.y);
    w.view.OnLButtonDown(q.x, q.y, 0);
  }
  std::unique_ptr<PKBrushParam> param;
};

TEST_F(AirbrushTest, SpraysEveryRadiusAlongTheWayAndCarriesTheRest) {
  RecordingAirbrush air;
  pwtest::TestPageWindow& w = Start(air);
  const KxPoint down = w.view.WindowToPagePoint(w.view.PageToWindowPoint(300, 300).x, w.view.PageToWindowPoint(300, 300).y);
  Press(w, down);
  uint32_t color = 0xFF000000u;
  KxRect out;
  ASSERT_EQ(air.Spray(KxPoint(down.x + 200, down.y), 1.0f, 480, 24, 4, 0, 0, color, out, nullptr), 1);
  ASSERT_EQ(air.sprays.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(air.sprays[i].at, KxPoint(down.x + 60 * (i + 1), down.y)) << i;
    EXPECT_EQ(air.sprays[i].count, 64);  // density 4 x 16 at factor 1
    EXPECT_FLOAT_EQ(air.sprays[i].scale, 480.0f);
  }
  // The 20 pixels left over count toward the next segment.
  air.Spray(KxPoint(down.x + 250, down.y), 1.0f, 480, 24, 4, 0, 0, color, out, nullptr);
  ASSERT_EQ(air.sprays.size(), 4u);
  EXPECT_EQ(air.sprays[3].at, KxPoint(down.x + 240, down.y));
  // Within one radius an untimed spray waits; a timed one sprays at the pen.
  EXPECT_EQ(air.Spray(KxPoint(down.x + 260, down.y), 1.0f, 480, 24, 4, 0, 0, color, out, nullptr), 0);
  EXPECT_EQ(air.Spray(KxPoint(down.x + 260, down.y), 1.0f, 480, 24, 20, 0, 1, color, out, nullptr), 1);
  ASSERT_EQ(air.sprays.size(), 5u);
  EXPECT_EQ(air.sprays[4].at, KxPoint(down.x + 260, down.y));
  EXPECT_EQ(air.sprays[4].count, 320);  // the drawer lays at most 256 of them
  // A timed spray beyond one radius walks like an untimed one.
  air.Spray(KxPoint(down.x + 400, down.y), 1.0f, 480, 24, 4, 0, 1, color, out, nullptr);
  EXPECT_EQ(air.sprays[5].at, KxPoint(down.x + 320, down.y));
  const KxPoint up = w.view.PageToWindowPoint(300, 300);
  w.view.OnLButtonUp(up.x, up.y);
  windows.clear();  // the page goes before the tool it may still hold
}

TEST_F(AirbrushTest, SprayOfNoSizeDrawsNothingAndEnds) {
  RecordingAirbrush air;
  pwtest::TestPageWindow& w = Start(air);
  Press(w, KxPoint(300, 300));
  uint32_t color = 0xFF000000u;
  KxRect out;
  for (float size : {0.0f, -480.0f}) {
    EXPECT_EQ(air.Spray(KxPoint(900, 300), 1.0f, size, 24, 4, 0, 0, color, out, nullptr), 0) << size;
    EXPECT_EQ(air.Spray(KxPoint(900, 300), 1.0f, size, 24, 4, 0, 1, color, out, nullptr), 0) << size;
  }
  EXPECT_TRUE(air.sprays.empty());
  const KxPoint up = w.view.PageToWindowPoint(300, 300);
  w.view.OnLButtonUp(up.x, up.y);
  windows.clear();  // the page goes before the tool it may still hold
}

TEST_F(AirbrushTest, LightPressureSpraysWithTheSmallestFactor) {
  RecordingAirbrush air;
  pwtest::TestPageWindow& w = Start(air);
  param->general.sizeControl.drive = 0x10000;  // size factor from pressure
  param->general.flags |= PKBrushGeneralParam::kSizeControl;
  param->airbrush.density = 16;
  const KxPoint a = w.view.PageToWindowPoint(300, 300);
  w.view.OnLButtonDown(a.x, a.y, 0);
  PKPenPacket packets[3] = {};
  for (int i = 0; i < 3; ++i) {
    packets[i].x = a.x + 2 * (i + 1);
    packets[i].y = a.y;
    packets[i].pressure = 0.02;
    packets[i].device = 2;
  }
  w.view.OnPenPackets(packets, 3);
  w.view.OnLButtonUp(packets[2].x, packets[2].y);
  ASSERT_FALSE(air.sprays.empty());
  for (const auto& s : air.sprays) {
    EXPECT_FLOAT_EQ(s.scale, 0.1f * air.GetSpraySize());
    EXPECT_EQ(s.count, 2);  // trunc(16 x 16 x 0.01)
  }
  windows.clear();  // the page goes before the tool it may still hold
}

TEST_F(AirbrushTest, DotsLandOnTheLayerAndUndoExactly) {
  PKAirbrushTool air;
  pwtest::TestPageWindow& w = Start(air, 8);
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  const KxRect area(0, 0, 1200, 1600);
  const std::vector<uint32_t> before = ReadPixels(image, area);
  const KxPoint a = w.view.PageToWindowPoint(300, 300), b = w.view.PageToWindowPoint(700, 300);
  w.view.OnLButtonDown(a.x, a.y, 0);
  std::vector<PKPenPacket> packets;
  for (int x = a.x; x <= b.x; x += 4) {
    PKPenPacket p{};
    p.x = x;
    p.y = a.y;
    p.pressure = 1.0;
    p.device = 2;
    packets.push_back(p);
  }
  w.view.OnPenPackets(packets.data(), static_cast<int>(packets.size()));
  w.view.OnLButtonUp(b.x, b.y);
  const std::vector<uint32_t> after = ReadPixels(image, area);
  int inked = 0;
  for (int y = 0; y < 1600; ++y)
    for (int x = 0; x < 1200; ++x)
      if (after[size_t(y) * 1200 + x]) {
        ++inked;
        ASSERT_EQ(after[size_t(y) * 1200 + x], 255u);
        ASSERT_LE(std::abs(y - 300), 75) << x << "," << y;  // within the disc plus a dot
      }
  EXPECT_GT(inked, 100);
  ASSERT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(image, area), before);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(ReadPixels(image, area), after);
  windows.clear();  // the page goes before the tool it may still hold
}

}  // namespace
}  // namespace tooltest
