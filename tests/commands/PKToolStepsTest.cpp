// The steps the selection and layer move tools record: played on a page
// they redo the selection or the move as one undo step; their records keep
// millimetres and name the step by its mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataToolLayerMove.h"
#include "PKCommandSettingsDataToolSelectFree.h"
#include "PKCommandSettingsDataToolSelectMagicWand.h"
#include "PKCommandSettingsDataToolSelectRect.h"
#include "PKCommandToolLayerMove.h"
#include "PKCommandToolSelectFree.h"
#include "PKCommandToolSelectRect.h"
#include "PKLayerFactory.h"
#include "PKServices.h"
#include "PKToolHost.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Plays recorded selection and layer move steps on a small page and checks both the pixels and the
// undo history. The fixture shows the page, and Run lets the host fill a context before it
// executes the step. A step comes from CreateCommand by number or is built directly, gets its
// settings record, and has the record's fields set in millimetres before it runs. Selected then
// reads the page's selection back pixel by pixel. The record tests need no page: they save, reload
// and describe the settings, while WandSearches stands in for the tool service that the magic wand
// step calls.
class ToolStepTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }
  // The context has to be filled first, as the step finds the document to work on through it. The
  // step's own result comes back unchanged, so a test can tell 1 (done) from 0 (nothing done).
  int Run(PKCommandBase& step) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return step.Execute(&context);
  }
  // A rectangle step (or ellipse, by number) with its corners in mm.
  static std::unique_ptr<PKCommandBase> RectStep(int number, int mode, double l, double t, double r, double b) {
    // The caller owns the step, while the record pointer is only borrowed from it. The cast is
    // unchecked, so pass only numbers whose record is a rectangle record; the tests use 2001 and
    // 2002.
    std::unique_ptr<PKCommandBase> step(CreateCommand(number));
    step->CreateSettingsRecord();
    auto* record = static_cast<PKCommandSettingsDataToolSelectRect*>(step->GetSettings());
    record->mode = mode;
    record->left = l;
    record->top = t;
    record->right = r;
    record->bottom = b;
    return step;
  }
  // The selection is itself a layer of pixels: 1 is selected, 0 is not.
  int Selected(int x, int y) { return CommandPage::PixelAt(page.doc->GetSelectArea()->GetLayer(), x, y); }
  int UndoCount() { return page.doc->GetUndoManager()->GetUndoCount(); }

  // Members are built in this order and destroyed in reverse, so the host and the alert log exist
  // for the whole life of the page.
  TestHost host;
  AlertLog alerts;
  CommandPage page;  // 1200 x 1600 pixels at 600 dpi: 50.8 x 67.7 mm
};

TEST_F(ToolStepTest, RectangleStepSelectsOnlyThePartOnThePageAndUndoes) {
  // 40-60 mm across (945-1417 pixels) runs past the page's 1200 pixels.
  auto step = RectStep(2001, 0, 40.0, 10.0, 60.0, 20.0);
  // Counts are compared with this starting value, so undo entries already on the page do not
  // matter.
  const int steps = UndoCount();
  ASSERT_EQ(Run(*step), 1);
  EXPECT_EQ(Selected(1100, 300), 1);
  // 1199 is the page's last column, so the selection reaches the edge although the rectangle goes
  // on to 1417.
  EXPECT_EQ(Selected(1199, 300), 1);
  EXPECT_EQ(Selected(940, 300), 0);
  // The top edge of 10 mm lies at pixel 236, so row 230 is just above the selection.
  EXPECT_EQ(Selected(1100, 230), 0);
  EXPECT_EQ(UndoCount(), steps + 1);

  // Adding a second rectangle keeps the first.
  auto add = RectStep(2001, 1, 5.0, 5.0, 10.0, 10.0);
  // Mode 1 adds. The new square covers pixels 118 to 236 both ways, clear of the first rectangle,
  // so each can be tested by a pixel of its own.
  ASSERT_EQ(Run(*add), 1);
  EXPECT_EQ(Selected(150, 150), 1);
  EXPECT_EQ(Selected(1100, 300), 1);
  // The first undo takes back only the added square; the second removes the original rectangle.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Selected(150, 150), 0);
  EXPECT_EQ(Selected(1100, 300), 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Selected(1100, 300), 0);
}

