// The ruler menu's edit commands run through the command factory on a shown
// page: deleting and inserting points, straightening sides and handing
// selected sides to the aligning dialog; each run is one undo step over every
// editable ruler layer of the current layer, and a run that changed the page
// records itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "PKActionItem.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRuler.h"
#include "PKPageServices.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

using Points = std::vector<KxPointD>;

// The aligning dialogs as the page sees them: what they were given and their answer.
class AlignDialogs : public PKPageServices {
public:
  // Each call adds one entry to `kinds` but overwrites the other members, so after two runs
  // `kinds` tells of both and the rest only of the last.
  int RunRulerAlignDialog(int parallel, const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
                          const KxTArray<int>& indices, PKPageEditViewBase* view) override {
    kinds.push_back(parallel);
    // Of the layer and object arrays only the counts are kept, so no element pointers are held
    // after the call.
    layerCount = layers.GetCount();
    this->indices.assign(indices.begin(), indices.end());
    sideObjects = objects.GetCount();
    this->view = view;
    return answer;
  }
  std::vector<int> kinds;
  int layerCount = 0;
  int sideObjects = 0;
  std::vector<int> indices;
  PKPageEditViewBase* view = nullptr;
  int answer = 1;
};

// gtest builds a fresh fixture for each test, so the undo list and the alerts start anew. Members
// are destroyed in reverse order: the page goes before the host it was built after.
class RulerEditCommandsTest : public ::testing::Test {
protected:
  void SetUp() override { page.Show(); }

  // Puts the layer straight into the layer array, which adds no undo step; the tests count steps
  // from zero after calling this. The view has to be synced by hand afterwards.
  PKRulerLayer* AddRulerLayer(const char* name) {
    auto* layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page.doc->GetPageInfo()));
    layer->Initialize(name);
    page.doc->GetActiveLayerArray()->InsertLayer(layer, 1, -1);
    page.view.SyncLayerArray();
    return layer;
  }
  static PKRulerObject* AddRuler(PKRulerLayer* layer, const Points& points, const std::vector<int>& vertices = {},
                                 const std::vector<int>& sides = {}) {
    PKRulerObject* object = CreateRulerObject(kRulerStraight);
    for (const KxPointD& p : points) object->AddVertex(p);
    // The pointer that `AddObject` returns replaces the local one, and the selection calls and the
    // caller use that one.
    object = layer->AddObject(object);
    for (int v : vertices) layer->GetRuler()->GetDataBase()->SelectVertex(object, v, 1);
    for (int s : sides) layer->GetRuler()->GetDataBase()->SelectSegment(object, s, 1);
    return object;
  }
  // Looks the ruler up by index on each call and copies its points, so a check after an undo or
  // redo does not rely on an object pointer taken earlier.
  static Points Vertices(const PKRulerLayer* layer, int index = 0) {
    Points out;
    const PKRulerObject* object = layer->GetObjectAt(index);
    for (int i = 0; i < object->GetVertexCount(); ++i) out.push_back(object->GetVertex(i));
    return out;
  }
  // Goes the way of a menu pick: the factory makes the command from its number, the host fills the
  // context with the top document window, and the command's own answer is returned.
  int Run(int32_t number) {
    std::unique_ptr<PKCommandBase> command(CreateCommand(number));
    EXPECT_EQ(command->GetNumber(), number);
    EXPECT_EQ(command->GetCategory(), PKCommandBase::kCategoryRuler);
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }
  PKUndoManager* Undo() { return page.doc->GetUndoManager(); }
  // Null stands for an empty undo list as well as for an item that is not a group, so tests assert
  // on it before reading children.
  const PKDoItemMulti* LastGroup() {
    return Undo()->GetUndoCount() ? dynamic_cast<const PKDoItemMulti*>(Undo()->GetUndoItem(0)) : nullptr;
  }

  TestHost host;
  AlertLog alerts;
  CommandPage page;
};

}  // namespace

