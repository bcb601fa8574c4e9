// A page's vanishing-point ruler as the brush tools meet it: the guide source
// of a tool's page counts its guiding points and asks it for the point a
// stroke heads for, and a pen stroke drawn with the ruler active runs along
// the line towards the vanishing point.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxLength.h"
#include "PKBrushParam.h"
#include "PKPageRulerGuideSource.h"
#include "PKPenTool.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class VanishGuideTest : public ToolViewTest {
protected:
  // A page at 600 dpi with a ruler layer holding a vanishing-point ruler whose
  // point 0 lies at page pixel (1000, 300) and points 1 and 2 far below.
  pwtest::TestPageWindow& OpenWithRuler() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* ink = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(ink, 1, -1);
    auto* layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    vanish = new PKRulerVanishV3;
    for (int i = 0; i < 3; ++i) {
      PKRulerVanishV3::_VANISHPOINTINFO2 p;
      p.position = i == 0 ? KxPointD(16000, 4800) : KxPointD(i == 1 ? 0 : 19200, 96000);
      vanish->SetVanishPoint(p, i);
    }
    layer->AddObject(vanish);
    layer->SetSelected(1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    pwtest::TestPageWindow& w = Open(doc);
    doc->BackupLayer(w.view.GetCurrentLayer());
    return w;
  }
  void UsePen() {
    param = std::make_unique<PKBrushParam>(15);
    param->general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter);  // 24 pixels
    pen.kind = 15;
    pen.SetParam(param.get());
    host.tool = &pen;
    toolHost.selected = &pen;
    toolHost.undoTime = 0;
  }
  int InkAt(pwtest::TestPageWindow& w, int x, int y) {
    return static_cast<int>(ReadPixels(w.view.GetCurrentLayer()->GetImage(), KxRect(x, y, x + 1, y + 1))[0]);
  }

  PKRulerVanishV3* vanish = nullptr;  // owned by its layer
  PKPenTool pen;
  std::unique_ptr<PKBrushParam> param;
};

TEST_F(VanishGuideTest, TheSourceAnswersFromThePagesRuler) {
  pwtest::TestPageWindow& w = OpenWithRuler();
  pen.view = &w.view;
  PKPageRulerGuideSource source(&pen);
  std::vector<const PKRulerObject*> rulers;
  source.GetSpecialRulers(kRulerVanishV3, rulers);
  ASSERT_EQ(rulers.size(), 1u);
  ASSERT_EQ(rulers[0], vanish);
  EXPECT_EQ(source.GetActiveVanishPointCount(rulers[0]), 3);
  KxPointD second;
  ASSERT_EQ(source.GetVanishLinePoint(rulers[0], KxPointD(300, 300), 2, second), 1);
  EXPECT_EQ(second, KxPointD(1000, 300));

  for (int i = 0; i < 3; ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 p;
    vanish->GetVanishPoint(p, i);
    p.snap = 0;
    vanish->SetVanishPoint(p, i);
    EXPECT_EQ(source.GetActiveVanishPointCount(rulers[0]), 2 - i);
  }
  EXPECT_EQ(source.GetVanishLinePoint(rulers[0], KxPointD(300, 300), 2, second), 0);
  // Other rulers offer no vanishing point.
  PKRulerObject line(kRulerStraight);
  EXPECT_EQ(source.GetActiveVanishPointCount(&line), 0);
  windows.clear();
}

TEST_F(VanishGuideTest, APenStrokeRunsTowardsTheVanishingPoint) {
  UsePen();
  for (int active : {0, 1}) {
    SCOPED_TRACE(active);
    pwtest::TestPageWindow& w = OpenWithRuler();
    w.view.snap = 1;
    w.view.vanishRulerActive = active;
    std::vector<POINT> points;
    for (int i = 0; i <= 8; ++i) points.push_back(POINT{300 + 50 * i, 300 + 5 * i});
    Stroke(w, points);
    // Drawn freehand the stroke climbs to y = 340; guided it keeps to y = 300.
    EXPECT_EQ(InkAt(w, 650, 300) != 0, active == 1);
    EXPECT_EQ(InkAt(w, 650, 335) != 0, active == 0);
    windows.clear();
  }
}

}  // namespace
}  // namespace tooltest
