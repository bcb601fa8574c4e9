// The move-and-transform commands: the menu commands start the interactive
// transform of the selected content with the matching handles (the flips turn
// the frame over at once), and the recorded transform step keeps the steps in
// millimetres, describes their sum, and replays them on a page as one undo
// entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKCommandTransform.h"
#include "PKCommandTransformZoom.h"
#include "PKServices.h"
#include "PKToolHost.h"
#include "PKTransform.h"
#include "PKUndoManager.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

using Record = PKCommandSettingsDataTransform;
using Item = Record::_TRANSFORM_ITEM;

// Checks the transform commands at two levels: the step record alone, and whole commands run on a
// page. Step makes an item of one kind with its other fields at their defaults, and the tests fill
// in what that kind needs. Lists of such items are summed for the describing lines, saved and
// reloaded, or replayed on a transform frame. For the commands, FakeTools is installed as the tool
// host and notes the calls they make, while the page holds one inked layer under a selection of
// the same size. An interactive transform stays open on the selection area until EndTemporary, so
// each test that starts one also ends it.
Item Step(int32_t kind) {
  Item item;
  item.kind = kind;
  return item;
}

// Describe writes ANSI text; it is converted so that it can be compared with the UTF-8 literals.
std::string Line(Record& record, int line) {
  KxString text;
  record.Describe(text, line);
  return pkAnsiToUtf8(text.GetStr());
}

// The free transform tool as the commands see it.
struct FakeTools : PKToolHost {
  // One mode serves all views, so a command that saves, changes and restores the mode can be
  // followed through this single field.
  int GetTransformMode(PKPageEditViewBase*) override { return mode; }
  void SetTransformMode(PKPageEditViewBase*, int m) override { mode = m; }
  void SetTransformOverlay(PKPageEditViewBase*, int on) override { overlays.push_back(on); }
  // The comma counts the call and then returns hasTool, so an attempt is counted even when the
  // answer is that there is no tool.
  int BeginToolTransform() override { return ++begun, hasTool; }
  void UpdateToolTransform() override { ++updated; }
  void AddToolTransformFlip(int vertical) override { flips.push_back(vertical); }

  int mode = 0;
  int hasTool = 1;
  int begun = 0;
  int updated = 0;
  std::vector<int> overlays;
  std::vector<int> flips;
  // Declared after the fields it makes reachable, so they are ready when the object becomes the
  // tool host. The lambda holds its address, so do not copy or move it.
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.toolHost = this; })};
};

TEST(TransformRecord, SummaryLinesShowTheSumOfTheSteps) {
  Record record;
  ASSERT_EQ(record.GetLineCount(), 1);
  // A record without changes still has one line, so it never describes itself with nothing.
  EXPECT_EQ(Line(record, 0), "...");

  Item half = Step(Record::kScale);
  // A step holds its scale as a factor, while the record's sum is in percent. Factors multiply:
  // 0.5 x 0.5 x 100 gives 25.
  half.scale = KxPointD(0.5, 0.5);
  record.steps = {half, half};
  record.Summarize();
  EXPECT_DOUBLE_EQ(record.scale.x, 25.0);
  EXPECT_DOUBLE_EQ(record.scale.y, 25.0);
  ASSERT_EQ(record.GetLineCount(), 1);
  EXPECT_EQ(Line(record, 0), "扩大率 : 横 = 25 %  纵 = 25 %");

  // Angles show in degrees, brought below a whole turn either way.
  const struct {
    double radians;
    const char* text;
  } angles[] = {{7.0, "旋转 : 41.1°"}, {-7.0, "旋转 : -41.1°"}, {0.5, "旋转 : 28.6°"}};
  for (const auto& c : angles) {
    Record turned;
    // The sum is set directly, without steps. 7 radians are 401.07 degrees, and taking off a whole
    // turn leaves 41.1. The sign is kept, so -7 gives -41.1 and not 318.9.
    turned.angle = c.radians;
    EXPECT_EQ(Line(turned, 0), c.text) << c.radians;
  }

  // Every part in its order: centre, move, scale, angle, corners, flips.
  Record all;
  // A centre step sums its movement, not the reference point it moved to.
  Item centre = Step(Record::kCentre);
  centre.centre = KxPointD(7.0, 8.0);
  centre.move = KxPointD(1.0, 2.0);
  Item move = Step(Record::kMove);
  move.move = KxPointD(3.0, -4.0);
  Item corners = Step(Record::kCorners);
  // Corner 2 is the bottom right one. Its line shows 1.5, the offset across, and not the 9.0 down.
  corners.cornerOffsets[2] = KxPointD(1.5, 9.0);
  all.steps = {centre, move, corners, Step(Record::kFlipVertical), Step(Record::kFit)};
  all.Summarize();
  // Centre, move, one corner and one flip make four lines. The scale and angle are unchanged and
  // get none, and the fit step shows only through HasFitStep.
  ASSERT_EQ(all.GetLineCount(), 4);
  EXPECT_EQ(Line(all, 0), "中心移动量 : X = 1.0 mm  Y = 2.0 mm");
  EXPECT_EQ(Line(all, 1), "移动量 : X = 3.0 mm  Y = -4.0 mm");
  EXPECT_EQ(Line(all, 2), "右下 : 1.5 mm");
  EXPECT_EQ(Line(all, 3), "垂直翻转");
  EXPECT_EQ(all.HasFitStep(), 1);
  EXPECT_EQ(record.HasFitStep(), 0);
}

