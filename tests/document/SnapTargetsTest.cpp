// What the drawing tools snap to near the pointer: guide and grid lines and
// the current layer's ruler objects, under the view's snap switches.
#include <gtest/gtest.h>

#include <memory>

#include "KxTArray.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// Puts guide, grid and ruler layers into a page document and checks which of them it answers for a
// pixel rectangle. The view here supplies the snap switches from an array, all on by default, so a
// test turns snapping off by writing to it. The fixture ties document and view together through a
// page window. After layers are inserted or made current, the view's layer array is synchronised
// where a test depends on the current layer. Results come back twice, as a returned count and in
// the array passed in.
struct SnapView : PKPageEditViewBase {
  int switches[4] = {1, 1, 1, 1};
  int GetSnapSwitch(int which) const override { return switches[which]; }
};

// A straight ruler around a square in ruler units (1/9600 inch).
PKRulerObject* SquareRuler(double l, double t, double r, double b) {
  auto* square = CreateRulerObject(kRulerStraight);
  // Four corners are enough: closing the ruler joins the last to the first, so the first is not
  // repeated.
  for (const KxPointD& p : {KxPointD(l, t), KxPointD(r, t), KxPointD(r, b), KxPointD(l, b)}) square->AddVertex(p);
  square->SetClosed(1);
  return square;
}

class SnapTargetsTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    view.SyncLayerArray();
  }
  void TearDown() override {
    // The window was built on a raw pointer to the document, so it goes before the base class
    // tears the page down.
    window.reset();
    PageTest::TearDown();
  }
  PKGuideLayer* Guides() {
    auto* guides = static_cast<PKGuideLayer*>(CreateLayer(kLayerGuide, -1, doc->GetPageInfo()));
    doc->GetLayers().InsertLayer(guides, 1, -1);
    return guides;
  }
  SnapView view;
  std::unique_ptr<PKPageWindowBase> window;
};

TEST_F(SnapTargetsTest, GuidesInsideTheRectangleOnlyBoundsExcluded) {
  PKGuideLayer* guides = Guides();
  const double base = 600.0;
  // Vertical guides (x) at 100, 150 and 200 pixels; a horizontal one (y) at 150.
  for (int x : {100, 150, 200}) guides->AddGuide(PKGuide{KxLength(x, KxLength::kUnitPixel, base), 1, 0});
  guides->AddGuide(PKGuide{KxLength(150, KxLength::kUnitPixel, base), 0, 0});
  KxTArray<PKPageDocument::_SNAPLINE_DATA> lines;
  // The vertical guides at 100 and 200 lie exactly on the left and right bounds and drop out. What
  // remains is 150 across and 150 down, hence 2.
  ASSERT_EQ(doc->CollectSnapLines(lines, RECT{100, 100, 200, 200}), 2);
  EXPECT_EQ(lines[0].vertical, 1);
  EXPECT_DOUBLE_EQ(lines[0].position, 0.25);  // 150 pixels at 600 dpi
  EXPECT_EQ(lines[1].vertical, 0);
  EXPECT_DOUBLE_EQ(lines[1].position, 0.25);

  guides->SetVisible(0);
  EXPECT_EQ(doc->CollectSnapLines(lines, RECT{100, 100, 200, 200}), 0);
}

TEST_F(SnapTargetsTest, GridLinesCountFromTheOriginMovedLeftOfZero) {
  auto* grid = static_cast<PKGridLayer*>(CreateLayer(kLayerGrid, -1, doc->GetPageInfo()));
  grid->SetSettings(PKGridSettings{KxLength(0.3, KxLength::kUnitInch), KxLength(0.3, KxLength::kUnitInch),
                                   KxLength(0.25, KxLength::kUnitInch), 1});
  grid->SetVisible(1);
  doc->GetLayers().InsertLayer(grid, 1, -1);
  KxTArray<PKPageDocument::_SNAPLINE_DATA> lines;
  // Rectangle 0.5 .. 0.75 inch: origin 0.3 - 2 x 0.25 = -0.2, lines k = 2 .. 4 across and down.
  ASSERT_EQ(doc->CollectSnapLines(lines, RECT{300, 300, 450, 450}), 6);
  EXPECT_EQ(lines[0].vertical, 1);
  EXPECT_NEAR(lines[0].position, 0.3, 1e-12);
  EXPECT_NEAR(lines[2].position, 0.8, 1e-12);
  EXPECT_EQ(lines[3].vertical, 0);
  EXPECT_NEAR(lines[3].position, 0.3, 1e-12);
}

TEST_F(SnapTargetsTest, SwitchesOffGiveNothing) {
  PKGuideLayer* guides = Guides();
  // At 150 pixels the guide is well inside the rectangle asked for below, so an answer of 0 lines
  // comes from the switch and not from its position.
  guides->AddGuide(PKGuide{KxLength(150, KxLength::kUnitPixel, 600.0), 1, 0});
  auto* ruler = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
  ruler->AddObject(SquareRuler(0, 0, 9600, 9600));
  doc->GetLayers().InsertLayer(ruler, 1, -1);
  view.switches[PKPageViewBase::kSnapMaster] = 0;
  view.switches[PKPageViewBase::kSnapRulers] = 0;
  KxTArray<PKPageDocument::_SNAPLINE_DATA> lines;
  KxTArray<PKRulerObject*> objects;
  EXPECT_EQ(doc->CollectSnapLines(lines, RECT{0, 0, 600, 600}), 0);
  EXPECT_EQ(doc->CollectRulerObjectsInRect(objects, RECT{0, 0, 600, 600}, 0), 0);
  EXPECT_EQ(lines.GetCount(), 0);
  EXPECT_EQ(objects.GetCount(), 0);
}

TEST_F(SnapTargetsTest, RulerObjectOneUnitOutsideStillCounts) {
  auto* ruler = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
  // The rectangle (0, 0)-(60, 60) pixels at 600 dpi is (0, 0)-(960, 960) ruler units.
  // The layer stores closed rulers anew: the objects it answers are the ones to keep.
  PKRulerObject* near = ruler->AddObject(SquareRuler(961, 0, 2000, 500));
  PKRulerObject* far = ruler->AddObject(SquareRuler(962, 0, 2000, 500));
  PKRulerLayer::SetObjectSelected(near, 1);
  doc->GetLayers().InsertLayer(ruler, 1, -1);
  // Ruler objects are taken from the current layer, so this layer must be made current and the
  // view synchronised before collecting.
  doc->GetLayers().SetCurrentLayerByPointer(ruler, 0, 0);
  view.SyncLayerArray();
  KxTArray<PKRulerObject*> objects;
  ASSERT_EQ(doc->CollectRulerObjectsInRect(objects, RECT{0, 0, 60, 60}, 0), 1);
  EXPECT_EQ(objects[0], near);
  // A last argument of 1 restricts the answer to selected objects. The near ruler is selected, so
  // the count stays 1; once it is deselected below, the same call gives 0.
  EXPECT_EQ(doc->CollectRulerObjectsInRect(objects, RECT{0, 0, 60, 60}, 1), 1);
  PKRulerLayer::SetObjectSelected(far, 0);
  PKRulerLayer::SetObjectSelected(near, 0);
  EXPECT_EQ(doc->CollectRulerObjectsInRect(objects, RECT{0, 0, 60, 60}, 1), 0);
}

}  // namespace
