// Merging and separating the crop marks of a spread: refused on single pages
// and when already in that state, one undo step with a crop-mark layer, the
// merge dialog's gap limited by the bleed, and recorded merges played on
// pages of another bleed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "RecordingPalette.h"
#include "PKActionItem.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "PKDoItem.h"
#include "PKPageInfo.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The merge dialog: the bleed and gap it was opened with, and a scripted answer.
class MergeDialog : public PKCommandDialogHost {
public:
  int RunTombowMergeDialog(double bleedMm, double& gapMm) override {
    opened.push_back({bleedMm, gapMm});
    if (answer != IDOK) return answer;
    gapMm = chosen;
    return IDOK;
  }
  struct Opened {
    double bleed, gap;
  };
  std::vector<Opened> opened;
  double chosen = 4.0;
  int answer = IDOK;
};

// A spread with crop marks on and the given bleed; with a crop-mark layer
// unless asked not to.
void MakeSpread(CommandPage& on, double bleedMm, bool withMarks = true) {
  PKPageInfo& info = *on.doc->GetPageInfo();
  info.SetSpread(0, 0);
  info.SetFinishDimensions(1);
  info.SetBleed(KxLength(bleedMm, KxLength::kUnitMillimeter));
  if (withMarks) on.doc->GetLayers().InsertLayer(CreateLayer(kLayerTombow, -1, &info), 1, -1);
  on.doc->InitModify();
}

class CropMarkTest : public ::testing::Test {
protected:
  CropMarkTest() : m_scope(pkServicesChanged([this](PKServices& s) { s.commandDialogs = &dialog; })) {}
  void SetUp() override { page.Show(); }
  int Run(int number) {
    std::unique_ptr<PKCommandBase> command(CreateCommand(number));
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }
  PKPageInfo& Info() { return *page.doc->GetPageInfo(); }

  TestHost host;
  MergeDialog dialog;
  CommandPage page;

private:
  PKServicesScope m_scope;
};

TEST_F(CropMarkTest, OnlyASpreadInTheOtherStateChanges) {
  struct Row {
    bool spread;
    int merged;
    int number;
  };
  const Row rows[] = {
      {false, 0, 110}, {false, 1, 111}, {true, 1, 110}, {true, 0, 111},
  };
  for (const Row& row : rows) {
    CommandPage other;
    other.Show();
    if (row.spread) MakeSpread(other, 5.0);
    other.doc->GetPageInfo()->SetMerge(row.merged, row.merged ? 1.5 : 0.0);
    std::unique_ptr<PKCommandBase> command(CreateCommand(row.number));
    PKCommandContext context;
    host.GetTopDocWindow(context);
    EXPECT_EQ(command->Execute(&context), 0) << row.number << " " << row.spread;
    EXPECT_EQ(other.doc->GetPageInfo()->GetMerge(), row.merged);
    EXPECT_EQ(other.doc->GetUndoManager()->GetUndoCount(), 0);
    EXPECT_FALSE(other.doc->KxDocument::IsModified());
  }
  EXPECT_TRUE(dialog.opened.empty());
}

TEST_F(CropMarkTest, MergeAndSeparateAreUndoneAndRedone) {
  MakeSpread(page, 5.0);
  dialog.chosen = 6.0;
  ASSERT_EQ(Run(110), 1);
  ASSERT_EQ(dialog.opened.size(), 1u);
  EXPECT_DOUBLE_EQ(dialog.opened[0].bleed, 5.0);
  EXPECT_DOUBLE_EQ(dialog.opened[0].gap, 0.0);
  EXPECT_EQ(Info().GetMerge(), 1);
  EXPECT_DOUBLE_EQ(Info().GetMergeGap(), 3.0);  // half the centre gap
  EXPECT_TRUE(page.doc->KxDocument::IsModified());

  ASSERT_EQ(Run(111), 1);
  EXPECT_EQ(dialog.opened.size(), 1u);  // separating asks nothing
  EXPECT_EQ(Info().GetMerge(), 0);
  EXPECT_DOUBLE_EQ(Info().GetMergeGap(), 0.0);

  PKUndoManager* undo = page.doc->GetUndoManager();
  ASSERT_EQ(undo->GetUndoCount(), 2);
  EXPECT_EQ(pkAnsiToUtf8(undo->GetUndoItem(0)->GetName().GetStr()), "分离裁剪线");
  EXPECT_EQ(pkAnsiToUtf8(undo->GetUndoItem(1)->GetName().GetStr()), "合并裁剪线");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Info().GetMerge(), 1);
  EXPECT_DOUBLE_EQ(Info().GetMergeGap(), 3.0);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Info().GetMerge(), 0);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Info().GetMerge(), 1);
  EXPECT_DOUBLE_EQ(Info().GetMergeGap(), 3.0);

  // A cancelled dialog changes nothing.
  ASSERT_EQ(Run(111), 1);
  dialog.answer = IDCANCEL;
  EXPECT_EQ(Run(110), 0);
  EXPECT_EQ(Info().GetMerge(), 0);
}

