// Layers entering and leaving a page: making, placing, inserting, removing.
#include "PKAppHost.h"
#include "PKBitmapLayerBackup.h"
#include "PKFolderLayer.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKTombowLayer.h"
#include "PKToneLayer.h"
#include "PageTestSupport.h"

using namespace PKTOOL;
using namespace pagetest;

namespace {

TEST_F(PageTest, AddLayerSizesAndResolvesByType) {
  EXPECT_EQ(doc->AddLayer(10, 10, 1, 600.0, nullptr, 0x7777, -1), nullptr);

  // Selection and mask layers: 1 bit and the base resolution whatever was asked.
  doc->GetPageInfo()->SetBaseResolution(600.7);
  for (uint32_t type : {0x1000001u, 0x100001u}) {
    std::unique_ptr<PKLayer> layer(doc->AddLayer(40, 30, 8, 300.0, "sel", type, -1));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetResolution(), 600.0);
    ASSERT_TRUE(layer->GetImage());
    EXPECT_EQ(layer->GetImage()->GetBitCount(), 1);
    EXPECT_EQ(layer->GetImage()->GetWidth(), 40);
    EXPECT_STREQ(layer->GetName().GetStr(), "sel");
  }
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);

  // No size given: the page at the layer's resolution.
  std::unique_ptr<PKLayer> half(doc->AddLayer(0, 50, 8, 300.0, nullptr, 1, -1));
  EXPECT_EQ(half->GetImage()->GetWidth(), 600);
  EXPECT_EQ(half->GetImage()->GetHeight(), 800);

  // No resolution given: the layer's default through the nearest candidate,
  // never above the base resolution.
  doc->GetPageInfo()->SetBaseResolution(300.0);
  std::unique_ptr<PKLayer> fit(doc->AddLayer(0, 0, 1, 0.0, nullptr, 1, -1));
  EXPECT_LE(fit->GetResolution(), 300.0);
  EXPECT_GT(fit->GetResolution(), 0.0);

  // A default nearest the base level without being one of the page's levels
  // takes the program's page resolution (600 with no page window open), which
  // is lowered to this page's base.
  struct Host : PKAppHost {
    void CopyLayerKindSettings(PKLayerProperties& out, int kind) const override {
      PKAppHost::CopyLayerKindSettings(out, kind);
      out.resolution = 450;
    }
  } host;
  PKServicesScope app{pkServicesChanged([&](PKServices& s) { s.app = &host; })};
  std::unique_ptr<PKLayer> capped(doc->AddLayer(0, 0, 1, 0.0, nullptr, 1, -1));
  EXPECT_EQ(capped->GetResolution(), 300.0);
  EXPECT_EQ(capped->GetImage()->GetWidth(), 600);
}

// Kinds without an image of their own take their own set-up: crop marks and
// grids at the base resolution, guides at the high one, each at the page's
// corner; a grid starts with a 10 mm interval in four divisions.
TEST_F(PageTest, AddLayerGivesEachKindItsSetUp) {
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  struct Case {
    uint32_t type;
    double resolution;
  } cases[] = {{kLayerTombow, 600.0}, {kLayerGuide, doc->GetPageInfo()->GetHighResolution()}, {kLayerGrid, 600.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<PKLayer> layer(doc->AddLayer(40, 30, 8, 300.0, "kind", c.type, -1));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetResolution(), c.resolution);
    EXPECT_STREQ(layer->GetName().GetStr(), "kind");
    KxLength x, y;
    layer->GetPositionLengths(x, y);
    EXPECT_EQ(x.GetAs(KxLength::kUnitMillimeter), 0.0);
    EXPECT_EQ(layer->GetPosition().x, 0);
    EXPECT_EQ(layer->GetPosition().y, 0);
  }
  std::unique_ptr<PKLayer> layer(doc->AddLayer(0, 0, 8, 0.0, nullptr, kLayerGrid, -1));
  auto* grid = dynamic_cast<PKGridLayer*>(layer.get());
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->GetDivisions(), 4);
  EXPECT_DOUBLE_EQ(grid->GetInterval().GetAs(KxLength::kUnitMillimeter), 10.0);
  EXPECT_DOUBLE_EQ(grid->GetOriginX().GetAs(KxLength::kUnitMillimeter), 0.0);

  // A ruler layer keeps its objects at 9600 dpi in a ruler set measured at
  // the page's base resolution, whatever resolution was asked.
  std::unique_ptr<PKLayer> made(doc->AddLayer(40, 30, 8, 300.0, "rulers", kLayerRuler, -1));
  auto* ruler = dynamic_cast<PKRulerLayer*>(made.get());
  ASSERT_TRUE(ruler && ruler->GetRuler());
  EXPECT_EQ(ruler->GetResolution(), 9600.0);
  EXPECT_EQ(ruler->GetRuler()->GetResolution(), 600.0);
  EXPECT_STREQ(ruler->GetName().GetStr(), "rulers");

  // A tone layer asked at 8 bits screens its own grey image; at 1 bit its
  // image only marks where the tone lies.
  for (int bits : {8, 1}) {
    SCOPED_TRACE(bits);
    std::unique_ptr<PKLayer> made(doc->AddLayer(40, 30, bits, 600.0, "tone", kLayerTone, -1));
    auto* tone = dynamic_cast<PKToneLayer*>(made.get());
    ASSERT_TRUE(tone && tone->GetImage());
    EXPECT_EQ(tone->GetImage()->GetBitCount(), bits);
    EXPECT_EQ(tone->GetImage()->GetWidth(), 40);
    EXPECT_EQ(tone->GetToneKind() == 7, bits == 8);
  }
}

