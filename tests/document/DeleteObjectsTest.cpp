// Deleting the selected guides and ruler points of a page: the check with its
// refusals and question, and the removal.
#include <gtest/gtest.h>

#include <vector>

#include "PKDoItemGuide.h"
#include "PKDoItemMulti.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// A ruler layer whose rulers refuse to lose their points.
struct StubbornRuler : PKRulerLayer {
  int DeleteSelectedPoints() override { return 0; }
};

class DeleteObjectsTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    guides = static_cast<PKGuideLayer*>(CreateLayer(kLayerGuide, -1, doc->GetPageInfo()));
    for (int selected : {1, 0, 1}) guides->AddGuide(PKGuide{KxLength(), 0, selected});
    guides->SetSelected(1);
    doc->GetLayers().InsertLayer(guides, 1, -1);
    ruler = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    PKRulerLayer::SetObjectSelected(ruler->AddRulerObject(kRulerConcentrateV3), 1);
    ruler->AddRulerObject(kRulerParallelV3);
    doc->GetLayers().InsertLayer(ruler, 1, -1);
    doc->GetLayers().SetCurrentLayerByPointer(ruler, 1, 0);
  }
  PKLayerArray& List() { return doc->GetLayers(); }

  PKGuideLayer* guides = nullptr;
  PKRulerLayer* ruler = nullptr;
};

TEST_F(DeleteObjectsTest, AsksThenDeletesOnlyTheSelectedGuidesAndRulers) {
  {
    Alerts alerts({IDNO});
    EXPECT_EQ(doc->ConfirmDeleteLayerObjects(&List()), 0);
    EXPECT_EQ(alerts.questions, std::vector<bool>{true});
  }
  Alerts alerts({IDYES});
  ASSERT_EQ(doc->ConfirmDeleteLayerObjects(&List()), 1);
  doc->DeleteLayerObjects(&List());
  ASSERT_EQ(guides->GetGuideCount(), 1);
  EXPECT_EQ(guides->GetGuide(0).selected, 0);
  ASSERT_EQ(ruler->CountRulerObjects(), 1);
  EXPECT_EQ(ruler->GetRulerObject(0)->GetKind(), kRulerParallelV3);
  EXPECT_EQ(alerts.questions.size(), 1u);  // no alert after deleting
  // With nothing selected any more there is nothing to ask.
  EXPECT_EQ(doc->ConfirmDeleteLayerObjects(&List()), 0);
  EXPECT_EQ(alerts.questions.size(), 1u);
}

// A guide change says which layer it belongs to, so that a group finds it by
// that layer (as the ruler changes are found) and no other layer claims it.
TEST_F(DeleteObjectsTest, AGuideChangeIsFoundByItsLayer) {
  auto* item = new PKDoItemGuide(doc.get());
  EXPECT_EQ(item->RefersToLayer(0), 0);  // nothing saved yet: no layer, not even id 0
  item->SaveBefore(*guides);
  PKDoItemMulti group;
  group.AddChild(item);
  EXPECT_EQ(item->RefersToLayer(guides->GetId()), 1);
  EXPECT_EQ(group.FindChild(PKDoItem::kKindGuide, guides->GetId()), item);
  EXPECT_EQ(group.ChildRefersToLayer(guides->GetId()), 1);
  EXPECT_EQ(group.FindChild(PKDoItem::kKindGuide, ruler->GetId()), nullptr);
  EXPECT_EQ(group.ChildRefersToLayer(ruler->GetId()), 0);
}

TEST_F(DeleteObjectsTest, SelectionOnALockedLayerIsRefusedBeforeTheQuestion) {
  const std::vector<PKGuide> selected = guides->GetGuides();
  for (PKLayer* locked : {static_cast<PKLayer*>(guides), static_cast<PKLayer*>(ruler)}) {
    locked->SetLocked(1);
    // Locking drops a guide or ruler layer's selection; a locked layer read
    // from a file may still hold one.
    if (locked == guides) guides->SetGuides(selected);
    if (locked == ruler) PKRulerLayer::SetObjectSelected(ruler->GetRulerObject(0), 1);
    Alerts alerts({IDOK, IDYES});
    EXPECT_EQ(doc->ConfirmDeleteLayerObjects(&List()), 0);
    EXPECT_EQ(alerts.questions, std::vector<bool>{false});
    locked->SetLocked(0);
  }
  EXPECT_EQ(guides->GetGuideCount(), 3);
  EXPECT_EQ(ruler->CountRulerObjects(), 2);
}

TEST_F(DeleteObjectsTest, PointsThatMustStayAreReportedOnceAfterAllLayers) {
  for (int i = 0; i < 2; ++i) {
    auto* stubborn = new StubbornRuler;
    stubborn->SetPageInfo(doc->GetPageInfo());
    PKRulerLayer::SetObjectSelected(stubborn->AddRulerObject(kRulerConcentrateV3), 1);
    List().InsertLayer(stubborn, 1, -1);
  }
  List().SetCurrentLayerByPointer(ruler, 1, 0);
  Alerts alerts({IDOK});
  doc->DeleteLayerObjects(&List());
  EXPECT_EQ(alerts.questions, std::vector<bool>{false});
  EXPECT_EQ(ruler->CountRulerObjects(), 1);  // the ordinary ruler still lost its selected one
  EXPECT_EQ(guides->GetGuideCount(), 1);
}

}  // namespace
