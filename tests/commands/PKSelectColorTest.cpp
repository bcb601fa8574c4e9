// Select by colour on real pages: black-and-white and grey layers, the
// combine modes, the remembered grey values, undo and redo to the same
// selection, and recorded steps played on a fresh page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "RecordingPalette.h"
#include "PKActionItem.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSelectCurrentColor.h"
#include "PKCommandSettingsDataFill.h"
#include "PKCommandSettingsDataSelectColor.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The select-by-colour dialogs: what they were opened with, and a scripted answer.
class ColorDialogs : public PKCommandDialogHost {
public:
  // Stores the values as the command proposed them, before the scripted answer is written in. Any
  // answer but IDOK leaves them unchanged.
  int RunSelectColorDialog(PKFillDialogValues& values) override {
    opened.push_back(values);
    if (answer != IDOK) return answer;
    values.mode = result.mode;
    values.colorIndex = result.colorIndex;
    values.density = result.density;
    values.tolerance = result.tolerance;
    // Follows the grey flag the command set for its layer, not one from the script: a grey layer
    // gets the word of the density, a black-and-white one that of the colour index.
    values.colorWord = values.grey ? pkFillDensityWord(values.density) : pkFillColorWord(values.colorIndex);
    return IDOK;
  }
  std::vector<PKFillDialogValues> opened;
  PKFillDialogValues result;
  int answer = IDOK;
};

class SelectColorTest : public ::testing::Test {
protected:
  // Puts the scripted dialogs into the services for the life of the fixture. The services keep a
  // pointer to dialogs, so dialogs is declared before m_scope and outlives it.
  SelectColorTest() : m_scope(pkServicesChanged([this](PKServices& s) { s.commandDialogs = &dialogs; })) {}
  void SetUp() override {
    page.Show();
    ASSERT_EQ(admin.RegisterAll(), 1);
    // The remembered values are static and outlast a test, so they are reset here. Otherwise the
    // values a dialog opens with would depend on which test ran before.
    PKCommandSelectCurrentColor::s_lastDensity = 100;
    PKCommandSelectCurrentColor::s_lastTolerance = 10;
  }
  PKLayer* AddLayer(CommandPage& on, const char* name, int depth, uint32_t type = kLayerRasterV3) {
    PKLayer* layer = on.doc->AddLayer(0, 0, depth, 600.0, name, type, 1);
    EXPECT_NE(layer, nullptr);
    on.doc->InsertLayer(layer, -1, 1);
    // Without the sync the view would not know the new layer, and the command is meant to work on
    // it.
    on.view.SyncLayerArray();
    return layer;
  }
  int Run() {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, 206);
  }
  // The selection is itself a layer of the page; a pixel of it that is not 0 counts as selected.
  static int Selected(CommandPage& on, int x, int y) {
    return CommandPage::PixelAt(on.doc->GetSelectArea()->GetLayer(), x, y) != 0;
  }
  // "1" per selected point of the row.
  static std::string Row(CommandPage& on, std::initializer_list<int> xs, int y) {
    std::string out;
    for (int x : xs) out += Selected(on, x, y) ? '1' : '0';
    return out;
  }

  ColorDialogs dialogs;
  TestHost host;
  AlertLog alerts;
  PKServicesScope m_scope;
  CommandPage page;
  PKCommandAdministration admin;
};

TEST_F(SelectColorTest, BlackPixelsAreSelectedAndTheModesCombine) {
  PKLayer* a = AddLayer(page, "a", 2);
  a->GetImage()->RectFill(KxRect(100, 100, 200, 200), 0, 0xFF000000u);
  a->GetImage()->RectFill(KxRect(400, 100, 500, 200), 0, 0xFFFFFFFFu);
  // Overlaps both squares and the gap between them. The point at x 300 lies in this selection but
  // in neither square, so its 0 after the first step shows that mode 0 drops the old selection.
  page.Select(KxRect(150, 0, 450, 300));
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  struct Step {
    int mode, colorIndex;
    const char* row;  // x = 50, 150, 300, 450 at y = 150
  };
  // The steps build on each other, each starting from the selection the one before left, so their
  // order matters. The last one meets a selection of just the white square and leaves it as it is.
  const Step steps_[] = {
      {0, 0, "0100"},  // new: the black square only
      {1, 1, "0101"},  // add the white one
      {2, 0, "0001"},  // remove the black
      {3, 1, "0001"},  // white within the selection
  };
  for (const Step& s : steps_) {
    dialogs.result.mode = s.mode;
    dialogs.result.colorIndex = s.colorIndex;
    ASSERT_EQ(Run(), 1) << s.mode;
    EXPECT_EQ(dialogs.opened.back().grey, 0);
    EXPECT_EQ(Row(page, {50, 150, 300, 450}, 150), s.row) << s.mode;
  }
  // The fourth step counts too, although it changed none of the four points.
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 4);
  ASSERT_EQ(page.doc->Undo(), 1);
  // The row reads the same as before this undo, because the fourth step had not altered it. It
  // takes the second undo to bring the black square back.
  EXPECT_EQ(Row(page, {50, 150, 300, 450}, 150), "0001");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Row(page, {50, 150, 300, 450}, 150), "0101");
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Row(page, {50, 150, 300, 450}, 150), "0001");

  // Cancelled: nothing changes.
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(), 0);
  // Four steps, two undone and one redone, leave 4 - 2 + 1 = 3; the cancelled run adds none.
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 3);
}

