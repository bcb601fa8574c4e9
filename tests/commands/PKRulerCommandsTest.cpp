// The ruler menu's clipboard and creation commands, run through the command
// administration on a shown page: what cut and copy put into the ruler
// clipboard and in which order, where a paste goes and what it refuses, each
// change one undo step, the steps recorded, and the new special rulers.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "RecordingPalette.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandTable.h"
#include "PKPageServices.h"
#include "PKRulerClipboard.h"
#include "PKServices.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Runs the ruler commands by number, as a menu would, and judges them by three things: the rulers
// left in each layer, the contents of the ruler clipboard, and the number of undo steps. Rulers
// are told apart by the x of their first point, so each test gives its rulers distinct starts. The
// helpers build layers and rulers directly, outside the undo history, so steps counted later come
// from the commands. The clipboard is a single instance shared by the whole process, so the
// fixture empties it before and after each test.
class RulerCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    PKRulerClipboard::Instance().Clear();
    page.Show();
    // Commands are executed by number, so they have to be registered before the first Run; the
    // assertion stops the test if that fails.
    ASSERT_EQ(admin.RegisterAll(), 1);
  }
  void TearDown() override { PKRulerClipboard::Instance().Clear(); }

  // The cast is unchecked: type must be one whose layer class is PKRulerLayer, as with plain
  // rulers and frame lines. Only the plain ruler layer is initialized with a name.
  PKRulerLayer* AddRulerLayer(uint32_t type = kLayerRuler) {
    auto* layer = static_cast<PKRulerLayer*>(CreateLayer(type, -1, page.doc->GetPageInfo()));
    if (type == kLayerRuler) layer->Initialize("rulers");
    page.doc->InsertLayer(layer, -1, 0);
    page.view.SyncLayerArray();
    return layer;
  }
  // A drawing layer with its attached ruler layer one level below it.
  PKLayer* AddHolder(PKRulerLayer** attached) {
    PKLayer* holder = page.doc->AddLayer(0, 0, 2, 600.0, "drawing", kLayerRasterV3, 1);
    page.doc->InsertLayer(holder, -1, 0);
    auto* ruler = static_cast<PKRulerLayer*>(holder->CreateAttachedRuler(kLayerRuler));
    // Inserting at the holder's own index pushes the holder up by one: a holder at index 3 moves
    // to 4 and its ruler layer takes 3.
    page.doc->InsertLayer(ruler, page.doc->GetActiveLayerArray()->IndexOf(holder), 0);
    page.view.SyncLayerArray();
    *attached = ruler;
    return holder;
  }
  // A two-point ruler starting at x; closed rulers get a third point.
  static PKRulerObject* AddRuler(PKRulerLayer* layer, double x, bool selected, bool closed = false) {
    // With x = 100 the points are (100, 0) and (200, 0); a closed ruler adds (200, 100) and
    // becomes a triangle.
    std::vector<KxPointD> points{{x, 0}, {x + 100, 0}};
    if (closed) points.push_back({x + 100, 100});
    PKRulerObject* ruler = layer->AddRulerFromPoints(points.data(), int(points.size()), closed ? 1 : 0, KxLength(),
                                                     kRulerStraight);
    if (selected) PKRulerLayer::SetObjectSelected(ruler, 1);
    return ruler;
  }
  void MakeCurrent(PKLayer* layer) {
    // Changes the array first and then syncs the view, so that the view follows the new current
    // layer before a command runs.
    page.doc->GetActiveLayerArray()->SetCurrentLayerByPointer(layer, 1, 0);
    page.view.SyncLayerArray();
  }
  // The context is filled anew from the host for each run, so the command works on the state at
  // that moment. The result is 1 when the command did its work and 0 when it refused.
  int Run(int number) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, number);
  }
  int Steps() { return page.doc->GetUndoManager()->GetUndoCount(); }
  // The first x of each ruler, in order.
  static std::vector<double> Starts(const PKRulerLayer* layer) {
    std::vector<double> out;
    for (int i = 0; i < layer->GetObjectCount(); ++i) out.push_back(layer->GetObjectAt(i)->GetVertex(0).x);
    return out;
  }
  static std::vector<double> ClipboardStarts() {
    std::vector<double> out;
    for (int i = 0; i < PKRulerClipboard::Instance().GetItemCount(); ++i)
      out.push_back(PKRulerClipboard::Instance().GetItem(i)->GetVertex(0).x);
    return out;
  }

  TestHost host;
  CommandPage page;
  PKCommandAdministration admin;
};

}  // namespace

