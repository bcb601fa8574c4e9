// Group and panel layers: what reaches the children, grouping and ungrouping,
// the panel rectangle, and the output settings a panel keeps.
#include <climits>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PkFakeLayerRenderer.h"

using namespace PKTOOL;
using namespace layertest;
using pktest::FakeLayerRenderer;

namespace {

class GroupLayer : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  void TearDown() override { pageArray.DeleteAll(); }

  PKBitmapLayer* AddRaster(int depth = 0, const KxRect& paint = KxRect()) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page));
    layer->CreateImage(200, 100, 8, 600, "raster");
    layer->SetFolderDepth(depth);
    layer->SetSelected(1);
    pageArray.InsertLayer(layer, 1, -1);
    // A freed layer's address may come back: its paint must not stay.
    renderer.paints.erase(layer);
    if (!paint.IsRectEmpty()) renderer.paints[layer] = FakeLayerRenderer::Paint{paint, 255, 0, 1};
    return layer;
  }
  std::unique_ptr<PKGroupLayer> NewGroup(uint32_t type = kLayerGroup) {
    return std::unique_ptr<PKGroupLayer>(static_cast<PKGroupLayer*>(CreateLayer(type, -1, &page)));
  }
  PKMakeGroupRecord Record(std::vector<int32_t> ids, int panel = 0) {
    PKMakeGroupRecord r;
    r.layers = &pageArray;
    r.ids = std::move(ids);
    r.depth = 16;
    r.resolution = 600;
    r.name = "group";
    r.panelFlag = panel;
    return r;
  }

  PKPageInfo page{600, 200, 100};
  PKLayerArray pageArray;
  FakeLayerRenderer renderer{false};
};

}  // namespace

TEST_F(GroupLayer, ConstructorDefaults) {
  auto g = std::make_unique<PKGroupLayer>();
  EXPECT_EQ(g->GetTypeCode(), uint32_t(kLayerGroup));
  EXPECT_EQ(g->IsDrawable(), 0);
  EXPECT_EQ(g->GetBitDepth(), 0);
  EXPECT_EQ(g->IsColorDisplayCapable(), 0);
  EXPECT_EQ(g->GetUseOwnImage(), 1);
  EXPECT_EQ(g->GetChildArray()->GetCount(), 0);
  EXPECT_EQ(g->CountLayers(), 0);
  int32_t kind = -1;
  PKLineToneStep step;
  step.table[5] = 0;
  g->GetLineToneEntry(3, kind, step);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(step.table[5], 5);
  EXPECT_EQ(step.table[255], 255);
}

TEST_F(GroupLayer, GroupingMovesLayersOutOfThePageAndRebasesDepths) {
  PKLayer* below = AddRaster(2, KxRect(0, 0, 10, 10));
  PKLayer* above = AddRaster(3, KxRect(20, 20, 30, 30));
  PKLayer* other = AddRaster(0);
  auto g = NewGroup();
  g->MakeGroup(Record({below->GetId(), above->GetId()}));

  EXPECT_EQ(g->GetTypeCode(), uint32_t(kLayerGroup));
  EXPECT_EQ(g->GetFolderDepth(), 2);
  ASSERT_EQ(g->GetChildArray()->GetCount(), 2);
  EXPECT_EQ(g->GetChildArray()->GetLayer(0), below);
  EXPECT_EQ(g->GetChildArray()->GetLayer(1), above);
  EXPECT_EQ(below->GetFolderDepth(), 0);
  EXPECT_EQ(above->GetFolderDepth(), 1);
  EXPECT_EQ(below->IsSelected(), 0);
  EXPECT_EQ(above->IsSelected(), 0);
  ASSERT_EQ(pageArray.GetCount(), 1);
  EXPECT_EQ(pageArray.GetLayer(0), other);
  // The composite image holds what both children paint.
  ASSERT_NE(g->GetImage(), nullptr);
  RECT extent{};
  g->GetImage()->GetExtentRect(extent);
  EXPECT_EQ(KxRect(extent), KxRect(0, 0, 30, 30));
  EXPECT_EQ(g->GetPanelRect(), KxRect());
  EXPECT_EQ(g->CountLayers(), 2);
}