// The grey a rectangle of an 8-bit image is filled with for a density in percent.
uint32_t GreyOf(int density) { return 255u - static_cast<uint32_t>(density * 2.55); }

TEST_F(SelectColorTest, GreyLayersMatchADensityWithinTheToleranceAndRememberIt) {
  PKLayer* g = AddLayer(page, "g", 8);
  // The densities become grey values with the fraction cut off: 50 gives 255 - 127 = 128, 58 gives
  // 255 - 147 = 108 and 90 gives 255 - 229 = 26.
  g->GetImage()->RectFill(KxRect(100, 100, 200, 200), 0, GreyOf(50));
  g->GetImage()->RectFill(KxRect(300, 100, 400, 200), 0, GreyOf(58));
  g->GetImage()->RectFill(KxRect(500, 100, 600, 200), 0, GreyOf(90));
  dialogs.result.density = 50;
  dialogs.result.tolerance = 10;
  ASSERT_EQ(Run(), 1);
  const PKFillDialogValues first = dialogs.opened.back();
  EXPECT_EQ(first.grey, 1);
  // The density of 100 and tolerance of 10 are the ones SetUp put in place, as no run has replaced
  // them yet.
  EXPECT_EQ(first.density, 100);
  EXPECT_EQ(first.tolerance, 10);
  // A tolerance of 10 about 50 reaches from 40 to 60, which takes in 58 but not 90. The point at x
  // 700 lies on blank ground.
  EXPECT_EQ(Row(page, {150, 350, 550, 700}, 150), "1100");

  // The next dialog starts from the density and tolerance used last.
  dialogs.result.tolerance = 2;
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(dialogs.opened.back().density, 50);
  // Now only 48 to 52 match, so the rectangle of density 58 drops out.
  EXPECT_EQ(Row(page, {150, 350, 550, 700}, 150), "1000");
}

TEST_F(SelectColorTest, ALayerWithoutAnImageAnswersNothingAfterTheDialog) {
  AddLayer(page, "v", 2, kLayerVector);
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  EXPECT_EQ(Run(), 0);
  // The dialog is shown before the command finds that there is no image to read, so it was opened
  // once although the run answers 0 and leaves no undo step.
  EXPECT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps);
}

class SelectColorActionTest : public SelectColorTest {
protected:
  RecordingPalette recording{host, "coloractions", "colour"};
};

TEST_F(SelectColorActionTest, ARecordedStepPlaysOnAFreshPageWithoutItsDialog) {
  PKLayer* a = AddLayer(page, "a", 2);
  a->GetImage()->RectFill(KxRect(100, 100, 200, 200), 0, 0xFFFFFFFFu);
  dialogs.result.mode = 0;
  dialogs.result.colorIndex = 1;  // white
  recording.Record(1);
  ASSERT_EQ(Run(), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  auto* record = dynamic_cast<PKCommandSettingsDataSelectColor*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  // A black-and-white record describes itself in two lines, the mode and the colour. A grey one
  // has a third for the tolerance.
  EXPECT_EQ(record->GetLineCount(), 2);
  KxString line;
  record->Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "建立类型 : 新建选择");
  record->Describe(line, 1);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "选择颜色 : 白");
  // ReadBack takes the action from its file, so the new step has to be saved first.
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  // Closes the recorded page's window, so that the step plays on the fresh page opened next.
  page.window.reset();
  {
    CommandPage fresh;
    fresh.Show();
    PKLayer* x = AddLayer(fresh, "x", 2);
    x->GetImage()->RectFill(KxRect(600, 600, 700, 700), 0, 0xFFFFFFFFu);
    // Counted just before playing. The same count afterwards shows that the step took its values
    // from the record and asked nothing.
    const size_t asked = dialogs.opened.size();
    player->Select(0, -1);
    player->PlayActions();
    EXPECT_EQ(dialogs.opened.size(), asked);
    // The step stores the colour, not the place: the white square is found at 600 to 700, though
    // the recorded page had its own at 100 to 200. The blank point at x 150 is not taken for
    // white.
    EXPECT_EQ(Row(fresh, {150, 650}, 650), "01");
  }
  recording.Restore();
}

TEST(SelectColorRecord, AModeOutsideTheFourIsReadAsNew) {
  Bytes body;
  // Mode 5 lies outside the valid 0 to 3 and must come out as 0, while the values around it are
  // read unchanged.
  for (uint32_t v : {1u, 5u, 0u, 40u, 7u}) Put32(body, v);  // grey, mode, colour, density, tolerance
  Bytes bytes;
  Put16(bytes, PKCommandSettingsDataBase::kVersion);
  // Five words make a body of 20 bytes, so the number written here is 24.
  Put32(bytes, static_cast<uint32_t>(body.size() + 4));
  PutSection(bytes, body);
  PKCommandSettingsDataSelectColor record;
  record.Serialize(*Loading(bytes));
  EXPECT_EQ(record.grey, 1);
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(record.density, 40);
  EXPECT_EQ(record.tolerance, 7);
  EXPECT_EQ(record.GetLineCount(), 3);
  KxString line;
  record.Describe(line, 2);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "容许值 : 7 %");
}

}  // namespace
