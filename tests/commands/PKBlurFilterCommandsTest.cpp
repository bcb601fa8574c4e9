// The blur, sharpen, tone inversion and Gaussian blur commands: the Gaussian
// blur's record, its dialog decision and remembered range, recorded steps
// replayed without the dialog at the recorded range; the inversion as one
// named undo step; every command's step recorded even when the layer stayed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "KxArchiveMem.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerDump.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSetManager.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFilterBlur.h"
#include "PKCommandSettingsDataFilterGaussBlur.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The Gaussian blur dialog's openings; OK gives the scripted range. The blur
// itself is the program's dialog's business: here a run without the dialog
// only notes the page and the range.
class BlurDialogs : public PKCommandDialogHost {
public:
  struct Opening {
    double range;
    bool page;
    int settingsOnly;
  };
  int RunGaussBlurDialog(double& range, PKPageDocument* page, int settingsOnly) override {
    opened.push_back({range, page != nullptr, settingsOnly});
    if (answer != IDOK) return answer;
    range = result;
    return IDOK;
  }
  int BlurCurrentLayer(PKPageDocument* page, double range) override {
    if (page) blurs.push_back(range);
    return 1;
  }
  std::vector<Opening> opened;
  std::vector<double> blurs;
  double result = 3.5;
  int answer = IDOK;
};

class BlurCommandsTest : public CommandRunTest<BlurDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    PKCommandFilterGaussBlur::s_lastBlurRange = 2.0;
    grey = page.doc->AddLayer(0, 0, 8, 600.0, "grey", kLayerRasterV3, 1);
    page.doc->InsertLayer(grey, -1, 1);
    page.view.SyncLayerArray();
    KxVOffscreen* image = grey->GetImage();
    {
      KxVOffscreenAutoLock lock(image, 1);
      for (int x = 0; x < 256; ++x) {
        image->MoveCursor(x, 0);
        image->Set8BitColor(uint8_t(x));
      }
    }
    page.doc->BackupLayer(grey);
  }
  std::string LastStepName() {
    PKUndoManager* undo = page.doc->GetUndoManager();
    PKDoItem* item = undo->GetUndoItem(undo->GetUndoCount() - 1);
    return item ? pkAnsiToUtf8(item->GetName().GetStr()) : "";
  }
  PKLayer* grey = nullptr;
};

TEST(GaussBlurRecord, RangeRoundTripsAndDescribesItsStep) {
  PKCommandSettingsDataFilterGaussBlur record;
  EXPECT_EQ(record.blurRange, 2.0);
  EXPECT_EQ(record.NeedsDialog(), 0);
  record.blurRange = 4.3;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  PKCommandSettingsDataFilterGaussBlur read;
  read.Serialize(*Loading(BytesOf(saving)));
  EXPECT_EQ(read.blurRange, 4.3);
  KxString line;
  read.Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "模糊范围 : 4.3 mm");
}

TEST_F(BlurCommandsTest, GaussBlurOpensWithTheLastRangeAndKeepsOnlyAConfirmedOne) {
  ASSERT_EQ(Run(kNumFilterGaussBlur), 1);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].range, 2.0);
  EXPECT_TRUE(dialogs.opened[0].page);
  EXPECT_EQ(dialogs.opened[0].settingsOnly, 0);
  EXPECT_EQ(PKCommandFilterGaussBlur::s_lastBlurRange, 3.5);

  dialogs.answer = IDCANCEL;
  dialogs.result = 9.0;
  EXPECT_EQ(Run(kNumFilterGaussBlur), 0);
  EXPECT_EQ(dialogs.opened[1].range, 3.5);
  EXPECT_EQ(PKCommandFilterGaussBlur::s_lastBlurRange, 3.5);
  EXPECT_TRUE(dialogs.blurs.empty());
}

TEST_F(BlurCommandsTest, InvertIsOneNamedStepThatUndoGivesBack) {
  ASSERT_EQ(Run(kNumFilterInvert), 1);
  EXPECT_EQ(PixelValue(grey, 200, 0), 55);
  EXPECT_EQ(PixelValue(grey, 255, 0), 0);
  EXPECT_EQ(PixelValue(grey, 0, 0), 0);  // transparent stays
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "滤镜[阶调翻转]");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PixelValue(grey, 200, 0), 200);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(PixelValue(grey, 200, 0), 55);
  // The backup followed the step: a second inversion starts from the inverted pixels.
  ASSERT_EQ(Run(kNumFilterInvert), 1);
  EXPECT_EQ(PixelValue(grey, 200, 0), 200);
  EXPECT_EQ(Steps(), 2);
}

class BlurActionTest : public BlurCommandsTest {
protected:
  RecordingPalette recording{host, "bluractions", "blurs"};
};

TEST_F(BlurActionTest, EveryStepIsRecordedAndTheGaussBlurReplaysItsRangeWithoutTheDialog) {
  recording.Record(1);
  // The page window changes nothing: the steps are recorded all the same.
  for (int number : {kNumFilterSharpOff, kNumFilterSharpOffForce, kNumFilterSharp, kNumFilterSharpForce})
    ASSERT_EQ(Run(number), 1) << number;
  ASSERT_EQ(Run(kNumFilterGaussBlur), 1);
  ASSERT_EQ(Run(kNumFilterInvert), 1);
  recording.Record(0);
  using F = TestHost::PageFilter;
  EXPECT_EQ(host.pageFilters, (std::vector<F>{{true, 0, 0}, {true, 0, 1}, {true, 1, 0}, {true, 1, 1}}));
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 6);
  std::vector<int32_t> numbers;
  for (int i = 0; i < action->GetCount(); ++i) numbers.push_back(action->GetItem(i)->command->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int32_t>{722, 723, 725, 726, 724, 727}));
  auto* blur = dynamic_cast<PKCommandSettingsDataFilterGaussBlur*>(action->GetItem(4)->command->GetSettings());
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->blurRange, 3.5);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  PKCommandFilterGaussBlur::s_lastBlurRange = 7.0;  // the dialog was last left elsewhere
  const size_t asked = dialogs.opened.size();
  host.pageFilters.clear();
  player->Select(0, -1);
  player->PlayActions();
  EXPECT_EQ(dialogs.opened.size(), asked);  // no dialog
  EXPECT_EQ(dialogs.blurs, (std::vector<double>{3.5}));
  EXPECT_EQ(host.pageFilters.size(), 4u);
  EXPECT_EQ(PixelValue(grey, 200, 0), 200);  // inverted twice: recorded, then replayed
  EXPECT_EQ(PKCommandFilterGaussBlur::s_lastBlurRange, 7.0);

  // Editing the step runs a settings-only dialog from the record's range.
  dialogs.result = 1.5;
  PKCommandBase* step = player->GetManager()->GetCurrentSet()->GetAction(0)->GetItem(4)->command;
  EXPECT_EQ(step->EditSettings(), IDOK);
  EXPECT_EQ(dialogs.opened.back().range, 3.5);
  EXPECT_EQ(dialogs.opened.back().settingsOnly, 1);
  EXPECT_EQ(dynamic_cast<PKCommandSettingsDataFilterGaussBlur*>(step->GetSettings())->blurRange, 1.5);
  recording.Restore();
}

}  // namespace
