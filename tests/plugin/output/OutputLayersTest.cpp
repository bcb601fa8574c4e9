// A page's layers in their output state: which classes are hidden or shown,
// forced colours, folded opacities, and every layer's own state back after.
#include <gtest/gtest.h>

#include <memory>

#include "OutputFixture.h"
#include "PKOutputLayers.h"

using namespace pkoutput;

namespace {

// Googletest builds a new fixture for each test, so layers added to the page in one test can't
// affect the counts or states checked in another.
class OutputLayers : public ::testing::Test {
protected:
  void SetUp() override { MakePage(doc, 100.0, 256, 256); }
  PKPageDocument doc;
};

TEST_F(OutputLayers, GroupMembersAreCapturedOneEachAndTheGroupsNot) {
  auto* group = new PKGroupLayer();
  group->SetTypeCode(4097);
  auto* a = new InkLayer(kLayerRaster, 1);
  auto* b = new InkLayer(kLayerRaster, 2);
  group->GetChildArray()->InsertLayer(a, 0, -1);
  group->GetChildArray()->InsertLayer(b, 0, -1);
  doc.GetLayers().InsertLayer(group, 0, -1);
  // The page holds entry 0 from MakePage as well as the group, yet the count is 2: neither the
  // reserved entry nor the group itself counts, just a and b.
  EXPECT_EQ(CountOutputLayers(doc.GetLayers()), 2);

  PKOutputDetails d;
  d.OutputDraft = 0;
  auto state = ApplyOutputSettingsToLayers(&doc, 0, 0, d);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->GetCount(), 2);
  EXPECT_EQ(b->IsVisible(), 0);  // the draft member is hidden inside its group
  // The captured state is moved into the restore, so anything read from it, such as GetCount, has
  // to come before this call.
  RestoreLayersAfterOutput(&doc, std::move(state));
  EXPECT_EQ(b->IsVisible(), 1);
}

TEST_F(OutputLayers, MonochromeForcesBlackWhateverTheColourChoice) {
  InkLayer* draft = AddInk(doc, kLayerRaster, 2);
  // Colours are 0xAABBGGRR: the draft layer starts red and the finished one green, so an untouched
  // colour can't be mistaken for forced black or cyan.
  draft->SetMainColor(0xFF0000FFu);
  InkLayer* finished = AddInk(doc, kLayerRaster, 1);
  finished->SetMainColor(0xFF00FF00u);
  finished->SetOpacity(128);

  // ColorName acts on the draft class and ColorOther on the finished one. With colour 2, choice 0
  // keeps a layer's own colour and choice 2 forces black; black also lifts the finished layer's
  // opacity from 128 to 256.
  struct Case {
    int colour, colorName, colorOther;
    uint32_t draft, finished;
    int finishedOpacity;
  } cases[] = {
      {0, 1, 1, kOutputColorBlack, kOutputColorBlack, 256},     // mode 0 overrides cyan
      {2, 1, 1, kOutputColorCyan, 0xFF00FF00u, 128},            // colour keeps the finished class
      {2, 2, 2, kOutputColorBlack, kOutputColorBlack, 256},
      {2, 0, 0, 0xFF0000FFu, 0xFF00FF00u, 128},
  };
  for (const Case& c : cases) {
    PKOutputDetails d;
    d.OutputDraft = 1;
    d.Color = c.colour;
    d.ColorName = c.colorName;
    d.ColorOther = c.colorOther;
    auto state = ApplyOutputSettingsToLayers(&doc, 1, 0, d);
    EXPECT_EQ(draft->GetMainColor(), c.draft) << c.colour << c.colorName;
    EXPECT_EQ(finished->GetMainColor(), c.finished) << c.colour << c.colorOther;
    EXPECT_EQ(finished->GetOpacity(), c.finishedOpacity) << c.colour << c.colorOther;
    RestoreLayersAfterOutput(&doc, std::move(state));
    // The same two layers serve each row, so a setting left behind here would corrupt the starting
    // state of the next case.
    EXPECT_EQ(draft->GetMainColor(), 0xFF0000FFu);
    EXPECT_EQ(finished->GetMainColor(), 0xFF00FF00u);
    EXPECT_EQ(finished->GetOpacity(), 128);
  }
}