TEST_F(RulerCommandTest, CutTakesTheSelectedRulersLastFirstAsOneUndoStep) {
  PKRulerLayer* lower = AddRulerLayer();
  PKRulerLayer* upper = AddRulerLayer();
  // Cut tests no lock: the rulers of a locked layer go too.
  lower->SetLocked(1);
  AddRuler(lower, 100, true);
  AddRuler(lower, 200, false);
  AddRuler(lower, 300, true);
  AddRuler(upper, 400, true);
  // Only the upper layer is current, yet the lower one's selected rulers are cut as well: the cut
  // goes by selection across layers.
  MakeCurrent(upper);

  ASSERT_EQ(Run(kNumRulerCut), 1);
  // Layers are taken from the bottom up, but the rulers inside each from last to first: 300 and
  // 100 from the lower layer, then 400 from the upper.
  EXPECT_EQ(ClipboardStarts(), (std::vector<double>{300, 100, 400}));
  EXPECT_EQ(Starts(lower), std::vector<double>{200});
  EXPECT_TRUE(Starts(upper).empty());
  EXPECT_EQ(Steps(), 1);

  ASSERT_EQ(page.doc->Undo(), 1);
  // Undo puts the rulers back at their old places among the others, not in the reversed order of
  // the clipboard.
  EXPECT_EQ(Starts(lower), (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(Starts(upper), std::vector<double>{400});
  EXPECT_EQ(ClipboardStarts(), (std::vector<double>{300, 100, 400}));  // undo leaves the clipboard alone
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Starts(lower), std::vector<double>{200});

  // Nothing selected: nothing cut, no step, and the clipboard emptied.
  EXPECT_EQ(Run(kNumRulerCut), 0);
  EXPECT_EQ(PKRulerClipboard::Instance().GetItemCount(), 0);
  // Still the one step of the first cut, which the redo brought back.
  EXPECT_EQ(Steps(), 1);
}

// The rulers are drawn in the views' overlay: a cut and a paste lay it out
// again, or the cut ruler would still show and the pasted one not yet.
TEST_F(RulerCommandTest, CutAndPasteLayTheViewsOutAgain) {
  // Stands in for the page services and keeps, for each update, whether it asked for a repaint and
  // for a new layout.
  struct Updates : PKPageServices {
    void UpdatePageViews(PKPageDocument*, PageViewUpdate update) override {
      calls.push_back({Has(update, PageViewUpdate::Invalidate) ? 1 : 0, Has(update, PageViewUpdate::Relayout) ? 1 : 0});
    }
    std::vector<std::pair<int, int>> calls;
  } updates;
  // updates is declared before scope and so is destroyed after it; the services never point at a
  // dead object while the scope lasts.
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.pageServices = &updates; }));
  PKRulerLayer* layer = AddRulerLayer();
  AddRuler(layer, 100, true);
  MakeCurrent(layer);
  // The order matters: the cut fills the clipboard that the paste then needs.
  for (int32_t command : {kNumRulerCut, kNumRulerPaste}) {
    // Forgets the updates of the setup and of the previous command, so each command has to ask for
    // its own.
    updates.calls.clear();
    ASSERT_EQ(Run(command), 1) << command;
    ASSERT_FALSE(updates.calls.empty()) << command;
    EXPECT_EQ(updates.calls.back(), std::make_pair(1, 1)) << command;
  }
}