class PlaceTest : public PageTest {
 protected:
  PKLayer* Insert(uint32_t type, int depth) {
    PKLayer* layer = CreateLayer(type, -1, doc->GetPageInfo());
    layer->SetFolderDepth(depth);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  }
  void MakeCurrent(PKLayer* layer) { doc->GetLayers().SetCurrentIndex(doc->GetLayers().IndexOf(layer)); }
};

TEST_F(PlaceTest, NewLayerAboveAFolderDependsOnWhetherItIsOpen) {
  Insert(1, 1);  // member of the folder
  auto* folder = static_cast<PKFolderLayer*>(Insert(kLayerFolder, 0));
  MakeCurrent(folder);
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()));
  ASSERT_EQ(folder->IsOpen(), 1);
  EXPECT_EQ(doc->PlaceLayerAboveCurrent(layer.get()), 2);  // its top member, below the folder
  EXPECT_EQ(layer->GetFolderDepth(), 1);
  folder->ToggleOpen();
  EXPECT_EQ(doc->PlaceLayerAboveCurrent(layer.get()), 3);  // above the closed folder
  EXPECT_EQ(layer->GetFolderDepth(), 0);
}

TEST_F(PlaceTest, RulersGoUnderTheirOwnerAndOthersAboveTheOwner) {
  PKLayer* owner = Insert(5, 0);  // a raster layer that can hold rulers
  MakeCurrent(owner);
  PKLayer* ruler = owner->CreateAttachedRuler(kLayerRuler);
  ASSERT_TRUE(ruler);
  int at = doc->PlaceLayerAboveCurrent(ruler);
  EXPECT_EQ(at, 1);  // at the owner's index: directly below it
  EXPECT_EQ(ruler->GetFolderDepth(), 1);
  doc->GetLayers().InsertLayer(ruler, 1, at);
  ASSERT_EQ(doc->GetLayers().IndexOf(owner), 2);

  MakeCurrent(ruler);
  std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, -1, doc->GetPageInfo()));
  EXPECT_EQ(doc->PlaceLayerAboveCurrent(raster.get()), 3);  // above the owner, not between
  EXPECT_EQ(raster->GetFolderDepth(), 0);

  // A layer of another family never joins the current layer's folder.
  MakeCurrent(owner);
  std::unique_ptr<PKLayer> guide(CreateLayer(kLayerGuide, -1, doc->GetPageInfo()));
  owner->SetFolderDepth(2);
  EXPECT_EQ(doc->PlaceLayerAboveCurrent(guide.get()), 3);
  EXPECT_EQ(guide->GetFolderDepth(), 0);
}

TEST_F(PageTest, InsertWithoutWindowNeitherNotifiesNorBacksUp) {
  PKLayer* a = doc->AddLayer(0, 0, 1, 600.0, nullptr, 1, -1);
  EXPECT_EQ(doc->InsertLayer(a, -1, 1), 1);
  EXPECT_EQ(doc->GetCurrentLayer(), a);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), nullptr);
}

TEST_F(PageTest, InsertWithWindowKeepsOrMovesTheCurrentLayer) {
  PKLayer* a = AddRaster();
  doc->GetLayers().SetCurrentIndex(1);
  Window& w = Show();

  PKLayer* b = doc->AddLayer(0, 0, 1, 600.0, nullptr, 1, -1);
  EXPECT_EQ(doc->InsertLayer(b, -1, 0), 2);
  EXPECT_EQ(doc->GetCurrentLayer(), a);
  ASSERT_EQ(services.Count("notify"), 1);
  EXPECT_EQ(services.calls.back().flag, 1);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), nullptr);

  PKLayer* c = doc->AddLayer(0, 0, 1, 600.0, nullptr, 1, -1);
  EXPECT_EQ(doc->InsertLayer(c, -1, 1), 3);
  EXPECT_EQ(w.view.GetCurrentLayer(), c);
  EXPECT_EQ(services.calls.back().flag, 0);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), c);
}