TEST_F(OutputLayers, OptionsShowOrHideClassesAndTheRestoreUndoesIt) {
  InkLayer* grid = AddInk(doc, kLayerGrid, 1);
  grid->SetVisible(0);  // hidden on screen
  InkLayer* marks = AddInk(doc, kLayerTombow, 1);
  InkLayer* draft = AddInk(doc, kLayerRaster, 2);

  // The first five fields are settings, the last three the visibility expected during output. The
  // tombow setting stays 0 in each row, so the crop marks change with area and edge alone.
  struct Case {
    int grid, area, tombow, edge, draft;
    int gridShown, marksShown, draftShown;
  } cases[] = {
      {1, 2, 0, 0, 1, 1, 0, 1},  // a grid hidden on screen is output when asked for
      {0, 2, 0, 0, 0, 0, 0, 0},  // whole page without marks or frame: crop marks hidden
      {0, 0, 0, 0, 1, 0, 1, 1},  // inside the crop marks: shown
      {0, 2, 0, 1, 1, 0, 1, 1},  // the basic frame needs them
  };
  for (const Case& c : cases) {
    PKOutputDetails d;
    d.OutputGrid = c.grid;
    d.OutputArea = c.area;
    d.OutputTombow = c.tombow;
    d.OutputEdge = c.edge;
    d.OutputDraft = c.draft;
    auto state = ApplyOutputSettingsToLayers(&doc, 0, 0, d);
    EXPECT_EQ(grid->IsVisible(), c.gridShown) << c.grid << c.area;
    EXPECT_EQ(marks->IsVisible(), c.marksShown) << c.area << c.tombow << c.edge;
    EXPECT_EQ(draft->IsVisible(), c.draftShown) << c.draft;
    RestoreLayersAfterOutput(&doc, std::move(state));
    // The grid must return to hidden even after the first row showed it: the restore gives back
    // the earlier state and doesn't simply show everything.
    EXPECT_EQ(grid->IsVisible(), 0);
    EXPECT_EQ(marks->IsVisible(), 1);
    EXPECT_EQ(draft->IsVisible(), 1);
  }
}

TEST_F(OutputLayers, GroupOpacityIsFoldedIntoMembersAndGivenBack) {
  auto* group = new PKGroupLayer();
  group->SetTypeCode(4097);
  group->SetOpacity(128);
  auto* member = new InkLayer(kLayerRaster, 1);
  // Opacity 256 is full, so the folded value is 128 * 128 / 256 = 64.
  member->SetOpacity(128);
  group->GetChildArray()->InsertLayer(member, 0, -1);
  doc.GetLayers().InsertLayer(group, 0, -1);

  PKOutputDetails colour;
  colour.Color = 2;  // monochrome would make every class opaque
  auto state = ApplyOutputSettingsToLayers(&doc, 0, 0, colour);
  EXPECT_EQ(member->GetOpacity(), 64);  // 50 % of 50 %
  RestoreLayersAfterOutput(&doc, std::move(state));
  EXPECT_EQ(member->GetOpacity(), 128);
  EXPECT_EQ(group->GetOpacity(), 128);
}

TEST_F(OutputLayers, MemberFolderDepthsCountNestedGroups) {
  // The outer group never joins a document, so the test holds it in a unique_ptr.
  auto outer = std::make_unique<PKGroupLayer>();
  auto* inner = new PKGroupLayer();
  auto* a = new InkLayer(kLayerRaster, 1);
  auto* b = new InkLayer(kLayerRaster, 1);
  inner->GetChildArray()->InsertLayer(b, 0, -1);
  outer->GetChildArray()->InsertLayer(a, 0, -1);
  outer->GetChildArray()->InsertLayer(inner, 0, -1);
  // The depth passed in goes to direct members and grows by one per nested group: a gets 1, and b,
  // inside inner, gets 2.
  SetMemberFolderDepths(*outer->GetChildArray(), 1);
  EXPECT_EQ(a->GetFolderDepth(), 1);
  EXPECT_EQ(b->GetFolderDepth(), 2);
}

}  // namespace