// Copy, unlike cut, changes no document and so adds no undo step; each paste adds one of its own.
TEST_F(RulerCommandTest, CopyThenPasteAddsCopiesEachTimeAndTheClipboardKeepsThem) {
  PKRulerLayer* source = AddRulerLayer();
  AddRuler(source, 100, true);
  AddRuler(source, 200, true);
  PKRulerLayer* target = AddRulerLayer();
  MakeCurrent(source);
  ASSERT_EQ(Run(kNumRulerCopy), 1);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(ClipboardStarts(), (std::vector<double>{200, 100}));

  MakeCurrent(target);
  ASSERT_EQ(Run(kNumRulerPaste), 1);
  ASSERT_EQ(Run(kNumRulerPaste), 1);
  // A paste appends in clipboard order. As copying reversed the rulers, they arrive as 200, 100,
  // and the second paste follows the first.
  EXPECT_EQ(Starts(target), (std::vector<double>{200, 100, 200, 100}));
  EXPECT_EQ(PKRulerClipboard::Instance().GetItemCount(), 2);
  // The layer gets an object of its own, so editing or deleting the pasted ruler leaves the
  // clipboard's one alone.
  EXPECT_NE(target->GetObjectAt(0), PKRulerClipboard::Instance().GetItem(0));
  EXPECT_EQ(Steps(), 2);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Starts(target), (std::vector<double>{200, 100}));
  EXPECT_EQ(Starts(source), (std::vector<double>{100, 200}));
}