TEST_F(CropMarkTest, WithoutACropMarkLayerTheChangeKeepsNoStep) {
  MakeSpread(page, 5.0, false);
  ASSERT_EQ(Run(110), 1);
  EXPECT_EQ(Info().GetMerge(), 1);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), 0);
  EXPECT_TRUE(page.doc->KxDocument::IsModified());
}

class CropMarkActionTest : public CropMarkTest {
protected:
  RecordingPalette recording{host, "cropactions", "marks"};
};

TEST_F(CropMarkActionTest, ARecordedGapWiderThanTheBleedAsksAgain) {
  MakeSpread(page, 5.0);
  dialog.chosen = 6.0;
  recording.Record(1);
  ASSERT_EQ(Run(110), 1);
  ASSERT_EQ(Run(111), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 2);
  EXPECT_EQ(action->GetItem(1)->command->GetNumber(), 111);
  auto* record = dynamic_cast<PKCommandSettingsDataEditTombowMerge*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_DOUBLE_EQ(record->halfGap, 3.0);
  EXPECT_DOUBLE_EQ(record->bleed, 5.0);
  KxString line;
  record->Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "中央的间隔 : 分开 6.0 ");
  action->RemoveItemAt(1);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  struct Row {
    double bleed;
    size_t dialogs;  // how many times the dialog opens
    double halfGap;
  };
  // Bleed 5: played as recorded. Bleed 2 is narrower than the recorded half
  // gap of 3: the dialog opens with the recorded gap and gives 1.
  for (const Row& row : {Row{5.0, 0, 3.0}, Row{2.0, 1, 0.5}}) {
    CommandPage fresh;
    fresh.Show();
    MakeSpread(fresh, row.bleed);
    dialog.opened.clear();
    dialog.chosen = 1.0;
    player->Select(0, -1);
    player->PlayActions();
    ASSERT_EQ(dialog.opened.size(), row.dialogs) << row.bleed;
    if (row.dialogs) {
      EXPECT_DOUBLE_EQ(dialog.opened[0].bleed, 2.0);
      EXPECT_DOUBLE_EQ(dialog.opened[0].gap, 6.0);
    }
    EXPECT_EQ(fresh.doc->GetPageInfo()->GetMerge(), 1) << row.bleed;
    EXPECT_DOUBLE_EQ(fresh.doc->GetPageInfo()->GetMergeGap(), row.halfGap) << row.bleed;
  }
  recording.Restore();

  // Editing the step opens the dialog with the recorded bleed and whole gap.
  dialog.opened.clear();
  dialog.chosen = 2.0;
  PKCommandBase* step = player->GetManager()->GetCurrentSet()->GetAction(0)->GetItem(0)->command;
  ASSERT_EQ(step->EditSettings(), IDOK);
  ASSERT_EQ(dialog.opened.size(), 1u);
  EXPECT_DOUBLE_EQ(dialog.opened[0].bleed, 5.0);
  EXPECT_DOUBLE_EQ(dialog.opened[0].gap, 6.0);
  EXPECT_DOUBLE_EQ(static_cast<PKCommandSettingsDataEditTombowMerge*>(step->GetSettings())->halfGap, 1.0);
}

}  // namespace