TEST(TransformRecord, AppendStepsKeepsTheStepsFromTheLastMarker) {
  Item move = Step(Record::kMove);
  move.move = KxPointD(1.0, 0.0);
  Item rotate = Step(Record::kRotate);
  rotate.angle = 0.25;
  Record record;
  // The move before the start marker is dropped, while the marker itself is kept as the first
  // step. That leaves three of the four.
  record.AppendSteps({move, Step(Record::kStart), rotate, move});
  ASSERT_EQ(record.steps.size(), 3u);
  EXPECT_EQ(record.steps[0].kind, Record::kStart);
  EXPECT_EQ(record.steps[1].kind, Record::kRotate);
  // The sum is made from the kept steps only; with the dropped move it would be 2.0.
  EXPECT_DOUBLE_EQ(record.move.x, 1.0);  // only the move after the marker
  EXPECT_DOUBLE_EQ(record.angle, 0.25);

  // Without a marker every step is taken.
  Record plain;
  plain.AppendSteps({move, rotate});
  EXPECT_EQ(plain.steps.size(), 2u);
  EXPECT_DOUBLE_EQ(plain.move.x, 1.0);
}

TEST(TransformRecord, RecordsReadBackAndOlderRecordsKeepTheirDefaults) {
  std::unique_ptr<PKCommandBase> step(CreateCommand(PKCommandTransform::kNumber));
  ASSERT_EQ(step->GetNumber(), PKCommandTransform::kNumber);
  step->CreateSettingsRecord();
  auto* record = static_cast<Record*>(step->GetSettings());
  Item fit = Step(Record::kFit);
  // The fit fields get values other than their defaults, so a field lost in saving or loading
  // would show.
  fit.fitFlags = 0x212;
  fit.keepAspect = 1;
  fit.scaleValue = 3;
  Item corners = Step(Record::kCorners);
  corners.cornerOffsets[3] = KxPointD(-2.0, 0.5);
  // AppendSteps also sums the steps, so corners and flipHorizontal are set in the record before it
  // is saved.
  record->AppendSteps({fit, corners, Step(Record::kFlipHorizontal)});
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  step->SerializeSettings(saving);

  std::unique_ptr<PKCommandBase> read(CreateCommand(PKCommandTransform::kNumber));
  read->CreateSettingsRecord();
  auto loading = Loading(BytesOf(saving));
  read->SerializeSettings(*loading);
  auto* back = static_cast<Record*>(read->GetSettings());
  ASSERT_EQ(back->steps.size(), 3u);
  EXPECT_EQ(back->steps[0].fitFlags, 0x212u);
  EXPECT_EQ(back->steps[0].keepAspect, 1);
  EXPECT_EQ(back->steps[0].scaleValue, 3);
  EXPECT_DOUBLE_EQ(back->steps[1].cornerOffsets[3].x, -2.0);
  // The sums are checked beside the steps, as the describing lines are made from them.
  EXPECT_DOUBLE_EQ(back->corners[3].y, 0.5);
  EXPECT_EQ(back->flipHorizontal, 1);

  // An older record: its first section ends after the step count and its
  // step before the fit fields.
  KxArchiveMem old(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  PKCommandSettingsDataBase header;
  // The header goes first, but the length in it is known only after the body is written;
  // PatchLength fills it in at the end.
  header.Serialize(old);
  old.BeginSection();
  // The first section holds five doubles of sums and then the step count, here 1. Nothing follows
  // the count, so the reader has to stop at the end of the section.
  old << 2.0 << 0.0 << 100.0 << 100.0 << 0.0 << int32_t(1);
  old.EndSection();
  old.BeginSection();
  old << int32_t(Record::kMove) << int32_t(0);
  // Seven doubles follow the two integers of the step. The move is the second pair, with 2.0
  // across, and the last pair is a scale of 1, which changes nothing.
  for (double v : {0.0, 0.0, 2.0, 0.0, 0.0, 1.0, 1.0}) old << v;
  // Two offsets for each of the four corners, all zero.
  for (int i = 0; i < 8; ++i) old << 0.0;
  old.EndSection();
  header.PatchLength(old);
  Record older;
  older.flipVertical = 0;
  auto oldLoading = Loading(BytesOf(old));
  older.Serialize(*oldLoading);
  ASSERT_EQ(older.steps.size(), 1u);
  EXPECT_DOUBLE_EQ(older.steps[0].move.x, 2.0);
  // The fields missing from the shorter section keep their defaults instead of taking bytes from
  // whatever comes next.
  EXPECT_EQ(older.steps[0].fitFlags, 0u);
  EXPECT_EQ(older.steps[0].scaleValue, 0);
  EXPECT_DOUBLE_EQ(older.move.x, 2.0);
  EXPECT_DOUBLE_EQ(older.centre.x, 0.0);
  EXPECT_EQ(older.flipHorizontal, 0);

  // A step count beyond the record's bytes is refused.
  Bytes bytes = BytesOf(old);
  // The offset is 10 bytes up to the first section's data, 40 for the doubles, then 3 to the last
  // byte of the count. In big-endian order that is the lowest byte, so the count reads 127 instead
  // of 1.
  bytes[4 + 2 + 4 + 40 + 3] = 0x7F;  // inside the count word after the header and five doubles
  Record damaged;
  auto damagedLoading = Loading(bytes);
  EXPECT_THROW(damaged.Serialize(*damagedLoading), KxException);
}

TEST(TransformRecord, FittingWithKeptProportionsAndNoPlacementIsFullWidthAtTheBottom) {
  CommandPage page;  // 1200 x 1600 pixels
  PKTransform transform;
  // The corners of a frame run top left, bottom left, bottom right, top right.
  transform.Reset(KxRect(100, 100, 300, 200));  // 2:1
  Item fit = Step(Record::kFit);
  fit.keepAspect = 1;
  // At 2:1 the full width of 1200 gives a height of 600. With no placement flags the frame rests
  // on the bottom, from row 1000 to 1600.
  Record::ReplayStepList({fit}, transform, *page.doc, 200, 100, 1.0, nullptr);
  EXPECT_EQ(transform.quad[0], KxPoint(0, 1000));
  EXPECT_EQ(transform.quad[1], KxPoint(0, 1600));
  EXPECT_EQ(transform.quad[2], KxPoint(1200, 1600));
  EXPECT_EQ(transform.quad[3], KxPoint(1200, 1000));

  // Top-aligned with bit 4; without keeping proportions the boundary itself.
  fit.fitFlags = 0x10;
  // The replay changed the frame, so each case starts again from the same rectangle.
  transform.Reset(KxRect(100, 100, 300, 200));
  Record::ReplayStepList({fit}, transform, *page.doc, 200, 100, 1.0, nullptr);
  EXPECT_EQ(transform.quad[2], KxPoint(1200, 600));
  fit.keepAspect = 0;
  transform.Reset(KxRect(100, 100, 300, 200));
  Record::ReplayStepList({fit}, transform, *page.doc, 200, 100, 1.0, nullptr);
  // Both sides are stretched to the page, so the 2:1 shape is given up and the top flag no longer
  // shows.
  EXPECT_EQ(transform.quad[2], KxPoint(1200, 1600));
}

class TransformCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    page.Show();
    ink = page.doc->AddLayer(0, 0, 2, 600.0, "ink", kLayerRasterV3, 1);
    page.doc->InsertLayer(ink, page.doc->PlaceLayerAboveCurrent(ink), 1);
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    // Only the ink layer stays selected, so the transform takes its content alone.
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    ink->SetSelected(1);
    ink->GetImage()->RectFill(KxRect(100, 100, 200, 150), 0, 0xFF000000u);
    // The selection matches the ink exactly, so one rectangle serves to check both after a move.
    page.Select(KxRect(100, 100, 200, 150));
  }
  int Run(PKCommandBase& command) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command.Execute(&context);
  }
  KxRect InkRect() const { return ink->GetContentRect(); }
  KxRect Selection() const {
    KxRect bounds;
    page.doc->GetSelectArea()->GetAreaRect(0, &bounds);
    return bounds;
  }
  int UndoCount() { return page.doc->GetUndoManager()->GetUndoCount(); }

  TestHost host;
  AlertLog alerts;
  // Placed before the page, so the fake is already the tool host when the page is built and still
  // is when the page is destroyed.
  FakeTools tools;
  CommandPage page;
  PKLayer* ink = nullptr;
};

