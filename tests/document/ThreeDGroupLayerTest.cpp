// A new 3D group layer on a page: its image, its record and its place.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "PKAppHost.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PageTestSupport.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

namespace {

using namespace pagetest;

class ThreeDGroupLayerTest : public PageTest {};

// The group covers the page at the reduced resolution 3 (150 dpi on a 600 dpi
// page) in 32 bits, goes directly above the current layer as the only selected
// layer, and keeps the model's path only when the file is there.
TEST_F(ThreeDGroupLayerTest, NewGroupCoversThePageAboveTheCurrentLayerAndKeepsAnExistingModelPath) {
  pktest::ScratchFolder dir{"model3d"};
  const std::string model = dir.File("figure.q3d");
  std::ofstream(model) << "model";
  const struct {
    std::string path;
    bool kept;
  } cases[] = {{model, true}, {dir.File("missing.q3d"), false}, {dir.Path(), false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PageTest::TearDown();
    PageTest::SetUp();
    PKLayer* lower = AddRaster(kLayerRasterV3, 2);
    PKLayer* upper = AddRaster(kLayerRasterV3, 2);
    PKLayerArray& list = doc->GetLayers();
    list.SetCurrentLayerByPointer(lower, 0, 0);
    upper->SetSelected(1);
    Show();

    ASSERT_EQ(doc->Add3DRXLayer(c.path.c_str()), 1);
    const int at = list.IndexOf(lower);
    auto* group = dynamic_cast<PKGroupLayer*>(list.GetLayer(at + 1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(list.GetLayer(at + 2), upper);
    EXPECT_EQ(list.GetCurrentLayer(), group);
    EXPECT_EQ(group->GetTypeCode(), kLayerGroup);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_FALSE(upper->IsSelected());
    EXPECT_FALSE(lower->IsSelected());
    ASSERT_NE(group->GetImage(), nullptr);
    EXPECT_EQ(group->GetImage()->GetWidth(), 300);
    EXPECT_EQ(group->GetImage()->GetHeight(), 400);
    EXPECT_EQ(group->GetImage()->GetBitCount(), 32);
    EXPECT_DOUBLE_EQ(group->GetImage()->GetResolution(), 150.0);
    EXPECT_EQ(std::string(group->GetName().GetStr()), pkUtf8ToAnsi("3D群组图层"));
    EXPECT_EQ(group->GetInfoFlags() & PKGroupLayer::kInfo3D, PKGroupLayer::kInfo3D);
    EXPECT_EQ(group->Get3DInfo().GetDataSize(), 0u);
    EXPECT_EQ(std::string(group->Get3DInfo().modelPath.GetStr()), c.kept ? c.path : "");
    EXPECT_GE(services.Count("update"), 1);
  }
}

// A copy of a 3D group takes the model's path with its record.
TEST_F(ThreeDGroupLayerTest, DuplicateKeepsTheModelPath) {
  pktest::ScratchFolder dir{"model3d"};
  const std::string model = dir.File("figure.q3d");
  std::ofstream(model) << "model";
  ASSERT_EQ(doc->Add3DRXLayer(model.c_str()), 1);
  auto* group = dynamic_cast<PKGroupLayer*>(doc->GetLayers().GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  const uint8_t bytes[] = {1, 2, 3};
  group->Get3DInfo().SetData(sizeof bytes, bytes);
  std::unique_ptr<PKLayer> copy(group->Duplicate(1, 150.0, nullptr, nullptr));
  auto* copied = dynamic_cast<PKGroupLayer*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(std::string(copied->Get3DInfo().modelPath.GetStr()), model);
  EXPECT_EQ(copied->Get3DInfo().GetDataSize(), 3u);
}

// A 3D layer made by a played-back step holds the playback until the user has
// set it up; made by the user, nothing waits.
TEST_F(ThreeDGroupLayerTest, PlaybackWaitsForTheNewLayer) {
  struct PlayingApp : PKAppHost {
    int IsPlayingActions() const override { return playing; }
    int playing = 0;
  } app;
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  for (int playing : {0, 1}) {
    SCOPED_TRACE(playing);
    app.playing = playing;
    services.calls.clear();
    ASSERT_EQ(doc->Add3DRXLayer(nullptr), 1);
    EXPECT_EQ(services.Count("actionWait"), playing);
  }
}

}  // namespace
