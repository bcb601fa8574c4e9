// Fill selection and fill with the drawing colour on real pages: the colours
// the dialog offers for each layer kind, the remembered density and mode,
// undo and redo to the same pixels, and recorded steps played on a fresh page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKFilterVectorize.h"
#include "PKLayerArray.h"
#include "LayerDump.h"
#include "RecordingPalette.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandBase.h"
#include "PKCommandDialogHost.h"
#include "PKCommandEditSelectPaint.h"
#include "PKCommandSettingsDataEditSelectPaint.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The fill dialogs: what they were opened with, and a scripted answer.
class FillDialogs : public PKCommandDialogHost, public ScriptedDialog<PKFillDialogValues> {
public:
  // The scripted result supplies what a user would choose: colour, mode, density, method and
  // width. The grey and allowed flags keep what the command passed in, so a test can read back
  // what was offered for the layer.
  int RunFillDialog(PKFillDialogValues& values) override {
    return Answer(values, [](PKFillDialogValues& v, const PKFillDialogValues& r) {
      v.colorIndex = r.colorIndex;
      v.mode = r.mode;
      v.density = r.density;
      v.method = r.method;
      v.width = r.width;
      // The word is worked out here instead of copied, because it depends on the layer the dialog
      // was opened for: a grey layer gets the density's word, others the colour's. A test
      // therefore never sets it in its result.
      v.colorWord = v.grey ? pkFillDensityWord(v.density) : pkFillColorWord(v.colorIndex);
    });
  }
};

class FillTest : public CommandRunTest<FillDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    // These two values are static and outlive a test. Without the reset, the 40 % and mode 3
    // chosen in one test would be the starting values of the next, and results would depend on
    // test order.
    PKCommandEditSelectPaint::s_lastDensity = 100;
    PKCommandEditSelectPaint::s_lastMode = 0;
  }
  // type kLayerRaster gives output attribute 2; kLayerRaster + 0x100 stands
  // for a raster layer of output attribute 1.
  PKLayer* AddLayer(CommandPage& on, const char* name, int depth, uint32_t type = kLayerRasterV3) {
    // The + 0x100 value is a marker between the tests and this helper. It has to become plain
    // kLayerRaster again before the document sees it.
    const bool attributeOne = type == kLayerRaster + 0x100;
    PKLayer* layer = on.doc->AddLayer(0, 0, depth, 600.0, name, attributeOne ? kLayerRaster : type,
                                      type == kLayerRaster ? 2 : 1);
    // A gtest ASSERT needs a function returning void, so this is an EXPECT and the next line
    // checks for null itself.
    EXPECT_NE(layer, nullptr);
    if (layer && (type == kLayerRaster || attributeOne)) layer->SetOutputAttribute(attributeOne ? 1 : 2);
    on.doc->InsertLayer(layer, -1, 1);
    on.view.SyncLayerArray();
    return layer;
  }
};

// The fill is checked by count, by single pixels and by whole-page snapshots, so that undo and
// redo have to reproduce the page exactly and not just the selected area.
TEST_F(FillTest, DrawingColourFillsTheSelectionOfTheCurrentLayerAsOneStep) {
  PKLayer* a = AddLayer(page, "a", 2);
  page.Select(KxRect(100, 100, 200, 150));
  const auto before = PageLayers(page.doc.get());
  const int steps = Steps();
  ASSERT_EQ(Run(113), 1);
  // The right and bottom edges are exclusive: columns 100 to 199 and rows 100 to 149 give 5000
  // pixels.
  EXPECT_EQ(CountSet(a), 100 * 50);
  EXPECT_EQ(PixelValue(a, 150, 120), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(PixelValue(a, 250, 120), 0);
  EXPECT_EQ(Steps(), steps + 1);
  const auto filled = PageLayers(page.doc.get());
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), filled);
}

