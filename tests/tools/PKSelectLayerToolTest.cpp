// The layer selection tool: picking the topmost drawn layer under a click,
// adding the layers under a dragged rectangle, Shift, opacity and visibility.
#include <gtest/gtest.h>

#include "PKLayerArray.h"
#include "PKSelectLayerTool.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

class SelectLayerToolTest : public ToolViewTest {
protected:
  // A page whose layers from the bottom are the paper, an empty current
  // layer, "lower" inked over (100, 100)-(300, 300) and "upper" inked over
  // (200, 200)-(400, 400).
  pwtest::TestPageWindow& OpenLayers() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    empty = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(empty, 1, -1);
    lower = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    lower->GetImage()->RectFill(KxRect(100, 100, 300, 300), 0, 0xFF000000u);
    doc->GetLayers().InsertLayer(lower, 1, -1);
    upper = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    upper->GetImage()->RectFill(KxRect(200, 200, 400, 400), 0, 0xFF000000u);
    doc->GetLayers().InsertLayer(upper, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    pwtest::TestPageWindow& w = Open(doc);
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }
  void ClickAt(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = w.view.PageToWindowPoint(x, y);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
  }
  void DragOver(pwtest::TestPageWindow& w, KxPoint a, KxPoint b) {
    const KxPoint p = w.view.PageToWindowPoint(a.x, a.y), q = w.view.PageToWindowPoint(b.x, b.y);
    w.view.OnLButtonDown(p.x, p.y, 0);
    host.cursor = POINT{q.x, q.y};
    PKPenPacket packet{};
    packet.x = q.x;
    packet.y = q.y;
    w.view.OnPenPackets(&packet, 1);
    w.view.OnLButtonUp(q.x, q.y);
  }
  PKLayer* Current(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer(); }
  // The view's copy of a page layer (the view works on its own layer array).
  PKLayer* InView(pwtest::TestPageWindow& w, PKLayer* layer) {
    PKLayerArray* a = w.view.GetLayerArray();
    for (int i = 0; i < a->GetCount(); ++i)
      if (a->GetLayer(i)->GetId() == layer->GetId()) return a->GetLayer(i);
    return nullptr;
  }

  PKSelectLayerTool tool;
  PKLayer* empty = nullptr;
  PKLayer* lower = nullptr;
  PKLayer* upper = nullptr;
};

TEST_F(SelectLayerToolTest, ClickPicksTheTopmostDrawnLayer) {
  pwtest::TestPageWindow& w = OpenLayers();
  const int before = Current(w)->GetId();
  ClickAt(w, 600, 600);  // nothing drawn there
  EXPECT_EQ(Current(w)->GetId(), before);
  ClickAt(w, 250, 250);
  EXPECT_EQ(Current(w)->GetId(), upper->GetId());
  ClickAt(w, 150, 150);
  EXPECT_EQ(Current(w)->GetId(), lower->GetId());
  // An invisible or fully transparent upper layer is never picked.
  InView(w, upper)->SetOpacity(0, 1);
  ClickAt(w, 250, 250);
  EXPECT_EQ(Current(w)->GetId(), lower->GetId());
}

TEST_F(SelectLayerToolTest, DragAddsTheLayersBelowAndShiftOnlyAdds) {
  pwtest::TestPageWindow& w = OpenLayers();
  // The rectangle's outline crosses both inked areas.
  DragOver(w, KxPoint(150, 150), KxPoint(350, 350));
  EXPECT_EQ(Current(w)->GetId(), upper->GetId());
  EXPECT_TRUE(InView(w, lower)->IsSelected());

  pwtest::TestPageWindow& w2 = OpenLayers();
  const int before = Current(w2)->GetId();
  host.keysDown[VK_SHIFT] = 1;
  DragOver(w2, KxPoint(150, 150), KxPoint(350, 350));
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_EQ(Current(w2)->GetId(), before);
  EXPECT_TRUE(InView(w2, lower)->IsSelected());
  EXPECT_TRUE(InView(w2, upper)->IsSelected());
}

}  // namespace
}  // namespace tooltest