TEST_F(ToolStepTest, EllipseStepSelectsInsideItsRectangle) {
  auto step = RectStep(2002, 0, 10.0, 10.0, 30.0, 30.0);  // 236-709 pixels
  ASSERT_EQ(Run(*step), 1);
  EXPECT_EQ(Selected(472, 472), 1);  // the centre
  EXPECT_EQ(Selected(250, 250), 0);  // a corner of the rectangle, outside the ellipse
}

TEST_F(ToolStepTest, ClearStepIsAnUndoStepOnlyWhenThereWasASelection) {
  // Mode 4 clears the selection, so the corners can all be zero.
  auto clear = RectStep(2001, 4, 0, 0, 0, 0);
  const int steps = UndoCount();
  // With nothing selected the step returns 0 and adds no undo entry, so the user never meets an
  // undo that changes nothing.
  EXPECT_EQ(Run(*clear), 0);
  EXPECT_EQ(UndoCount(), steps);
  page.Select(KxRect(100, 100, 200, 200));
  EXPECT_EQ(Run(*clear), 1);
  EXPECT_EQ(Selected(150, 150), 0);
  // The count was taken before page.Select, so this also shows that the fixture's own selecting
  // adds no undo entry.
  EXPECT_EQ(UndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Selected(150, 150), 1);
}

TEST_F(ToolStepTest, PolygonStepSelectsItsOutlineAndFailsQuietlyWithoutPoints) {
  std::unique_ptr<PKCommandBase> step(CreateCommand(2003));
  step->CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataToolSelectFree*>(step->GetSettings());
  // The exception is caught by hand because its error code matters too: it has to be 0. An
  // exception of another type would escape and fail the test.
  try {
    Run(*step);
    ADD_FAILURE() << "a polygon without points must fail";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0);
  }
  // The failed run must leave the selection untouched, here still empty.
  EXPECT_TRUE(page.doc->GetSelectArea()->IsEmpty());
  record->points = {{10.0, 10.0}, {30.0, 10.0}, {10.0, 30.0}};  // a right triangle
  // The same step runs once its record has points. The corners lie at pixels 236 and 709, and the
  // long side is where x + y is 40 mm, about 945 pixels. The point (300, 300) sums to 600 and is
  // inside; (650, 650) sums to 1300 and is outside.
  ASSERT_EQ(Run(*step), 1);
  EXPECT_EQ(Selected(300, 300), 1);
  EXPECT_EQ(Selected(650, 650), 0);  // beyond the long side
}

TEST_F(ToolStepTest, LayerMoveToAPositionMovesTheSelectedLayersTogether) {
  PKLayer* a = page.doc->AddLayer(0, 0, 2, 600.0, "a", kLayerRasterV3, 1);
  PKLayer* b = page.doc->AddLayer(0, 0, 2, 600.0, "b", kLayerRasterV3, 1);
  page.doc->InsertLayer(a, page.doc->PlaceLayerAboveCurrent(a), 1);
  page.doc->InsertLayer(b, page.doc->PlaceLayerAboveCurrent(b), 1);
  a->GetImage()->RectFill(KxRect(100, 100, 200, 200), 0, 0xFF000000u);
  b->GetImage()->RectFill(KxRect(300, 50, 400, 150), 0, 0xFF000000u);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  // The page's own layers are deselected first. The step moves the selected layers together, so
  // another selected layer with content could change the common corner that the expected positions
  // are worked out from.
  for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
  a->SetSelected(1);
  b->SetSelected(1);
  const KxRect beforeA = a->GetContentRect();
  ASSERT_EQ(beforeA.left, 100);

  PKCommandToolLayerMove step;
  step.CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataToolLayerMove*>(step.GetSettings());
  record->x = 25.4;  // 600 pixels
  record->y = 12.7;  // 300 pixels
  const int steps = UndoCount();
  // The position is for the top left corner of both contents together. That corner is (100, 50),
  // left from a and top from b, so going to (600, 300) shifts each layer by 500 across and 250
  // down: a lands at (600, 350) and b at (800, 300).
  ASSERT_EQ(Run(step), 1);
  EXPECT_EQ(a->GetContentRect().left, 600);
  EXPECT_EQ(a->GetContentRect().top, 350);
  EXPECT_EQ(b->GetContentRect().left, 800);
  EXPECT_EQ(b->GetContentRect().top, 300);
  EXPECT_EQ(UndoCount(), steps + 1);
  // One undo has to bring back both layers, as they moved in a single entry.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(a->GetContentRect().left, 100);
  EXPECT_EQ(b->GetContentRect().top, 50);
}