TEST_F(TransformCommandTest, MenuCommandsStartTheTransformWithTheirHandles) {
  const struct {
    int number;
    int mode;
  } cases[] = {{301, 2}, {302, 3}, {303, 4}, {304, 5}, {305, 6}};
  // Modes follow the command numbers, from 301 with mode 2 to 305 with mode 6.
  for (const auto& c : cases) {
    std::unique_ptr<PKCommandBase> command(CreateCommand(c.number));
    EXPECT_EQ(command->MayRunWhileBusy(), 1);
    EXPECT_EQ(command->GetDialogFlag(), 1);
    // The list is emptied for each command, so the check below sees one switching on and nothing
    // from the case before.
    tools.overlays.clear();
    ASSERT_EQ(Run(*command), 1) << c.number;
    EXPECT_EQ(tools.mode, c.mode) << c.number;
    EXPECT_EQ(page.doc->GetSelectArea()->transformState, 1);
    EXPECT_EQ(tools.overlays, std::vector<int>{1});
    // The tool ends it; nothing is kept without a change.
    page.doc->GetSelectArea()->EndTemporary(0);
  }
  KxString name;
  std::unique_ptr<PKCommandBase>(CreateCommand(304))->GetName(name);
  EXPECT_EQ(pkAnsiToUtf8(name.GetStr()), "变形 : 自由变形");
  // Five transforms started and ended without a change leave the ink where it was.
  EXPECT_EQ(InkRect(), KxRect(100, 100, 200, 150));
}

