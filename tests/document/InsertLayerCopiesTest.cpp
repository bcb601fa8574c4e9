// Inserting copies of another page's layers into a page.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKLayerArray.h"
#include "PKUndoManager.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

class InsertLayerCopiesTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    other = std::make_unique<PKPageDocument>();
    *other->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  }
  // A layer of the other page, inked over rect (its page pixels).
  PKLayer* Foreign(const char* name, double dpi, const KxRect& ink) {
    PKLayer* layer = other->AddLayer(0, 0, 2, dpi, name, kLayerRasterV3, 1);
    other->GetLayers().InsertLayer(layer, 1, -1);
    layer->GetImage()->RectFill(ink, 0, 0xFF000000u);
    layer->UpdateExtent();
    return layer;
  }
  std::unique_ptr<PKPageDocument> other;
};

TEST_F(InsertLayerCopiesTest, CopiesGoAboveTheCurrentLayerAsOneUndoStep) {
  PKLayer* mine = AddRaster(kLayerRasterV3, 2);
  doc->GetLayers().SetCurrentLayerByPointer(mine, 0, 0);
  PKLayer* a = Foreign("a", 600, KxRect(10, 10, 50, 50));
  PKLayer* b = Foreign("b", 600, KxRect(60, 60, 90, 90));
  const int before = doc->GetLayers().GetCount();
  const int undos = doc->GetUndoManager()->GetUndoCount();

  ASSERT_TRUE(doc->InsertLayerCopies({a, b}, nullptr));
  PKLayerArray& list = doc->GetLayers();
  ASSERT_EQ(list.GetCount(), before + 2);
  // Each copy goes where the one before it went, so the first ends on top.
  const int at = list.IndexOf(mine);
  EXPECT_EQ(list.GetLayer(at + 2)->GetName(), "a");
  EXPECT_EQ(list.GetLayer(at + 1)->GetName(), "b");
  EXPECT_EQ(list.GetCurrentLayer(), list.GetLayer(at + 2));
  EXPECT_NE(list.GetLayer(at + 2), a);  // copies, the sources stay where they were
  EXPECT_EQ(list.GetLayer(at + 2)->GetPageInfo(), doc->GetPageInfo());
  EXPECT_EQ(a->GetPageInfo(), other->GetPageInfo());
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undos + 1);

  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(list.GetCount(), before);
}

TEST_F(InsertLayerCopiesTest, FinerLayersAskOnceAndCancelChangesNothing) {
  PKLayer* a = Foreign("a", 1200, KxRect(10, 10, 50, 50));
  PKLayer* b = Foreign("b", 1200, KxRect(60, 60, 90, 90));
  const int before = doc->GetLayers().GetCount();
  {
    Alerts alerts({IDCANCEL});
    EXPECT_FALSE(doc->InsertLayerCopies({a, b}, nullptr));
    EXPECT_EQ(alerts.questions.size(), 1u);
  }
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  Alerts alerts({IDOK});
  EXPECT_TRUE(doc->InsertLayerCopies({a, b}, nullptr));
  EXPECT_EQ(alerts.questions.size(), 1u);
  EXPECT_EQ(doc->GetLayers().GetCount(), before + 2);
}

TEST_F(InsertLayerCopiesTest, CopiesOffTheCanvasAreCentredUnlessShiftIsHeld) {
  // Ink at the other page's (2000, 2000): outside this page's 1200 x 1600 pixels.
  PKLayer* far = Foreign("far", 600, KxRect(0, 0, 100, 100));
  far->SetPosition(4000, 4000);  // 2000 page pixels at the high resolution
  ASSERT_TRUE(doc->InsertLayerCopies({far}, nullptr));
  PKLayer* centred = doc->GetLayers().GetCurrentLayer();
  const KxRect moved = centred->GetContentRect();
  EXPECT_EQ(moved.CenterPoint().x, 600);
  EXPECT_EQ(moved.CenterPoint().y, 800);

  services.keys = PKPageServices::kShift;
  ASSERT_TRUE(doc->InsertLayerCopies({far}, nullptr));
  EXPECT_EQ(doc->GetLayers().GetCurrentLayer()->GetContentRect().left, 2000);

  const KxPoint offset(240, -120);  // high-resolution pixels: 120 page pixels across
  ASSERT_TRUE(doc->InsertLayerCopies({far}, &offset));
  EXPECT_EQ(doc->GetLayers().GetCurrentLayer()->GetContentRect().left, 2120);
}

}  // namespace
