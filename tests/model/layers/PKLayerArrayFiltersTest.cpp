// Output filters across the array and its groups.
#include "LayerTestSupport.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Calls array-wide setters and reads the effect back from single layers, some at the top level and
// some inside a group's child array or a folder. The shared array starts empty for each test and
// is filled through Add, which also takes a group's child array as its target.
class FiltersTest : public ::testing::Test {
protected:
  // Index -1 appends, so a later layer lies above an earlier one.
  PKLayer* Add(PKLayerArray& a, uint32_t type, int kind = 1) {
    PKLayer* l = CreateLayer(type, kind, nullptr);
    a.InsertLayer(l, 1, -1);
    return l;
  }
  PKLayerArray array;
};

}  // namespace

TEST_F(FiltersTest, VisibilityReachesIntoGroups) {
  PKLayer* group = Add(array, kLayerGroup);
  PKLayer* draft = Add(*group->GetChildArray(), 1, 2);
  PKLayer* finished = Add(*group->GetChildArray(), 1, 1);
  PKLayer* tmpl = Add(array, kLayerTemplate);
  array.ShowDraftRasters(0);
  EXPECT_EQ(draft->IsVisible(), 0);
  EXPECT_EQ(finished->IsVisible(), 1);
  EXPECT_EQ(group->IsVisible(), 1);
  array.ShowTemplates(0);
  EXPECT_EQ(tmpl->IsVisible(), 0);
  array.ShowFinishedLayers(0);
  EXPECT_EQ(finished->IsVisible(), 0);
}

TEST_F(FiltersTest, OpacityScalingThroughGroupsAndFolders) {
  PKLayer* group = Add(array, kLayerGroup);
  group->SetOpacity(128);
  PKLayer* child = Add(*group->GetChildArray(), 1);
  array.ScaleOpacityAll(128);
  // 128 x 128 / 256 = 64, with 256 as full opacity. The group holding the child is not scaled
  // itself.
  EXPECT_EQ(child->GetOpacity(), 64);
  EXPECT_EQ(group->GetOpacity(), 128);

  PKLayerArray flat;
  PKLayer* member = CreateLayer(kLayerRaster, 1, nullptr);
  // Folder members come before their folder in the array, and a deeper member before the nested
  // folder: depth 2, then 1, then the outer folder.
  member->SetFolderDepth(2);
  PKLayer* nested = CreateLayer(kLayerFolder, -1, nullptr);
  nested->SetFolderDepth(1);
  nested->SetRoleKind(1);
  nested->SetOpacity(200);
  PKLayer* folder = CreateLayer(kLayerFolder, -1, nullptr);
  folder->SetRoleKind(1);
  folder->SetOpacity(128);
  flat.InsertLayer(member, 1, -1);
  flat.InsertLayer(nested, 1, -1);
  flat.InsertLayer(folder, 1, -1);
  flat.ApplyFolderOpacity(256);
  EXPECT_EQ(nested->GetOpacity(), 200);
  // Integer steps from left to right: 256 x 128 / 256 = 128, then 128 x 200 / 256 = 100. Both
  // enclosing folders count, while the nested folder keeps its own 200.
  EXPECT_EQ(member->GetOpacity(), 256 * 128 / 256 * 200 / 256);
}

TEST_F(FiltersTest, SubtractiveMethodAndToneColours) {
  auto* v3 = static_cast<PKRasterV3Layer*>(Add(array, 5));
  v3->SetBitDepth(8);
  auto* v3two = static_cast<PKRasterV3Layer*>(Add(array, 5));
  v3two->SetBitDepth(2);
  v3two->SetSubtractiveMethod(1, 10);
  array.SetSubtractiveMethod(0, 0, -1);
  // The same call ends differently by bit depth: the 8-bit layer goes to method 2, the 2-bit one
  // keeps the 1 it had.
  EXPECT_EQ(v3->GetSubtractiveMethod(), 2);
  EXPECT_EQ(v3two->GetSubtractiveMethod(), 1);
  array.SetSubtractiveMethod(1, 0, -1);
  EXPECT_EQ(v3->GetSubtractiveMethod(), 0);
  array.SetSubtractiveMethod(0, 3, 50);
  EXPECT_EQ(v3->GetSubtractiveMethod(), 3);
  // Method 3 brings a tone kind of 7 and the threshold with it.
  EXPECT_EQ(v3->GetToneKind(), 7);
  EXPECT_EQ(v3->GetThreshold(), 50);

  auto* tone = static_cast<PKToneLayer*>(Add(array, kLayerTone));
  array.SetColorToneLayers(2, 0, 0x10, 0x20);
  EXPECT_EQ(tone->GetColorMode(), 1);
  // Still 0 here, so the 1 seen after the next call comes from switching back to mode 0.
  EXPECT_EQ(tone->GetRedrawRequired(), 0);
  EXPECT_EQ(tone->GetMainColor(), 0x10u);
  array.SetColorToneLayers(0, 0, 0x10, 0x20);
  EXPECT_EQ(tone->GetRedrawRequired(), 1);
  EXPECT_EQ(tone->GetColorMode(), 0);

  tone->SetToneKind(3);
  array.SetToneDisplay(1, 1, 1, 2.0, 150, 0);
  EXPECT_EQ(tone->GetDisplayWord(0), 2);
  EXPECT_EQ(tone->GetDisplayWord(1), 100);  // clamped
  EXPECT_EQ(tone->GetDisplayScale(), 2.0);
  array.ResetToneDisplayMode();
  EXPECT_EQ(tone->GetDisplayWord(0), 2);
}