TEST_F(TransformCommandTest, FlipsTurnTheFrameOverAndRestoreTheViewsMode) {
  PKCommandTransformInvertHorizontal flip;
  tools.mode = 0;
  ASSERT_EQ(Run(flip), 1);
  PKSelectArea* area = page.doc->GetSelectArea();
  ASSERT_EQ(area->transformState, 1);
  ASSERT_NE(area->GetTransform(), nullptr);
  // Corner 0 (top-left) now lies on the right.
  EXPECT_EQ(area->GetTransform()->quad[0].x, 200);
  // The tool is begun once and updated once after the frame was turned, so its handles follow the
  // new corners.
  EXPECT_EQ(tools.begun, 1);
  EXPECT_EQ(tools.updated, 1);
  EXPECT_EQ(tools.mode, 5);  // 0 counts as free distortion
  EXPECT_TRUE(tools.flips.empty());  // not recording

  // A vertical flip while recording joins the tool's steps; the view's mode
  // comes back.
  tools.mode = 3;
  RecordingPalette recording(host, "xfflip", "a");
  // From here a recording runs, which is why the next flip is passed on to the tool's steps.
  recording.Record(1);
  PKCommandTransformInvertVertical vertical;
  ASSERT_EQ(Run(vertical), 1);
  // Corner 0 started at the top, row 100; after the flip it lies on the bottom edge, row 150.
  EXPECT_EQ(area->GetTransform()->quad[0].y, 150);
  EXPECT_EQ(tools.mode, 3);
  EXPECT_EQ(tools.flips, std::vector<int>{1});
  area->EndTemporary(0);

  // Without the transform tool the frame stays as it was.
  tools.hasTool = 0;
  // The command still succeeds and opens the transform; only the turning over is left out.
  ASSERT_EQ(Run(flip), 1);
  EXPECT_EQ(area->GetTransform()->quad[0].x, 100);
  area->EndTemporary(0);
}