TEST_F(PageTest, OpenedFrameTakesOrdinaryLayersAndLeavesPageLevelOnes) {
  PKLayer* frame = CreateLayer(kLayerPanel, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(frame, 1, -1);
  Show(frame);
  ASSERT_EQ(doc->GetActiveLayerArray(), frame->GetChildArray());

  PKLayer* ordinary = doc->AddLayer(0, 0, 1, 600.0, nullptr, 1, -1);
  doc->InsertLayer(ordinary, -1, 1);
  EXPECT_GE(frame->GetChildArray()->IndexOf(ordinary), 0);
  EXPECT_LT(doc->GetLayers().IndexOf(ordinary), 0);

  PKLayer* frameLines = CreateLayer(kLayerFrameLine, -1, doc->GetPageInfo());
  doc->InsertLayer(frameLines, -1, 0);
  EXPECT_GE(doc->GetLayers().IndexOf(frameLines), 0);
  EXPECT_LT(frame->GetChildArray()->IndexOf(frameLines), 0);

  EXPECT_EQ(doc->RemoveLayer(ordinary, 1), 1);
  EXPECT_EQ(frame->GetChildArray()->GetCount(), 0);
  EXPECT_EQ(doc->RemoveLayer(frameLines, 1), 1);
  EXPECT_LT(doc->GetLayers().IndexOf(frameLines), 0);
}

TEST_F(PageTest, RemoveHandsBackOrDeletesAndAlwaysNotifiesAViewedPage) {
  PKLayer* a = AddRaster();
  EXPECT_EQ(doc->RemoveLayer(a, 0), 1);  // no window: handed back, no notification
  EXPECT_TRUE(services.calls.empty());
  std::unique_ptr<PKLayer> owned(a);
  EXPECT_EQ(doc->RemoveLayer(a, 0), 0);

  Show();
  EXPECT_EQ(doc->RemoveLayer(a, 1), 0);  // in no list: nothing removed, still notified
  EXPECT_EQ(services.Count("notify"), 1);

  PKLayer* b = AddRaster();
  PKLayer* c = AddRaster();
  doc->GetLayers().SetCurrentLayerByPointer(b, 0, 0);
  EXPECT_EQ(doc->RemoveLayer(c, 1), 1);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), b);  // the view's current layer is backed up
}

TEST_F(PageTest, RemovingALayerKeepsTheCurrentLayerOrTheOneBelowIt) {
  // A group converted again goes in above the old one and becomes current;
  // the old one's removal below it must leave the new group current.
  PKLayer* a = AddRaster();
  PKLayer* b = AddRaster();
  PKLayer* c = AddRaster();
  doc->GetLayers().SetCurrentLayerByPointer(c, 0, 0);
  EXPECT_EQ(doc->RemoveLayer(a, 1), 1);  // no window
  EXPECT_EQ(doc->GetCurrentLayer(), c);

  Window& w = Show();
  PKLayer* d = AddRaster();
  doc->GetLayers().SetCurrentLayerByPointer(d, 0, 0);
  EXPECT_EQ(doc->RemoveLayer(c, 1), 1);
  EXPECT_EQ(w.view.GetCurrentLayer(), d);
  EXPECT_EQ(doc->GetLayerBackup()->GetLayer(), d);
  // The current layer itself removed: the one below it follows.
  EXPECT_EQ(doc->RemoveLayer(d, 1), 1);
  EXPECT_EQ(w.view.GetCurrentLayer(), b);
}

TEST_F(PageTest, RemovingALayerOfAnOpenedFrameKeepsItsCurrentLayer) {
  PKLayer* frame = CreateLayer(kLayerPanel, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(frame, 1, -1);
  Window& opened = Show(frame);
  PKLayer* low = doc->AddLayer(0, 0, 1, 600.0, nullptr, 1, -1);
  doc->InsertLayer(low, -1, 0);
  PKLayer* high = doc->AddLayer(0, 0, 1, 600.0, nullptr, 1, -1);
  doc->InsertLayer(high, -1, 1);
  EXPECT_EQ(doc->RemoveLayer(low, 1), 1);  // from the opened frame's list
  EXPECT_EQ(opened.view.GetCurrentLayer(), high);
}

}  // namespace