TEST_F(GroupLayer, PanelRectangleFromGivenRectOrComposedContent) {
  const int tenMm = KxLength(10.0, KxLength::kUnitMillimeter).GetAsPixel(600);  // 236
  struct Case {
    const char* what;
    KxRect given;
    bool margin;
    KxRect paint;  // content of the grouped layer
    KxRect expected;
  };
  const KxLength margin(4, KxLength::kUnitPixel, 600);
  const Case cases[] = {
      {"given rect taken however narrow", KxRect(5, 5, 8, 9), true, KxRect(0, 0, 10, 10), KxRect(5, 5, 8, 9)},
      {"no margin takes the given empty rect", KxRect(), false, KxRect(0, 0, 10, 10), KxRect()},
      // Content 10 x 11 grown by 4: 18 x 19, then to 236 wide (218 more: 109 each
      // side) and 236 high (217 more, odd: 108 each side, one short).
      {"composed rect grows to 10 mm", KxRect(), true, KxRect(0, 0, 10, 11),
       KxRect(-4 - 109, -4 - 108, 14 + 109, 15 + 108)},
      // The 200 x 100 page grows to 236 x 236.
      {"empty composite takes the page", KxRect(), true, KxRect(),
       KxRect(-(tenMm - 200) / 2, -(tenMm - 100) / 2, 200 + (tenMm - 200) / 2, 100 + (tenMm - 100) / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PKLayer* layer = AddRaster(0, c.paint);
    auto g = NewGroup();
    PKMakeGroupRecord r = Record({layer->GetId()}, 1);
    r.rect = c.given;
    r.margin = c.margin ? &margin : nullptr;
    g->MakeGroup(r);
    EXPECT_EQ(g->GetTypeCode(), uint32_t(kLayerPanel));
    const KxRect got = g->GetPanelRect();
    EXPECT_EQ(got, c.expected) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

TEST_F(GroupLayer, UngroupRestoresLayersAndDeletesMasks) {
  AddRaster(0);  // stays below
  auto* g = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page));
  g->SetFolderDepth(2);
  pageArray.InsertLayer(g, 1, -1);
  AddRaster(0);  // stays above
  PKLayer* a = CreateLayer(kLayerRaster, 1, &page);
  PKLayer* mask = CreateLayer(kLayerMask, -1, &page);
  PKLayer* b = CreateLayer(kLayerRaster, 1, &page);
  a->SetFolderDepth(1);
  mask->SetFolderDepth(0);  // not counted for the lowest depth
  b->SetFolderDepth(2);
  g->GetChildArray()->InsertLayer(a, 1, -1);
  g->GetChildArray()->InsertLayer(mask, 1, -1);
  g->GetChildArray()->InsertLayer(b, 1, -1);

  g->Ungroup(&pageArray);
  std::unique_ptr<PKGroupLayer> owned(g);  // the caller owns the group now
  EXPECT_EQ(g->GetChildArray()->GetCount(), 0);
  ASSERT_EQ(pageArray.GetCount(), 4);
  EXPECT_EQ(pageArray.GetLayer(1), a);
  EXPECT_EQ(pageArray.GetLayer(2), b);
  EXPECT_FALSE(pageArray.Contains(g));
  EXPECT_EQ(a->GetFolderDepth(), 2);  // lowest child depth 1 stands at the group's 2
  EXPECT_EQ(b->GetFolderDepth(), 3);
  EXPECT_EQ(a->IsSelected(), 1);
  EXPECT_EQ(b->IsSelected(), 1);
  EXPECT_EQ(pageArray.GetCurrentIndex(), 2);
}

TEST_F(GroupLayer, UngroupOfAGroupNotInThePageChangesNothing) {
  AddRaster(0);
  auto g = NewGroup();
  PKLayer* child = CreateLayer(kLayerRaster, 1, &page);
  g->AddChildOnTop(child);
  g->Ungroup(&pageArray);
  EXPECT_EQ(pageArray.GetCount(), 1);
  EXPECT_EQ(g->GetChildArray()->GetCount(), 1);
}

TEST_F(GroupLayer, DocumentOperationsReachEveryChild) {
  auto g = NewGroup();
  auto* inner = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page));
  PKLayer* leaf = CreateLayer(kLayerRaster, 1, &page);
  PKLayer* deep = CreateLayer(kLayerRaster, 1, &page);
  inner->AddChildOnTop(deep);
  g->AddChildOnTop(leaf);
  g->AddChildOnTop(inner);

  g->SetSerializeVersion(512);
  EXPECT_EQ(deep->GetSerializeVersion(), 512);
  g->ClearSerializeVersion();
  EXPECT_NE(deep->GetSerializeVersion(), 512);
  g->SetSaveMode(KxDocument::kSaveAs);
  EXPECT_TRUE(deep->IsSaveAs());
  g->SetSaveMode(0);

  g->SetPosition(7, 9);
  EXPECT_EQ(deep->GetPosition(), KxPoint(7, 9));
  EXPECT_EQ(g->GetPosition(), KxPoint(7, 9));
  g->SetOwnPosition(KxPoint(1, 1));
  EXPECT_EQ(leaf->GetPosition(), KxPoint(7, 9));

  PKPageInfo other(1200, 10, 10);
  g->SetPageInfo(&other);
  EXPECT_EQ(deep->GetPageInfo(), &other);

  KxTArray<PKLayer*> all;
  g->CollectLayers(all);
  ASSERT_EQ(all.GetCount(), 2);
  EXPECT_EQ(all[0], leaf);
  EXPECT_EQ(all[1], deep);
  EXPECT_EQ(g->CountLayers(), 2);

  deep->SetVisible(0);
  KxTArray<PKLayer*> shown;
  g->CollectIfVisible(shown, 0);
  ASSERT_EQ(shown.GetCount(), 1);
  EXPECT_EQ(shown[0], leaf);
}

