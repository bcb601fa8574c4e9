// The action-only steps that walk the current layer up and down the page's
// layer list and move it among the layers of its kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "PKCommandContext.h"
#include "PKCommandExtraLayerOrder.h"
#include "PKCommandExtraLayerSelect.h"
#include "PKCommandFactory.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKUndoManager.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

class ExtraCommandsTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }
  PKLayer* Add(uint32_t type, const char* name, int depth) {
    PKLayer* layer = CreateLayer(type, -1, page.doc->GetPageInfo());
    layer->SetName(name);
    layer->SetFolderDepth(depth);
    page.doc->GetActiveLayerArray()->InsertLayer(layer, 1, -1);
    return layer;
  }
  void MakeCurrent(PKLayer* layer) {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    layer->SetSelected(1);
    list->SetCurrentLayerByPointer(layer, 1, 0);
    page.view.SyncLayerArray();
  }
  int Run(int number) {
    std::unique_ptr<PKCommandBase> command(CreateCommand(number));
    EXPECT_EQ(command->GetKind(), PKCommandBase::kKindExtra);
    EXPECT_EQ(command->IsEnabled(), 1);
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }
  std::string Names() {
    std::string out;
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i)
      if (list->GetLayer(i)->GetName() != "DummyLayer") out += list->GetLayer(i)->GetName().GetStr() + std::string(" ");
    return out;
  }

  TestHost host;
  AlertLog alerts;
  CommandPage page;
};

TEST_F(ExtraCommandsTest, LayerSelectionWrapsAndPassesOverHeldRulers) {
  PKLayer* a = Add(kLayerRasterV3, "a", 0);
  PKLayer* b = Add(kLayerRasterV3, "b", 0);
  PKLayer* ruler = b->CreateAttachedRuler(kLayerRuler);
  ASSERT_NE(ruler, nullptr);
  ruler->SetFolderDepth(1);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  list->InsertLayer(ruler, 1, list->IndexOf(b));  // a holder's rulers lie below it
  ASSERT_EQ(Names(), "a " + std::string(ruler->GetName().GetStr()) + " b ");
  struct Row {
    PKLayer* from;
    int upward;
    PKLayer* to;
  };
  const Row rows[] = {
      {b, 1, list->GetLayer(list->First())},  // above the top: the lowest real entry
      {a, 1, b},                              // over b's ruler
      {b, 0, a},                              // down over b's own ruler
      {list->GetLayer(list->First()), 0, b},  // below the lowest: the top
  };
  for (const Row& row : rows) {
    MakeCurrent(row.from);
    EXPECT_EQ(PKCommandExtraLayerSelect::FindTarget(*list, row.upward), list->IndexOf(row.to))
        << row.from->GetName().GetStr() << " " << row.upward;
  }
  MakeCurrent(a);
  a->SetSelected(0);
  EXPECT_EQ(PKCommandExtraLayerSelect::FindTarget(*list, 1), -1);

  // The step makes the layer current and selected in the page.
  MakeCurrent(a);
  ASSERT_EQ(Run(1104), 1);
  EXPECT_EQ(page.doc->GetCurrentLayer(), b);
  EXPECT_EQ(b->IsSelected(), 1);
  EXPECT_EQ(a->IsSelected(), 0);
  ASSERT_EQ(Run(1102), 1);
  EXPECT_EQ(page.doc->GetCurrentLayer(), a);
}

