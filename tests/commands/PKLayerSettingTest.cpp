// The layer settings command: which layers have a page of special settings
// and which page it is, the palette asked for that page (the attribute page
// for a plain layer), and a locked layer or a page without a current layer
// that shows nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandLayerSetting.h"
#include "PKGroupLayer.h"
#include "PKLayerFactory.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

class SettingsHost : public TestHost {
public:
  void ShowLayerSettings(PKLayer* layer, int32_t page) override { shown.push_back({layer, page}); }
  struct Shown {
    PKLayer* layer;
    int32_t page;
  };
  std::vector<Shown> shown;
};

class LayerSettingTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }
  // The layer made current on the page.
  PKLayer* Add(uint32_t type) {
    PKLayer* layer = CreateLayer(type, -1, page.doc->GetPageInfo());
    page.doc->GetLayers().InsertLayer(layer, 1, -1);
    page.view.SyncLayerArray();
    page.doc->SetCurrentLayer(layer);
    return layer;
  }
  int Run() {
    std::unique_ptr<PKCommandBase> command(CreateRegisteredCommand(515));
    if (!command) return -1;
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }

  SettingsHost host;
  CommandPage page;
};

TEST_F(LayerSettingTest, EachKindOfLayerHasItsSettingsPage) {
  struct Case {
    uint32_t type;
    int has;
    int32_t page;
  };
  const Case cases[] = {
      {kLayerRaster, 0, 0},  {kLayerVector, 0, 0}, {kLayerTone, 1, 1},     {kLayerTombow, 1, 9},
      {kLayerGrid, 1, 10},   {kLayerGroup, 0, 0},  {kLayerRasterV3, 1, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKLayer> layer(CreateLayer(c.type, -1, page.doc->GetPageInfo()));
    ASSERT_TRUE(layer) << c.type;
    EXPECT_EQ(PKCommandLayerSetting::HasSettingsPage(*layer), c.has) << c.type;
    EXPECT_EQ(PKCommandLayerSetting::GetSettingsPage(*layer), c.page) << c.type;
  }
  // A group keeps 2DRX or 3DRX data: its page; 3DRX comes first.
  std::unique_ptr<PKLayer> group(CreateLayer(kLayerGroup, -1, page.doc->GetPageInfo()));
  auto* folder = dynamic_cast<PKGroupLayer*>(group.get());
  ASSERT_NE(folder, nullptr);
  folder->SetInfoFlags(PKGroupLayer::kInfo2D);
  EXPECT_EQ(PKCommandLayerSetting::HasSettingsPage(*group), 1);
  EXPECT_EQ(PKCommandLayerSetting::GetSettingsPage(*group), 4);
  folder->SetInfoFlags(PKGroupLayer::kInfo2D | PKGroupLayer::kInfo3D);
  EXPECT_EQ(PKCommandLayerSetting::GetSettingsPage(*group), 5);
  folder->SetInfoFlags(0);  // the group's data is its own to free
}

TEST_F(LayerSettingTest, ThePaletteIsAskedForTheLayersPage) {
  PKLayer* marks = Add(kLayerTombow);
  EXPECT_EQ(Run(), 1);
  PKLayer* raster = Add(kLayerRaster);
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].layer, marks);
  EXPECT_EQ(host.shown[0].page, 9);
  EXPECT_EQ(host.shown[1].layer, raster);
  EXPECT_EQ(host.shown[1].page, 0);  // the attribute page
}

TEST_F(LayerSettingTest, ALockedLayerShowsNothing) {
  PKLayer* grid = Add(kLayerGrid);
  grid->SetLocked(1);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.shown.empty());
  // A lock keeps only special settings closed: a plain layer shows its attributes.
  PKLayer* raster = Add(kLayerRaster);
  raster->SetLocked(1);
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].page, 0);
}

}  // namespace