TEST_F(RulerEditCommandsTest, DeletesPointsOnEveryLayerAsOneStepAndTellsOfThoseThatStay) {
  PKRulerLayer* a = AddRulerLayer("a");
  AddRuler(a, {{0, 0}, {100, 0}, {200, 0}}, {1});
  PKRulerLayer* b = AddRulerLayer("b");
  AddRuler(b, {{0, 50}, {100, 50}, {200, 50}}, {0, 2});  // only one would remain
  // Called with 1 this only asks whether the command is available: the single undo step counted
  // after the run shows that the query adds none.
  ASSERT_EQ(page.doc->RulerDeletePoint(1), 1);

  RecordingPalette recording{host, "rulers", "steps"};
  recording.Record(1);
  // One ruler that loses a point is enough for the answer 1, even though the ruler on b is
  // refused.
  EXPECT_EQ(Run(kNumRulerDeleteRulerPoint), 1);
  recording.Record(0);
  EXPECT_EQ(Vertices(a), (Points{{0, 0}, {200, 0}}));
  EXPECT_EQ(Vertices(b), (Points{{0, 50}, {100, 50}, {200, 50}}));
  EXPECT_EQ(alerts.shown.size(), 1u);
  ASSERT_EQ(Undo()->GetUndoCount(), 1);
  const PKDoItemMulti* group = LastGroup();
  ASSERT_NE(group, nullptr);
  // Both layers took part, so there are two children, although the points of b did not change.
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(pkAnsiToUtf8(group->GetName().GetStr()), "删除选择中尺子的关键点");
  ASSERT_EQ(recording.Action()->GetCount(), 1);
  EXPECT_EQ(recording.Action()->GetItem(0)->GetCommand()->GetNumber(), kNumRulerDeleteRulerPoint);

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Vertices(a), (Points{{0, 0}, {100, 0}, {200, 0}}));
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Vertices(a), (Points{{0, 0}, {200, 0}}));
}