TEST_F(ExtraCommandsTest, OrderTargetsTreatAFolderAndItsMembersAsOnePlace) {
  // Bottom first: x, a member m of folder F (members lie below their
  // folder), F, y.
  PKLayer* x = Add(kLayerRasterV3, "x", 0);
  PKLayer* m = Add(kLayerRasterV3, "m", 1);
  PKLayer* f = Add(kLayerFolder, "F", 0);
  PKLayer* y = Add(kLayerRasterV3, "y", 0);
  ASSERT_TRUE(f->CanHoldMembers());
  const std::vector<PKLayer*> layers{x, m, f, y};
  using M = PKCommandExtraLayerOrder;
  struct Row {
    int j;
    M::Move move;
    int target;
  };
  const Row rows[] = {
      {0, M::kSwapUp, 2},     // above the whole folder
      {1, M::kSwapUp, -1},    // the topmost member stays in its folder
      {3, M::kSwapUp, -1},    // the top
      {1, M::kSwapDown, -1},  // the bottom member stays in its folder
      {2, M::kSwapDown, 0},   // the folder passes below x with its members
      {3, M::kSwapDown, 1},   // below the folder's members
      {0, M::kSwapDown, -1},  // the bottom
      {0, M::kToTop, 3},      {3, M::kToTop, -1}, {3, M::kToBottom, 0}, {0, M::kToBottom, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(M::FindTarget(layers, row.j, row.move), row.target) << row.j << " " << row.move;
  // Plain layers side by side swap with their neighbour.
  const std::vector<PKLayer*> plain{x, y};
  EXPECT_EQ(M::FindTarget(plain, 1, M::kSwapDown), 0);
  EXPECT_EQ(M::FindTarget(plain, 0, M::kSwapUp), 1);
  // Layers that hold no members swap with the one below; the bottom member of
  // a folder stays.
  PKLayer* t = Add(kLayerText, "t", 0);
  PKLayer* u = Add(kLayerText, "u", 1);
  PKLayer* w = Add(kLayerText, "w", 1);
  PKLayer* g = Add(kLayerFolder, "G", 0);
  PKLayer* v = Add(kLayerText, "v", 0);
  const std::vector<PKLayer*> text{t, u, w, g, v};
  EXPECT_EQ(M::FindTarget(text, 2, M::kSwapDown), 1);
  EXPECT_EQ(M::FindTarget(text, 1, M::kSwapDown), -1);
  EXPECT_EQ(M::FindTarget(text, 4, M::kSwapDown), 1);  // below the folder's members
  EXPECT_EQ(M::FindTarget(std::vector<PKLayer*>{t, v}, 1, M::kSwapDown), 0);
}

TEST_F(ExtraCommandsTest, MovingToTheTopIsOneOrderStepAndCropMarksStay) {
  PKLayer* a = Add(kLayerRasterV3, "a", 0);
  Add(kLayerRasterV3, "b", 0);
  Add(kLayerRasterV3, "c", 0);
  MakeCurrent(a);
  const std::string before = Names();
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  ASSERT_EQ(Run(1107), 1);
  EXPECT_EQ(Names(), "b c a ");
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Names(), before);

  PKLayer* marks = Add(kLayerTombow, "marks", 0);
  MakeCurrent(marks);
  const std::string withMarks = Names();
  EXPECT_EQ(Run(1108), 1);
  EXPECT_EQ(Names(), withMarks);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps);
}

// A story window on top: the story it shows and the entries it was asked to show.
class StoryOnTop : public TestHost {
public:
  int GetTopDocWindow(PKCommandContext& context) override {
    context.document = &story;
    context.window = PKDocWindowHandle::Of(&story);
    return kStoryWindow;
  }
  void ShowStoryEntry(PKDocWindowHandle window, int entry) override { shown.push_back(entry); }
  PKStoryDocument story;
  std::vector<int> shown;
};

TEST(NextPageStep, TheSelectionMovesToTheNextEntryAndWrapsRound) {
  StoryOnTop host;
  // Two pages, an extra page between them, and a third page.
  host.story.InsertEntry(0, new PKStoryLayer(KxFilePath(), 0));
  host.story.InsertEntry(1, new PKStoryLayer(KxFilePath(), 0));
  host.story.InsertEntry(2, new PKStoryLayer());
  host.story.InsertEntry(3, new PKStoryLayer(KxFilePath(), 0));
  const auto selected = [&] {
    std::string marks;
    for (int i = 0; i < host.story.GetEntryCount(); ++i) marks += host.story.GetEntry(i)->IsSelected() ? '1' : '0';
    return marks;
  };
  const auto select = [&](const std::string& marks) {
    for (int i = 0; i < host.story.GetEntryCount(); ++i) host.story.GetEntry(i)->SetSelected(marks[size_t(i)] == '1');
  };
  struct Row {
    const char* before;
    int enabled, answer;
    const char* after;
    int shown;
  };
  const Row rows[] = {
      {"1000", 1, 1, "0100", 1},
      {"0100", 1, 1, "0010", 2},   // extra pages are entries too
      {"0001", 1, 1, "1000", 0},   // from the last to the first
      {"1001", 0, 0, "1001", -1},  // two selected pages
      {"0000", 0, 0, "0000", -1},
  };
  for (const Row& row : rows) {
    select(row.before);
    host.shown.clear();
    std::unique_ptr<PKCommandBase> step(CreateCommand(1101));
    EXPECT_EQ(step->GetKind(), PKCommandBase::kKindExtra);
    EXPECT_EQ(step->IsEnabled(), row.enabled) << row.before;
    PKCommandContext context;
    host.GetTopDocWindow(context);
    EXPECT_EQ(step->Execute(&context), row.answer) << row.before;
    EXPECT_EQ(selected(), row.after) << row.before;
    EXPECT_EQ(host.shown, row.shown < 0 ? std::vector<int>{} : std::vector<int>{row.shown}) << row.before;
  }
}

}  // namespace
