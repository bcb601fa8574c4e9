// Building the draw list: effective opacities through folders, left-out
// layers, entered groups, text layers on top, guards undone on rebuild.
#include <memory>

#include "LayerTestSupport.h"
#include "PKFolderLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKTextLayer.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Builds a draw list from a source array and a view, then checks which layers are listed, in what
// order and at what opacity. Add stacks layers in the source from bottom to top. The list borrows
// those layers and writes effective opacities straight into them, while its guards keep what is
// needed to put the old values back. The guards must therefore be undone before a rebuild, and
// before a listed layer is deleted.
class DrawListTest : public ::testing::Test {
protected:
  // Sets opacity and visibility explicitly, so the results don't depend on what CreateLayer chose;
  // 256 is full opacity.
  PKLayer* Add(uint32_t type, const char* name, int depth = 0, int opacity = 256) {
    PKLayer* l = CreateLayer(type, 1, &page);
    l->SetName(name);
    l->SetFolderDepth(depth);
    l->SetOpacity(opacity);
    l->SetVisible(1);
    source.InsertLayer(l, 1, -1);
    return l;
  }
  // Gives -1 for a layer that was left out, which the tests use as their sign of absence.
  int IndexOf(const char* name) const {
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetLayer(i)->GetName() == name) return i;
    return -1;
  }
  PKPageInfo page{600, 1000, 1000};
  PKLayerArray source;
  PKPageViewBase view;
  // Declared last and so destroyed first, while the source still holds the layers this list points
  // to.
  PKLayerArray list;
};

}  // namespace

TEST_F(DrawListTest, FolderOpacitiesMultiply) {
  Add(1, "faint", 1, 1);
  Add(1, "inner", 1, 128);
  Add(kLayerFolder, "folder", 0, 128);
  Add(1, "hidden member", 1);
  PKLayer* hidden = Add(kLayerFolder, "hidden folder", 0);
  hidden->SetVisible(0);
  Add(1, "top", 0, 200);
  list.Build(&view, &source, 0);
  EXPECT_EQ(list.GetOwnsLayers(), 0);
  EXPECT_EQ(IndexOf("hidden member"), -1);
  EXPECT_EQ(IndexOf("hidden folder"), -1);
  EXPECT_EQ(IndexOf("faint"), -1);  // 1 x 128 is not above 255
  ASSERT_GE(IndexOf("inner"), 0);
  // 128 x 128 / 256 = 64, read from the source layer itself, which the build has changed.
  EXPECT_EQ(source.GetLayer(1)->GetOpacity(), 64);
  EXPECT_LT(IndexOf("inner"), IndexOf("folder"));
  EXPECT_LT(IndexOf("folder"), IndexOf("top"));
  EXPECT_EQ(list.GetGuardCount(), list.GetCount());
  list.Build(&view, &source, 0);  // rebuilding restores and applies again
  // Without the restore in between, a second build would halve 64 again and give 32.
  EXPECT_EQ(source.GetLayer(1)->GetOpacity(), 64);
  list.DeleteGuards();
  EXPECT_EQ(source.GetLayer(1)->GetOpacity(), 128);
  EXPECT_EQ(source.GetLayer(2)->GetOpacity(), 128);
}

TEST_F(DrawListTest, ClosedTextFolderAndMaskRulers) {
  Add(kLayerText, "text member", 1);
  PKLayer* tf = Add(kLayerTextFolder, "text folder");
  // The folder starts open, so this closes it; its member is then left out while the folder stays
  // listed.
  static_cast<PKFolderLayer*>(tf)->ToggleOpen();
  PKLayer* ruler = Add(kLayerRuler, "attached", 1);
  ruler->SetRoleKind(kLayerMask);
  Add(kLayerMask, "mask", 0, 200);
  list.Build(&view, &source, 0);
  EXPECT_EQ(IndexOf("text member"), -1);
  EXPECT_GE(IndexOf("text folder"), 0);
  EXPECT_EQ(ruler->GetOpacity(), 256);  // the mask's 200 doubled and capped
}

TEST_F(DrawListTest, TemplateTextsFloatOnTopByKind) {
  auto* t3 = static_cast<PKTextLayer*>(Add(kLayerText, "kind3"));
  t3->SetRoleKind(kLayerTemplate);
  t3->SetTextKind(3);
  auto* t1 = static_cast<PKTextLayer*>(Add(kLayerText, "kind1"));
  t1->SetRoleKind(kLayerTemplate);
  t1->SetTextKind(1);
  Add(1, "raster");
  // Entry 1 of these flags governs text kind 3 here, not kind 1: clearing it drops kind3 and
  // leaves kind1.
  view.textKindFlags[1] = 0;
  list.Build(&view, &source, 0);
  EXPECT_EQ(IndexOf("kind3"), -1);
  // The text was added below the raster but is drawn last.
  EXPECT_EQ(IndexOf("kind1"), list.GetCount() - 1);
  view.showAllText = 1;
  list.Build(&view, &source, 0);
  EXPECT_GE(IndexOf("kind3"), 0);
  EXPECT_GT(IndexOf("kind3"), IndexOf("raster"));
}

TEST_F(DrawListTest, EnteredGroupDimsTheRest) {
  PKLayer* group = Add(kLayerGroup, "group");
  PKLayer* child = CreateLayer(kLayerRaster, 1, &page);
  child->SetName("child");
  child->SetOpacity(128);
  group->GetChildArray()->InsertLayer(child, 1, -1);
  Add(1, "outside");
  Add(kLayerRuler, "ruler");
  PKLayer* crop = Add(kLayerTombow, "crop");
  crop->SetVisible(0);
  view.enteredGroup = group;
  view.pageDisplayFlag1 = 1;
  list.Build(&view, &source, 0);
  // Layers outside the entered group are halved, 256 to 128, while rulers keep their opacity.
  EXPECT_EQ(list.GetLayer(IndexOf("outside"))->GetOpacity(), 128);
  EXPECT_EQ(list.GetLayer(IndexOf("ruler"))->GetOpacity(), 256);
  EXPECT_EQ(child->GetOpacity(), 128);
  // The entered group is not listed itself.
  EXPECT_EQ(IndexOf("group"), -1);
  EXPECT_GE(IndexOf("crop"), 0);  // crop marks draw even when hidden
  page.SetCropMarkDisplay(0);
  list.Build(&view, &source, 0);
  EXPECT_EQ(IndexOf("crop"), -1);
}

TEST_F(DrawListTest, WorkLayerLeadsAndCurrentIndexFollows) {
  PKLayerArray working;
  // The layer a is owned by the source and work is deleted by hand, so this array must own
  // neither.
  working.SetOwnsLayers(0);
  PKLayer* work = CreateLayer(kLayerRaster, 1, &page);
  working.InsertLayer(work, 1, -1);
  working.SetHasWorkLayer(1);
  PKLayer* a = Add(1, "a");
  Add(1, "b");
  working.InsertLayer(a, 1, -1);
  view.layerArray = &working;
  view.currentLayer = a;
  list.Build(&view, &source, 0);
  EXPECT_EQ(list.GetLayer(0), work);
  EXPECT_EQ(list.HasWorkLayer(), 1);
  EXPECT_EQ(list.GetCurrentLayer(), a);
  // The guards refer to the listed layers, work among them, so they are undone before work is
  // deleted.
  list.DeleteGuards();
  delete work;
}