TEST_F(GroupLayer, ChangedStateCountsChildren) {
  TempFolder folder;
  auto g = NewGroup();
  PKLayer* child = CreateLayer(kLayerRaster, 1, &page);
  g->AddChildOnTop(child);
  g->InitModify();
  // A child without a file of its own counts as changed.
  EXPECT_TRUE(g->IsModified());
  EXPECT_EQ(g->NeedsRebuild(), 1);
  child->SetDocumentFilePath(folder.FilePath("0001.pkl"));
  child->InitModify();
  EXPECT_FALSE(g->IsModified());
  EXPECT_EQ(g->NeedsRebuild(), 0);
  g->SetNeedsRebuild(1);
  EXPECT_EQ(g->NeedsRebuild(), 1);
  child->PushModify();
  EXPECT_TRUE(g->IsModified());
  child->InitModify();

  // Marking a group marks every layer inside it, nested groups included.
  auto* inner = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page));
  PKLayer* deep = CreateLayer(kLayerRaster, 1, &page);
  deep->SetDocumentFilePath(folder.FilePath("0002.pkl"));
  inner->AddChildOnTop(deep);
  g->AddChildOnTop(inner);
  deep->InitModify();
  g->MarkModified();
  EXPECT_TRUE(child->IsModified());
  EXPECT_TRUE(deep->IsModified());
}

TEST_F(GroupLayer, QueriesOverChildren) {
  auto g = NewGroup();
  PKLayer* a = CreateLayer(kLayerRaster, 1, &page);
  PKLayer* b = CreateLayer(kLayerRaster, 1, &page);
  g->AddChildOnTop(a);
  g->AddChildOnTop(b);
  b->SetRecordWords(0, 0, 77);
  EXPECT_EQ(g->IsFreeOfTag(5), 1);
  EXPECT_EQ(g->IsFreeOfTag(77), 0);  // one child answers 0
  EXPECT_EQ(g->IsPanelLayer(), 0);
  g->AddChildOnTop(CreateLayer(kLayerPanel, -1, &page));
  EXPECT_EQ(g->IsPanelLayer(), 1);

  a->SetResolution(1200);
  g->SetResolution(600);
  EXPECT_EQ(g->GetOutputResolution(0), 1200);

  EXPECT_EQ(g->HasLayerSettings(), 0);
  EXPECT_EQ(g->GetLayerSettingsKind(), 0);
  g->SetInfoFlags(PKGroupLayer::kInfo2D);
  EXPECT_EQ(g->GetLayerSettingsKind(), 4);
  g->SetInfoFlags(PKGroupLayer::kInfo2D | PKGroupLayer::kInfo3D);
  EXPECT_EQ(g->GetLayerSettingsKind(), 5);
  EXPECT_EQ(g->HasLayerSettings(), 1);
}

TEST_F(GroupLayer, OutputSettingsCountChangesAndKeepDisabledBlocks) {
  auto g = NewGroup(kLayerPanel);
  TempFolder folder;
  g->SetDocumentFilePath(folder.FilePath("0001.pkl"));
  g->InitModify();
  PKGroupOutputSettings in;
  in.outputSize = 3;
  in.blockA.enabled = 1;
  in.blockA.values[0] = 12.5;
  in.sub[5].enabled = 1;
  in.sub[5].values[3] = 2.0;
  g->SetOutputSettings(in);
  // First settings, other integers, block A, sub-record 5: four changes.
  g->PopModify();
  g->PopModify();
  g->PopModify();
  EXPECT_TRUE(g->IsModified());
  g->PopModify();
  EXPECT_FALSE(g->IsModified());

  PKGroupOutputSettings again = in;
  again.blockA.enabled = 0;  // not enabled: the stored block stays
  again.blockA.values[0] = 99;
  g->SetOutputSettings(again);
  EXPECT_FALSE(g->IsModified());
  PKGroupOutputSettings out;
  g->GetOutputSettings(out);
  EXPECT_EQ(out.blockA.enabled, 1);
  EXPECT_EQ(out.blockA.values[0], 12.5);
  EXPECT_EQ(out.sub[5].values[3], 2.0);

  g->ResetOutputSettings(300, 400, 72.0);
  g->GetOutputSettings(out);
  EXPECT_EQ(out.printerWidth, 300);
  EXPECT_EQ(out.printerHeight, 400);
  EXPECT_EQ(out.scale, 72.0);
  EXPECT_EQ(out.blockA.enabled, 0);
  EXPECT_EQ(out.outputSize, 3u);

  // A group without settings of its own resets what it is asked for.
  auto fresh = NewGroup(kLayerPanel);
  PKGroupOutputSettings asked = in;
  asked.printerWidth = 9;
  fresh->GetOutputSettings(asked);
  EXPECT_EQ(asked.outputSize, 0u);
  EXPECT_EQ(asked.separateCount, 2);
  EXPECT_EQ(asked.blockA.enabled, 0);
  EXPECT_EQ(asked.sub[5].enabled, 0);
  EXPECT_EQ(asked.printerWidth, 9);
}