TEST_F(RulerCommandTest, CopyWithNothingSelectedEmptiesTheClipboardAndIsRecorded) {
  RecordingPalette recording{host, "rulerclip", "rulers"};
  PKRulerLayer* layer = AddRulerLayer();
  PKRulerObject* ruler = AddRuler(layer, 100, true);
  MakeCurrent(layer);
  recording.Record(1);
  ASSERT_EQ(Run(kNumRulerCopy), 1);
  ASSERT_EQ(PKRulerClipboard::Instance().GetItemCount(), 1);
  PKRulerLayer::SetObjectSelected(ruler, 0);
  // A copy with nothing selected still counts as done and returns 1, where a cut returns 0. It
  // therefore gets recorded, and replaying it empties the clipboard too.
  ASSERT_EQ(Run(kNumRulerCopy), 1);
  EXPECT_EQ(PKRulerClipboard::Instance().GetItemCount(), 0);
  EXPECT_EQ(Run(kNumRulerPaste), 0);
  recording.Record(0);
  PKAction* action = recording.Action();
  // Two copies and no paste: the paste refused on the empty clipboard leaves no entry in the
  // action.
  ASSERT_EQ(action->GetCount(), 2);
  EXPECT_EQ(action->GetItem(0)->command->GetNumber(), kNumRulerCopy);
  EXPECT_EQ(action->GetItem(1)->command->GetNumber(), kNumRulerCopy);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(RulerCommandTest, PasteGoesOnlyWhereItMayAndFrameLinesTakeClosedRulers) {
  // result is both the value the paste returns and the number of undo steps it adds; added is the
  // number of rulers that arrive. They differ for the plain ruler layer: two rulers arrive in one
  // step.
  struct Case {
    const char* what;
    bool openInClipboard, closedInClipboard;
    int result;
    int added;
  } cases[] = {
      {"ruler layer", true, true, 1, 2},       {"frame lines, mixed", true, true, 1, 1},
      {"frame lines, open", true, false, 0, 0}, {"hidden ruler layer", true, false, 0, 0},
      {"locked ruler layer", true, false, 0, 0}, {"drawing layer", true, false, 1, 1},
      {"drawing layer, hidden rulers", true, false, 0, 0},
  };
  PKRulerLayer* source = AddRulerLayer();
  PKRulerObject* open = AddRuler(source, 100, false);
  PKRulerObject* closed = AddRuler(source, 500, false, true);
  for (const Case& c : cases) {
    // The text is more than a label: the words drawing, frame, hidden and locked in it choose the
    // layers set up below, so rewording a case changes what it tests.
    const std::string what = c.what;
    PKRulerLayer::SetObjectSelected(open, c.openInClipboard);
    PKRulerLayer::SetObjectSelected(closed, c.closedInClipboard);
    MakeCurrent(source);
    ASSERT_EQ(Run(kNumRulerCopy), 1) << what;
    PKRulerLayer* target = nullptr;
    PKLayer* current = nullptr;
    if (what.rfind("drawing", 0) == 0) {
      current = AddHolder(&target);
      // The drawing layer itself stays visible and current; only its attached ruler layer, where
      // the paste would go, is hidden.
      target->SetVisible(what.find("hidden") == std::string::npos);
    } else {
      target = AddRulerLayer(what.rfind("frame", 0) == 0 ? kLayerFrameLine : kLayerRuler);
      current = target;
      if (what.find("hidden") != std::string::npos) target->SetVisible(0);
      if (what.find("locked") != std::string::npos) target->SetLocked(1);
    }
    MakeCurrent(current);
    // All cases share one page and its undo history, so steps are compared with the count just
    // before the paste.
    const int steps = Steps();
    EXPECT_EQ(Run(kNumRulerPaste), c.result) << what;
    // Frame lines take only closed rulers: from a clipboard with one open and one closed ruler a
    // single one arrives, and from an open one alone none does, which makes the paste fail.
    EXPECT_EQ(target->GetObjectCount(), c.added) << what;
    EXPECT_EQ(Steps(), steps + c.result) << what;
    // Pasted rulers stay selected; out of sight they are not copied again.
    target->SetVisible(0);
  }
}

// Tries each kind on a plain ruler layer and on a drawing layer, whose new ruler goes into the
// attached ruler layer.
TEST_F(RulerCommandTest, NewSpecialRulersGoIntoTheCurrentRulersSelectedAsOneStep) {
  struct Case {
    int command;
    uint32_t kind;
  } cases[] = {{kNumRulerCreateVanish, kRulerVanishV3},
               {kNumRulerCreateConcentrate, kRulerConcentrateV3},
               {kNumRulerCreateParallel, kRulerParallelV3}};
  PKRulerLayer* attached = nullptr;
  PKLayer* holder = AddHolder(&attached);
  PKRulerLayer* plain = AddRulerLayer();
  AddRuler(plain, 100, true);
  for (const Case& c : cases) {
    // The cast gives both list elements the same pointer type, without which the list would not
    // compile.
    for (PKLayer* current : {static_cast<PKLayer*>(plain), holder}) {
      PKRulerLayer* target = current == holder ? attached : plain;
      MakeCurrent(current);
      const int count = target->GetObjectCount(), steps = Steps();
      ASSERT_EQ(Run(c.command), 1) << c.command;
      ASSERT_EQ(target->GetObjectCount(), count + 1);
      // New rulers are appended, so the one just made sits at the old count.
      const PKRulerObject* made = target->GetObjectAt(count);
      EXPECT_EQ(made->GetKind(), c.kind);
      EXPECT_EQ(made->IsSelected(), 1) << c.command;
      // The plain layer began with a selected ruler, and later rounds add more; a count of 1 shows
      // that creating a ruler deselects the others in its layer.
      EXPECT_EQ(target->CountSelectedObjects(), 1) << c.command;
      EXPECT_EQ(Steps(), steps + 1);
      ASSERT_EQ(page.doc->Undo(), 1);
      EXPECT_EQ(target->GetObjectCount(), count);
      // The redo keeps the ruler, so the next round on this layer starts with one more; that is
      // why count is read afresh each time.
      ASSERT_EQ(page.doc->Redo(), 1);
    }
  }
  // No target: a hidden attached ruler layer.
  attached->SetVisible(0);
  MakeCurrent(holder);
  EXPECT_EQ(Run(kNumRulerCreateVanish), 0);
}