TEST(ToolStepRecords, StepsReadBackNamedByTheirModeAndTheWandByItsOwnName) {
  std::unique_ptr<PKCommandBase> step(CreateCommand(2004));
  step->CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataToolSelectFree*>(step->GetSettings());
  record->mode = 1;
  record->shrinkMode = 2;
  record->expandOn = 1;
  record->points = {{1.5, 2.5}, {3.0, 4.0}};
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  step->SerializeSettings(saving);

  // The record is read into a fresh step of the same number, so the values checked below can only
  // come from the archive or from defaults.
  std::unique_ptr<PKCommandBase> read(CreateCommand(2004));
  read->CreateSettingsRecord();
  auto loading = Loading(BytesOf(saving));
  read->SerializeSettings(*loading);
  auto* back = static_cast<PKCommandSettingsDataToolSelectFree*>(read->GetSettings());
  ASSERT_EQ(back->points.size(), 2u);
  EXPECT_EQ(back->points[1].y, 4.0);
  EXPECT_EQ(back->mode, 1);
  KxString name;
  read->GetName(name);
  // The name comes from the mode, here 1 for adding. Texts are held in the ANSI code page and
  // converted to UTF-8 to compare with the literals.
  EXPECT_EQ(pkAnsiToUtf8(name.GetStr()), "追加 : 选区");
  ASSERT_EQ(back->GetLineCount(), 3);
  KxString line;
  back->Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "工具 : 套索选择");
  back->Describe(line, 2);
  // The test switches expanding on without giving a width, so 0.2 mm is the record's default.
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "扩展区域 : 0.2 mm");
  // The first line follows the shape field, not the class of the record, so changing the shape
  // alone turns the lasso into the wand.
  back->shape = PKCommandSettingsDataToolSelect::kShapeMagicWand;
  back->Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "工具 : 魔棒");

  // A point count larger than the record holds is refused.
  Bytes bytes = BytesOf(saving);
  // The points come last: two points of two 8-byte doubles take 32 bytes, and the 4-byte count
  // stands just before them. In big-endian order this is the count's highest byte, so 0x10 turns 2
  // into 0x10000002, over 268 million points.
  const size_t countAt = bytes.size() - 2 * 16 - 4;
  bytes[countAt] = 0x10;
  std::unique_ptr<PKCommandBase> damaged(CreateCommand(2004));
  damaged->CreateSettingsRecord();
  auto damagedLoading = Loading(bytes);
  EXPECT_THROW(damaged->SerializeSettings(*damagedLoading), KxException);
}

// The magic wand's search as its step asks the tool service for it.
struct WandSearches : PKToolHost {
  int SearchWithMagicWand(PKPageDocument* page, int x, int y, int all, int mode, int gap, int expand, int tolerance,
                          int (*accepts)(uint32_t)) override {
    // The arguments are kept in the order of the call, so a test can compare the whole request
    // with one list.
    asked.push_back({x, y, all, mode, gap, expand, tolerance});
    // The filter for layer kinds is tried here on one kind it should take and one it should
    // refuse, as no real search runs to call it.
    acceptsMask = accepts(kLayerMask);
    acceptsReverse = accepts(kLayerReverse);
    // A 20 pixel square around the seed replaces the search result, so the step has a real
    // selection change to put into its undo entry.
    page->GetSelectArea()->SelectRect(KxRect(x - 10, y - 10, x + 10, y + 10), mode);
    return 1;
  }
  std::vector<std::vector<int>> asked;
  // -1 means the filter was not tried yet, which differs from both of its answers, 0 and 1.
  int acceptsMask = -1, acceptsReverse = -1;
  // Declared last, so the other fields are ready when this object becomes the tool host. The
  // lambda keeps the object's address, so the object must stay where it was built.
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.toolHost = this; })};
};