// The page holds a backup of one layer while the fill works on another. The step must still belong
// to the filled layer, or undo would leave its 5000 pixels in place.
TEST_F(FillTest, AFillKeepsItsStepWhenThePageBackedUpAnotherLayer) {
  PKLayer* other = AddLayer(page, "other", 2);
  PKLayer* a = AddLayer(page, "a", 2);
  page.doc->BackupLayer(other);  // as if the page had not followed the current layer
  page.Select(KxRect(100, 100, 200, 150));
  const auto before = PageLayers(page.doc.get());
  const int steps = Steps();
  ASSERT_EQ(Run(113), 1);
  EXPECT_EQ(CountSet(a), 100 * 50);
  ASSERT_EQ(Steps(), steps + 1);
  // Index 0 is the newest step, so this name shows that the added step is the fill itself.
  EXPECT_EQ(pkAnsiToUtf8(page.doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), "用描画色全面涂抹选区");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), before);
  EXPECT_EQ(CountSet(a), 0);
}

// Layers pile up over the loop, so each run also shows that the dialog follows the layer added
// last and not an earlier one.
TEST_F(FillTest, TheDialogOffersWhatTheLayerTakesAndStartsFromTheLastValues) {
  struct Case {
    const char* what;
    int depth;
    uint32_t type;
    int grey, black, white, transparent;
  } cases[] = {
      {"8-bit raster of output attribute 2: grey", 8, kLayerRaster, 1, 1, 1, 1},
      {"1-bit raster of output attribute 2: no white", 1, kLayerRaster, 0, 1, 0, 1},
      {"raster of output attribute 1: all three", 1, kLayerRaster + 0x100, 0, 1, 1, 1},
      {"2-bit drawing layer: all three", 2, kLayerRasterV3, 0, 1, 1, 1},
  };
  page.Select(KxRect(0, 0, 100, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddLayer(page, c.what, c.depth, c.type);
    ASSERT_EQ(Run(106), 1);
    const PKFillDialogValues& shown = dialogs.opened.back();
    EXPECT_EQ(shown.grey, c.grey);
    // For a grey layer the colour flags are not compared, so the three 1s in the first row have no
    // effect.
    if (!c.grey) {
      EXPECT_EQ(shown.blackAllowed, c.black);
      EXPECT_EQ(shown.whiteAllowed, c.white);
      EXPECT_EQ(shown.transparentAllowed, c.transparent);
    }
  }
  // A grey fill at 40 % in mode 3: the next dialog starts there.
  AddLayer(page, "grey", 8, kLayerRaster);
  dialogs.result.density = 40;
  dialogs.result.mode = 3;
  // The first run answers with 40 and 3, which the command remembers; the second shows them as its
  // starting values.
  ASSERT_EQ(Run(106), 1);
  ASSERT_EQ(Run(106), 1);
  EXPECT_EQ(dialogs.opened.back().density, 40);
  EXPECT_EQ(dialogs.opened.back().mode, 3);
  // Cancel changes nothing.
  dialogs.answer = IDCANCEL;
  const int steps = Steps();
  EXPECT_EQ(Run(106), 0);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(FillTest, BordersOfOneMillimetreLieOutsideOnOrInsideTheEdge) {
  // 1.0 mm at 600 dpi is 24 pixels; the selection's left edge is at x 200.
  struct Case {
    const char* what;
    int method;
    // One millimetre is 600 / 25.4 = 23.6, rounded to 24 pixels. Outside covers 200 - 24 = 176 to
    // 199, on the edge covers 12 each way, 188 to 211, and inside covers 200 to 223.
    int first, last;  // the painted columns of row 300 left of the middle
  } cases[] = {
      {"outside", 0, 176, 199},
      {"on the edge", 1, 188, 211},
      {"inside", 2, 200, 223},
  };
  page.Select(KxRect(200, 200, 400, 400));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PKLayer* a = AddLayer(page, c.what, 2);
    dialogs.result.colorIndex = 0;
    dialogs.result.method = c.method;
    dialogs.result.width = 1.0;
    const int steps = Steps();
    ASSERT_EQ(Run(112), 1);
    EXPECT_EQ(Steps(), steps + 1);
    int first = -1, last = -1;
    // The scan starts well left of the outermost expected column, 176, and stops before the
    // middle, so the band along the right edge at 400 is not picked up. If nothing is painted,
    // both values stay -1 and the checks fail.
    for (int x = 150; x < 300; ++x)
      if (PixelValue(a, x, 300) != 0) {
        if (first < 0) first = x;
        last = x;
      }
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(PixelValue(a, 300, 300), 0);  // the middle stays
    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(PixelValue(a, c.first, 300), 0);
  }
}

TEST_F(FillTest, ABorderOnAVectorLayerIsTracedIntoStrokesAsOneStep) {
  // The scope needs a name: a temporary would be destroyed at the end of this statement, before
  // the command runs.
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  page.Select(KxRect(200, 200, 400, 400));
  PKLayer* lines = AddLayer(page, "lines", 2, kLayerVector);
  // This pointer is read again after the undo, so the test relies on undo emptying the same stroke
  // data and not putting another object in its place.
  auto* strokes = dynamic_cast<PKVector*>(lines->GetVectorData());
  ASSERT_NE(strokes, nullptr);
  dialogs.result.colorIndex = 0;
  dialogs.result.method = 1;  // across the edge, 12 pixels each way
  dialogs.result.width = 1.0;
  const int steps = Steps();
  ASSERT_EQ(Run(112), 1);
  EXPECT_EQ(Steps(), steps + 1);
  // How many strokes the tracing yields is left open; the pixel checks below decide whether the
  // shape is right.
  EXPECT_GE(strokes->DataBase().Store().CountStrokes(), 1);
  // The picture shows the band on the edge, not the middle.
  EXPECT_NE(PixelValue(lines, 200, 300), 0);
  // This point lies on the top edge, the one before on the left edge. The band reaches 12 pixels
  // to either side, so x 150, 50 pixels outside, must stay empty.
  EXPECT_NE(PixelValue(lines, 300, 200), 0);
  EXPECT_EQ(PixelValue(lines, 300, 300), 0);
  EXPECT_EQ(PixelValue(lines, 150, 300), 0);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(strokes->DataBase().Store().CountStrokes(), 0);
  EXPECT_EQ(PixelValue(lines, 200, 300), 0);
}

// A vector layer that is full already (13 x 1024 - 1 strokes): the border's
// strokes go into a new layer of its name directly above it, shown there,
// and one undo takes that layer away with the layer's strokes as they were.
TEST_F(FillTest, ABorderOnAFullVectorLayerSpillsIntoANewLayerAboveIt) {
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  page.Select(KxRect(200, 200, 400, 400));
  PKLayer* lines = AddLayer(page, "lines", 2, kLayerVector);
  auto* strokes = dynamic_cast<PKVector*>(lines->GetVectorData());
  ASSERT_NE(strokes, nullptr);
  constexpr int kFull = 13 * 1024 - 1;
  {
    PKFilterVectorize writer(nullptr);
    writer.BeginStrokes(lines, KxVOffscreen::cbBlack2Bit, 2, 3);
    for (int i = 0; i < kFull; ++i) {
      // The strokes form a grid of 100 per row, 4 pixels apart, from 600 to at most x 998 and y
      // 1132. That keeps them clear of the selection, which ends at 400, and of the pixels tested
      // later.
      const int x = 600 + 4 * (i % 100), y = 600 + 4 * (i / 100);
      writer.BeginStroke(KxPoint(x, y));
      writer.EndStroke(KxPoint(x + 2, y));
    }
    // The count must be exact: with room left in the layer, the border could go there and nothing
    // would spill.
    ASSERT_EQ(writer.Commit(nullptr), kFull);
  }
  const auto before = PageLayers(page.doc.get());
  dialogs.result.colorIndex = 0;
  dialogs.result.method = 1;
  dialogs.result.width = 1.0;
  const int steps = Steps();
  ASSERT_EQ(Run(112), 1);
  EXPECT_EQ(Steps(), steps + 1);
  // The full layer must be untouched, with no part of the border added and none of its own strokes
  // lost.
  EXPECT_EQ(strokes->DataBase().Store().CountStrokes(), kFull);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  // A higher index is higher in the stack, so the new layer is expected at the next one. The count
  // is checked before that index is read.
  const int at = list->IndexOf(lines);
  ASSERT_GT(list->GetCount(), at + 1);
  PKLayer* more = list->GetLayer(at + 1);
  ASSERT_EQ(more->GetTypeCode(), static_cast<uint32_t>(kLayerVector)) << "the border was dropped";
  EXPECT_EQ(more->GetName(), "lines");
  auto* spilled = dynamic_cast<PKVector*>(more->GetVectorData());
  ASSERT_NE(spilled, nullptr);
  EXPECT_GE(spilled->DataBase().Store().CountStrokes(), 1);
  EXPECT_NE(PixelValue(more, 200, 300), 0);
  EXPECT_EQ(PixelValue(more, 300, 300), 0);
  // The undo takes the new layer off the page, so neither its pointer nor its strokes are used
  // from here on.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PageLayers(page.doc.get()), before);
  EXPECT_EQ(strokes->DataBase().Store().CountStrokes(), kFull);
}

class FillActionTest : public FillTest {
protected:
  // Being a member of the derived fixture, this is built after the inherited host it refers to and
  // destroyed before it.
  RecordingPalette recording{host, "fillactions", "fill"};
};

TEST_F(FillActionTest, RecordedFillsPlayOnAFreshPageAndWhiteWhereNoneIsTakenAsksAgain) {
  PKLayer* a = AddLayer(page, "a", 2);
  // The layer starts out black so that a white fill can be told from the area around it.
  a->GetImage()->RectFill(KxRect(0, 0, 1200, 1600), 0, 0xFF000000u);
  page.Select(KxRect(100, 100, 300, 300));
  dialogs.result.colorIndex = 1;  // white
  recording.Record(1);
  ASSERT_EQ(Run(106), 1);
  ASSERT_EQ(Run(113), 1);  // black over the same selection
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 2);
  auto* record = dynamic_cast<PKCommandSettingsDataEditSelectPaint*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->grey, 0);
  EXPECT_EQ(record->colorIndex, 1);
  KxString line;
  record->Describe(line, 0);
  EXPECT_NE(pkAnsiToUtf8(line.GetStr()).find("白"), std::string::npos) << pkAnsiToUtf8(line.GetStr());
  // The second step would paint black over the same selection during playback and hide the white
  // that is checked below, so it is removed before the set is saved.
  action->RemoveItemAt(1);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  // The recording page is closed first, so that playback works on the fresh page shown in each
  // block.
  page.window.reset();
  {
    CommandPage fresh;
    fresh.Show();
    PKLayer* x = AddLayer(fresh, "x", 2);
    x->GetImage()->RectFill(KxRect(0, 0, 1200, 1600), 0, 0xFF000000u);
    fresh.Select(KxRect(100, 100, 300, 300));
    // The list still holds the dialog from the recording, so the checks compare with its size at
    // this point and not with zero.
    const size_t asked = dialogs.opened.size();
    player->Select(0, -1);
    player->PlayActions();
    EXPECT_EQ(dialogs.opened.size(), asked);  // played without its dialog
    EXPECT_EQ(PixelValue(x, 150, 150), KxVOffscreen::cbWhite2Bit);
    EXPECT_EQ(PixelValue(x, 350, 350), KxVOffscreen::cbBlack2Bit);
  }
  {
    // A 1-bit finished layer takes no white: the step asks.
    CommandPage fresh;
    fresh.Show();
    AddLayer(fresh, "y", 1, kLayerRaster);
    fresh.Select(KxRect(100, 100, 300, 300));
    const size_t asked = dialogs.opened.size();
    // The scripted answer is still white from the recording, which this layer does not take, so it
    // is changed to black before the dialog asks.
    dialogs.result.colorIndex = 0;
    player->Select(0, -1);
    player->PlayActions();
    ASSERT_EQ(dialogs.opened.size(), asked + 1);
    EXPECT_EQ(dialogs.opened.back().whiteAllowed, 0);
  }
  recording.Restore();
}

}  // namespace
