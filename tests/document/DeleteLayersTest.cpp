// Deleting the selected layers of a page: the check with its refusals and
// question, and the choice of the layer that becomes current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PKFolderLayer.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PageTestSupport.h"

namespace {

using namespace pagetest;

class DeleteLayersTest : public PageTest {
public:  // the cases' builders use them
  PKPageDocument* Doc() { return doc.get(); }
  // A layer of the type inserted on top of the list at the folder depth.
  PKLayer* Put(uint32_t type, int depth = 0, int selected = 0) {
    PKLayer* layer = CreateLayer(type, -1, doc->GetPageInfo());
    if (layer->CanHoldMembers()) layer->SetRoleKind(1);
    layer->SetFolderDepth(depth);
    layer->SetSelected(selected);
    List().InsertLayer(layer, 1, -1);
    return layer;
  }
  PKLayerArray& List() { return doc->GetLayers(); }
};

// Each refusal comes before the question and leaves every layer in place.
TEST_F(DeleteLayersTest, RefusalsComeBeforeTheQuestion) {
  const struct {
    const char* what;
    void (*build)(DeleteLayersTest&);
  } cases[] = {
      {"grid", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster);
         t.Put(kLayerGrid, 0, 1);
       }},
      {"crop marks", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster);
         t.Put(kLayerTombow, 0, 1);
       }},
      {"locked", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster);
         t.Put(kLayerRaster, 0, 1)->SetLocked(1);
       }},
      {"locked inside a selected folder", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster);
         t.Put(kLayerRaster, 1)->SetLocked(1);
         t.Put(kLayerFolder, 0, 1);
       }},
      {"panel holding a locked layer", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster);
         PKLayer* panel = t.Put(kLayerPanel, 0, 1);
         PKLayer* child = CreateLayer(kLayerRaster, -1, t.Doc()->GetPageInfo());
         child->SetLocked(1);
         static_cast<PKGroupLayer*>(panel)->AddChildOnTop(child);
       }},
      {"every drawing layer", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster, 0, 1);
         t.Put(kLayerRasterV3, 0, 1);
       }},
      {"no drawing layer at all", [](DeleteLayersTest& t) { t.Put(kLayerFolder, 0, 1); }},
      {"quick mask", [](DeleteLayersTest& t) {
         t.Put(kLayerRaster);
         t.Doc()->SetQuickMaskLayerId(t.Put(kLayerMask, 0, 1)->GetId());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageTest::TearDown();
    PageTest::SetUp();
    c.build(*this);
    List().UpdateAllInheritedFlags();
    const int count = List().GetCount();
    Alerts alerts({IDYES, IDYES});
    EXPECT_EQ(doc->ConfirmDeleteLayers(&List(), 0), 0);
    EXPECT_EQ(alerts.questions, std::vector<bool>{false});
    EXPECT_EQ(List().GetCount(), count);
  }
}

TEST_F(DeleteLayersTest, QuestionDecidesUnlessSkippedAndAVanishedQuickMaskIsForgotten) {
  Put(kLayerRaster);
  Put(kLayerRaster, 0, 1);
  doc->SetQuickMaskLayerId(9999);  // no such layer any more
  {
    Alerts alerts({IDNO});
    EXPECT_EQ(doc->ConfirmDeleteLayers(&List(), 0), 0);
    EXPECT_EQ(alerts.questions, std::vector<bool>{true});
  }
  EXPECT_EQ(doc->GetQuickMaskLayerId(), -1);
  {
    Alerts alerts({IDYES});
    EXPECT_EQ(doc->ConfirmDeleteLayers(&List(), 0), 1);
    EXPECT_EQ(alerts.questions, std::vector<bool>{true});
  }
  Alerts alerts({});
  EXPECT_EQ(doc->ConfirmDeleteLayers(&List(), 1), 1);
  EXPECT_TRUE(alerts.questions.empty());
}

// The layer under the deleted current one follows it when it is of its kind;
// one above of the kind wins over one below of another; inside closed folders the
// outermost closed folder becomes current.
TEST_F(DeleteLayersTest, NearestUnselectedLayerOfTheKindBecomesCurrent) {
  {
    PKLayer* below = Put(kLayerRaster);
    PKLayer* gone = Put(kLayerRaster, 0, 1);
    Put(kLayerRaster);
    List().SetCurrentLayerByPointer(gone, 1, 0);
    doc->DeleteSelectedLayers(&List());
    EXPECT_EQ(List().IndexOf(gone), -1);
    EXPECT_EQ(List().GetCurrentLayer(), below);
  }
  PageTest::TearDown();
  PageTest::SetUp();
  {
    Put(kLayerGuide);
    PKLayer* gone = Put(kLayerRaster, 0, 1);
    PKLayer* above = Put(kLayerRaster);
    List().SetCurrentLayerByPointer(gone, 1, 0);
    doc->DeleteSelectedLayers(&List());
    EXPECT_EQ(List().GetCurrentLayer(), above);
  }

  const struct {
    bool innerOpen, outerOpen;
    const char* current;
  } folders[] = {{true, true, "member"}, {false, true, "inner"}, {true, false, "outer"}, {false, false, "outer"}};
  for (const auto& c : folders) {
    SCOPED_TRACE(c.current);
    PageTest::TearDown();
    PageTest::SetUp();
    Put(kLayerRaster, 2)->SetName("member");
    PKLayer* gone = Put(kLayerRaster, 2, 1);
    auto* inner = static_cast<PKFolderLayer*>(Put(kLayerFolder, 1));
    inner->SetName("inner");
    auto* outer = static_cast<PKFolderLayer*>(Put(kLayerFolder, 0));
    outer->SetName("outer");
    List().SetCurrentLayerByPointer(gone, 1, 0);
    if (!c.innerOpen) inner->ToggleOpen();
    if (!c.outerOpen) outer->ToggleOpen();
    doc->DeleteSelectedLayers(&List());
    EXPECT_EQ(List().IndexOf(gone), -1);
    ASSERT_NE(List().GetCurrentLayer(), nullptr);
    EXPECT_EQ(std::string(List().GetCurrentLayer()->GetName().GetStr()), c.current);
  }
}

}  // namespace