TEST_F(ToolStepTest, MagicWandStepSearchesFromTheRecordedSeedAsOneUndoStep) {
  WandSearches searches;
  std::unique_ptr<PKCommandBase> step(CreateCommand(2005));
  step->CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataToolSelectMagicWand*>(step->GetSettings());
  record->seedX = 25.4;  // 600 pixels
  record->seedY = 12.7;  // 300 pixels
  record->mode = 1;
  record->expandOn = 1;  // 0.2 mm: 5 pixels
  record->closeGapOn = 1;
  record->closeGap = 0.5;  // 12 pixels
  record->tolerance = 20;
  const int steps = UndoCount();
  ASSERT_EQ(Run(*step), 1);
  ASSERT_EQ(searches.asked.size(), 1u);
  // The values reach the service in pixels: the seed at (600, 300), the gap of 0.5 mm (11.8) as 12
  // and the widening of 0.2 mm (4.7) as 5. The tolerance of 20 arrives as 51, which is 20 percent
  // of 255.
  EXPECT_EQ(searches.asked[0], (std::vector<int>{600, 300, 0, 1, 12, 5, 51}));
  EXPECT_EQ(searches.acceptsMask, 1);
  EXPECT_EQ(searches.acceptsReverse, 0);
  EXPECT_EQ(Selected(600, 300), 1);
  EXPECT_EQ(UndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Selected(600, 300), 0);

  // Without all layers the current layer must be raster-like: a guide layer is not.
  PKLayer* guide = CreateLayer(kLayerGuide, -1, page.doc->GetPageInfo());
  page.doc->GetActiveLayerArray()->InsertLayer(guide, 1, -1);
  page.doc->GetActiveLayerArray()->SetCurrentLayerByPointer(guide, 1, 0);
  // The view has to take over the changed layer list before it reports the guide as its current
  // layer.
  page.view.SyncLayerArray();
  ASSERT_EQ(page.view.GetCurrentLayer(), guide);
  EXPECT_EQ(Run(*step), 0);
  // Still one search: the step gave up before asking the service.
  EXPECT_EQ(searches.asked.size(), 1u);
  // With all layers searched, the kind of the current layer no longer matters, so the same step
  // runs.
  record->allLayers = 1;
  EXPECT_EQ(Run(*step), 1);
  EXPECT_EQ(searches.asked.size(), 2u);
}

TEST(ToolStepRecords, MagicWandLinesShowTheEnabledOptionsInOrder) {
  PKCommandSettingsDataToolSelectMagicWand record;
  // The record is built directly here, so the test sets the shape that picks the first line's
  // text.
  record.shape = PKCommandSettingsDataToolSelect::kShapeMagicWand;
  record.seedX = 8.46;
  record.seedY = 4.23;
  record.tolerance = 20;
  // Each call asks for the line count again, because the options switched on decide how many lines
  // there are.
  auto lines = [&record] {
    std::vector<std::string> out;
    for (int i = 0; i < record.GetLineCount(); ++i) {
      KxString line;
      record.Describe(line, i);
      out.push_back(pkAnsiToUtf8(line.GetStr()));
    }
    return out;
  };
  EXPECT_EQ(lines(), (std::vector<std::string>{"工具 : 魔棒", "单位位置置 : X = 8.5 mm  Y = 4.2 mm", "容差 : 20"}));
  record.expandOn = 1;
  record.closeGapOn = 1;
  record.allLayers = 1;
  EXPECT_EQ(lines(), (std::vector<std::string>{"工具 : 魔棒", "单位位置置 : X = 8.5 mm  Y = 4.2 mm", "扩展区域 : 0.2 mm",
                                               "闭合间隙 : 0.2 mm", "把全部的图层作为对称", "容差 : 20"}));
  // A disabled option leaves no gap: the closing line moves up from index 3 to index 2.
  record.expandOn = 0;
  EXPECT_EQ(lines()[2], "闭合间隙 : 0.2 mm");
  record.mode = PKCommandSettingsDataToolSelect::kModeClear;
  // A clearing step has no options worth showing, so it has no lines at all.
  EXPECT_EQ(record.GetLineCount(), 0);

  // The record reads back whole.
  record.mode = 2;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  PKCommandSettingsDataToolSelectMagicWand back;
  auto loading = Loading(BytesOf(saving));
  back.Serialize(*loading);
  EXPECT_EQ(back.mode, 2);
  // Exact equality holds because the double is stored whole, not as the rounded 8.5 of the text.
  EXPECT_EQ(back.seedX, 8.46);
  EXPECT_EQ(back.allLayers, 1);
  EXPECT_EQ(back.closeGapOn, 1);
  EXPECT_EQ(back.tolerance, 20);
}

}  // namespace
