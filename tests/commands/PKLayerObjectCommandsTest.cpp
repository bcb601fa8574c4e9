// Panel resize and object delete: the resize hands the panel to the free
// transform and holds playback until the user ends it; the object delete
// removes the selected guides of unlocked guide layers as one undo step
// after the page's confirmation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "RecordingPalette.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKDoItem.h"
#include "PKGuideLayer.h"
#include "win32/codepage.h"
#include "PKUndoManager.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The free transform as the command sees it: asked to start, answering as
// scripted; the busy wait of playback ends at once, as when the user has
// finished the transform.
class TransformHost : public TestHost {
public:
  int StartPanelResize(PKPageDocument* page, PKPageEditViewBase* view) override {
    asked.push_back(page);
    return answer;
  }
  void RunWhileBusy() override {
    waitedBusy.push_back(IsBusy());
    SetBusy(0);
  }
  std::vector<PKPageDocument*> asked;
  std::vector<int> waitedBusy;
  int answer = 1;
};

class PanelResizeTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }
  TransformHost host;
  CommandPage page;
};

TEST_F(PanelResizeTest, TheAnswerOfTheTransformIsTheCommandsAndRecordsNothing) {
  RecordingPalette recording{host, "resize", "steps"};
  recording.Record(1);
  for (int answer : {1, 0}) {
    host.answer = answer;
    std::unique_ptr<PKCommandBase> command(CreateCommand(511));
    PKCommandContext context;
    host.GetTopDocWindow(context);
    EXPECT_EQ(command->Execute(&context), answer);
    EXPECT_EQ(host.IsBusy(), 0);  // only playback waits
  }
  recording.Record(0);
  EXPECT_EQ(host.asked, (std::vector<PKPageDocument*>{page.doc.get(), page.doc.get()}));
  EXPECT_EQ(recording.Action()->GetCount(), 0);
}

TEST_F(PanelResizeTest, PlaybackWaitsForTheUserToEndTheTransform) {
  RecordingPalette recording{host, "resize", "steps"};
  recording.Record(1);
  ASSERT_TRUE(recording.palette->RecordCommand(CreateCommand(511)));
  recording.Record(0);
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.waitedBusy, std::vector<int>{1});
  EXPECT_EQ(host.IsBusy(), 0);
}

class ObjectDeleteTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }
  PKGuideLayer* AddGuides(const char* name, std::vector<int> selected) {
    auto* layer = static_cast<PKGuideLayer*>(CreateLayer(kLayerGuide, -1, page.doc->GetPageInfo()));
    layer->SetName(name);
    for (size_t i = 0; i < selected.size(); ++i) {
      PKGuide guide;
      guide.position = KxLength(10.0 * double(i + 1), KxLength::kUnitMillimeter);
      guide.selected = selected[i];
      layer->AddGuide(guide);
    }
    page.doc->GetActiveLayerArray()->InsertLayer(layer, 1, -1);
    page.view.SyncLayerArray();
    return layer;
  }
  static std::string Positions(const PKGuideLayer* layer) {
    std::string out;
    for (int i = 0; i < layer->GetGuideCount(); ++i)
      out += std::to_string(int(layer->GetGuide(i).position.GetData())) + " ";
    return out;
  }
  int Run() {
    std::unique_ptr<PKCommandBase> command(CreateCommand(516));
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }

  TestHost host;
  AlertLog alerts;
  CommandPage page;
};

TEST_F(ObjectDeleteTest, SelectedGuidesGoAsOneStepAfterTheQuestion) {
  PKGuideLayer* a = AddGuides("a", {1, 0, 1});
  PKGuideLayer* b = AddGuides("b", {0, 1});
  PKGuideLayer* untouched = AddGuides("c", {0});
  PKUndoManager* undo = page.doc->GetUndoManager();

  // No: nothing changes.
  alerts.answers = {IDNO};
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(Positions(a), "10 20 30 ");
  EXPECT_EQ(undo->GetUndoCount(), 0);

  alerts.answers = {IDYES};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Positions(a), "20 ");
  EXPECT_EQ(Positions(b), "10 ");
  EXPECT_EQ(Positions(untouched), "10 ");
  ASSERT_EQ(undo->GetUndoCount(), 1);
  EXPECT_EQ(pkAnsiToUtf8(undo->GetUndoItem(0)->GetName().GetStr()), "删除对象");

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Positions(a), "10 20 30 ");
  EXPECT_EQ(Positions(b), "10 20 ");
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Positions(a), "20 ");
  EXPECT_EQ(Positions(b), "10 ");

  // Nothing selected any more: no question, no step.
  const size_t shown = alerts.shown.size();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(alerts.shown.size(), shown);
  EXPECT_EQ(undo->GetUndoCount(), 1);
}

TEST_F(ObjectDeleteTest, ALockedLayerWithSelectedGuidesRefusesTheWholeDelete) {
  PKGuideLayer* free = AddGuides("free", {1});
  PKGuideLayer* locked = AddGuides("locked", {1, 0});
  // Locking drops the selection; a locked layer read from a file may keep one.
  const std::vector<PKGuide> selected = locked->GetGuides();
  locked->SetLocked(1);
  locked->SetGuides(selected);
  alerts.answers = {IDYES};
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(alerts.shown.size(), 1u);  // the page's refusal, no question
  EXPECT_EQ(Positions(free), "10 ");
  EXPECT_EQ(Positions(locked), "10 20 ");
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), 0);
}

}  // namespace