TEST_F(RulerEditCommandsTest, PointsThatCannotGoOrLieOnALockedLayerAreToldAndNothingIsRecorded) {
  PKRulerLayer* a = AddRulerLayer("a");
  // Taking two of three points would leave one, so this ruler is refused whole; point 1 alone
  // could have gone.
  AddRuler(a, {{0, 0}, {100, 0}, {200, 0}}, {0, 1});
  PKRulerLayer* locked = AddRulerLayer("locked");
  AddRuler(locked, {{0, 50}, {100, 50}, {200, 50}}, {1});
  locked->SetLocked(1);
  // The menu entry does not look at the lock.
  EXPECT_EQ(page.doc->RulerDeletePoint(1), 1);
  RecordingPalette recording{host, "rulers", "steps"};
  recording.Record(1);
  EXPECT_EQ(Run(kNumRulerDeleteRulerPoint), 0);
  recording.Record(0);
  // One alert serves the whole run, not one for each layer that kept its points.
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(Vertices(a).size(), 3u);
  EXPECT_EQ(Vertices(locked).size(), 3u);
  EXPECT_EQ(Undo()->GetUndoCount(), 0);
  EXPECT_EQ(recording.Action()->GetCount(), 0);

  // Nothing selected: the entry is off and running shows nothing.
  a->GetRuler()->GetDataBase()->SelectVertex(a->GetObjectAt(0), 0, 0);
  a->GetRuler()->GetDataBase()->SelectVertex(a->GetObjectAt(0), 1, 0);
  locked->GetRuler()->GetDataBase()->SelectVertex(locked->GetObjectAt(0), 1, 0);
  EXPECT_EQ(page.doc->RulerDeletePoint(1), 0);
  EXPECT_EQ(Run(kNumRulerDeleteRulerPoint), 0);
  // The log adds up over the test, so a count still at 1 means the second run showed nothing new.
  EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(RulerEditCommandsTest, InsertsAndStraightensTheSelectedSidesOfEditableLayers) {
  // Side 0 runs from (0, 0) to (100, 20). Inserting adds its midpoint (50, 10); vertical moves
  // both ends to the mean x, 50; horizontal moves both to the mean y, 10. The point (200, 20) is
  // not on that side and stays put, so the neighbouring side may change its slope.
  struct Case {
    const char* what;
    int32_t number;
    Points edited;
  } cases[] = {
      {"insert point", kNumRulerInsertRulerPoint, {{0, 0}, {50, 10}, {100, 20}, {200, 20}}},
      {"vertical", kNumRulerAlignVert, {{50, 0}, {50, 20}, {200, 20}}},
      {"horizontal", kNumRulerAlignHorz, {{0, 10}, {100, 10}, {200, 20}}},
  };
  for (const Case& c : cases) {
    PKRulerLayer* layer = AddRulerLayer(c.what);
    AddRuler(layer, {{0, 0}, {100, 20}, {200, 20}}, {}, {0});
    PKRulerLayer* locked = AddRulerLayer("locked");
    AddRuler(locked, {{0, 0}, {100, 20}}, {}, {0});
    locked->SetLocked(1);
    const int steps = Undo()->GetUndoCount();
    EXPECT_EQ(Run(c.number), 1) << c.what;
    EXPECT_EQ(Vertices(layer), c.edited) << c.what;
    EXPECT_EQ(Vertices(locked), (Points{{0, 0}, {100, 20}})) << c.what;
    ASSERT_EQ(Undo()->GetUndoCount(), steps + 1) << c.what;
    ASSERT_NE(LastGroup(), nullptr) << c.what;
    // The locked layer adds no child to the group, though it has a selected side of its own.
    EXPECT_EQ(LastGroup()->GetChildCount(), 1) << c.what;
    ASSERT_EQ(page.doc->Undo(), 1) << c.what;
    EXPECT_EQ(Vertices(layer), (Points{{0, 0}, {100, 20}, {200, 20}})) << c.what;
    // Only the locked layer holds a selected side: the entries are off.
    layer->GetRuler()->GetDataBase()->SelectSegment(layer->GetObjectAt(0), 0, 0);
    EXPECT_EQ(Run(c.number), 0) << c.what;
    // The undo above brought the count back to `steps`, so equality here shows that the refused
    // run added nothing.
    EXPECT_EQ(Undo()->GetUndoCount(), steps) << c.what;
    // Layers left behind would take part in the next case's run and could upset its count of
    // children.
    for (PKLayer* l : {static_cast<PKLayer*>(layer), static_cast<PKLayer*>(locked)}) page.doc->RemoveLayer(l, 1);
    page.view.SyncLayerArray();
  }
}

TEST_F(RulerEditCommandsTest, StraighteningWhereNothingChangesStillAddsTheEmptyStep) {
  PKRulerLayer* locked = AddRulerLayer("locked");
  PKRulerObject* parallel = locked->AddRulerObject(kRulerParallelV3);
  locked->SetLocked(1);  // locking clears a layer's ruler selection: select after it
  PKRulerLayer::SetObjectSelected(parallel, 1);
  PKRulerLayer* plain = AddRulerLayer("plain");
  AddRuler(plain, {{0, 0}, {100, 20}});
  ASSERT_EQ(page.doc->RulerVertical(1), 1);  // the selected parallel ruler enables it
  EXPECT_EQ(Run(kNumRulerAlignVert), 1);
  ASSERT_EQ(Undo()->GetUndoCount(), 1);
  // A group without children must be told from no group at all, hence the null check before the
  // count.
  ASSERT_NE(LastGroup(), nullptr);
  EXPECT_EQ(LastGroup()->GetChildCount(), 0);
  EXPECT_EQ(Vertices(plain), (Points{{0, 0}, {100, 20}}));
}

TEST_F(RulerEditCommandsTest, AligningHandsTwoOrMoreSelectedSidesToTheDialog) {
  AlignDialogs dialogs;
  // Declared after `dialogs`, the scope is destroyed first, so it ends while the object it points
  // to still exists.
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.pageServices = &dialogs; }));
  PKRulerLayer* a = AddRulerLayer("a");
  PKRulerObject* first = AddRuler(a, {{0, 0}, {100, 20}, {200, 20}}, {}, {1});
  for (int32_t number : {kNumRulerAlignSide, kNumRulerAlignParallel})
    EXPECT_EQ(Run(number), 0);  // one side is not enough
  EXPECT_EQ(page.doc->RulerAlignEdge(1), 0);
  // A cancelled dialog also makes the run answer 0; the empty list proves that it was never
  // opened.
  EXPECT_TRUE(dialogs.kinds.empty());

  PKRulerLayer* b = AddRulerLayer("b");
  AddRuler(b, {{0, 50}, {100, 70}}, {}, {0});
  // Adds to the selection and keeps side 1, so three sides are now selected: two on the ruler in a
  // and one in b.
  a->GetRuler()->GetDataBase()->SelectSegment(first, 0, 1);
  EXPECT_EQ(page.doc->RulerAlignEdge(1), 1);
  EXPECT_EQ(page.doc->RulerAlignParallel(1), 1);
  RecordingPalette recording{host, "rulers", "steps"};
  recording.Record(1);
  EXPECT_EQ(Run(kNumRulerAlignSide), 1);
  dialogs.answer = 0;  // cancelled
  EXPECT_EQ(Run(kNumRulerAlignParallel), 0);
  recording.Record(0);
  EXPECT_EQ(dialogs.kinds, (std::vector<int>{0, 1}));
  EXPECT_EQ(dialogs.layerCount, 2);
  // Three entries for two rulers: an object is listed once for each of its selected sides.
  EXPECT_EQ(dialogs.sideObjects, 3);
  EXPECT_EQ(dialogs.view, &page.view);
  // The dialog's answer becomes the command's, so the accepted run is recorded and the cancelled
  // one is not.
  ASSERT_EQ(recording.Action()->GetCount(), 1);
  EXPECT_EQ(recording.Action()->GetItem(0)->GetCommand()->GetNumber(), kNumRulerAlignSide);
}