TEST_F(TransformCommandTest, SilentReplayMovesTheContentAsOneUndoEntry) {
  PKCommandTransform step;
  step.CreateSettingsRecord();
  Item move = Step(Record::kMove);
  move.move = KxPointD(25.4, 12.7);  // 600 and 300 pixels at 600 dpi
  // Added to the ink at (100, 100) to (200, 150), the move of 600 and 300 pixels gives (700, 400)
  // to (800, 450).
  static_cast<Record*>(step.GetSettings())->AppendSteps({move});
  const int steps = UndoCount();
  ASSERT_EQ(Run(step), 1);
  // The replay ends its own transform, so the content is already set down and no handles wait for
  // the user.
  EXPECT_EQ(page.doc->GetSelectArea()->transformState, 0);
  EXPECT_EQ(InkRect(), KxRect(700, 400, 800, 450));
  EXPECT_EQ(Selection(), KxRect(700, 400, 800, 450));
  EXPECT_EQ(UndoCount(), steps + 1);
  // The view's mode was not touched, unlike with the interactive commands.
  EXPECT_EQ(tools.mode, 0);

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(InkRect(), KxRect(100, 100, 200, 150));
  // The selection travels in the same entry as the content, so one undo returns both.
  EXPECT_EQ(Selection(), KxRect(100, 100, 200, 150));
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(InkRect(), KxRect(700, 400, 800, 450));
}

TEST_F(TransformCommandTest, WithItsDialogTheReplayBecomesAnInteractiveTransform) {
  PKCommandTransform step;
  step.CreateSettingsRecord();
  // This flag alone decides the path: the same kind of step without it is carried out silently.
  step.SetDialogFlag(1);
  Item flip = Step(Record::kFlipHorizontal);
  static_cast<Record*>(step.GetSettings())->AppendSteps({flip});
  const int steps = UndoCount();
  ASSERT_EQ(Run(step), 1);
  PKSelectArea* area = page.doc->GetSelectArea();
  ASSERT_EQ(area->transformState, 1);
  // The recorded flip is already applied to the open frame, so the user goes on from the replayed
  // state.
  EXPECT_EQ(area->GetTransform()->quad[0].x, 200);
  EXPECT_EQ(tools.mode, 2);
  EXPECT_EQ(tools.updated, 1);
  EXPECT_EQ(UndoCount(), steps);  // the user has not ended it yet
  // Ending with 0 drops the pending transform, so the ink keeps its place.
  area->EndTemporary(0);
  EXPECT_EQ(InkRect(), KxRect(100, 100, 200, 150));
}

}  // namespace
