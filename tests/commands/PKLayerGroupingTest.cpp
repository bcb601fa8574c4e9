// Grouping layers into compressed and panel groups and dissolving them again
// on real pages: the refusals, the dialog and its recorded step, undo and
// redo to the same layers and pixels, and steps played on a fresh page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "LayerDump.h"
#include "KxArchiveMem.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandDialogHost.h"
#include "PKCommandLayerGrouping.h"
#include "PKCommandSettingsDataLayerGrouping.h"
#include "PKGroupLayer.h"
#include "PKLayerUndoRecorders.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The group-layer dialog: what it was opened with, and a scripted answer.
class GroupDialogs : public PKCommandDialogHost, public ScriptedDialog<PKGroupLayerDialogValues> {
public:
  // The lambda copies only the six fields a user could fill in. compressedAllowed, panelAllowed
  // and preset are left as the command set them, so the tests read those from dialogs.opened.
  int RunGroupLayerDialog(PKGroupLayerDialogValues& values) override {
    return Answer(values, [](PKGroupLayerDialogValues& v, const PKGroupLayerDialogValues& r) {
      v.resolution = r.resolution;
      v.previewColor = r.previewColor;
      v.imageRange = r.imageRange;
      v.kind = r.kind;
      v.name = r.name;
      v.margin = r.margin;
    });
  }
};

// Taken by value, so a snapshot made before a command can be compared with the page after it,
// after Undo and after Redo.
std::vector<std::string> Layers(PKPageDocument* doc) { return PageLayers(doc); }

class GroupingTest : public CommandRunTest<GroupDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    // Defaults for the tests that only need some valid answer. With kind left alone, command 504
    // makes a compressed group; tests that want a panel set kind to 1.
    dialogs.result.name = "group";
    dialogs.result.resolution = 600;
  }
  // A 2-bit drawing layer on top with a black square at the page pixels.
  PKLayer* AddDrawing(CommandPage& on, const char* name, const KxRect& square) {
    PKLayer* layer = on.doc->AddLayer(0, 0, 2, 600.0, name, kLayerRasterV3, 1);
    // EXPECT rather than ASSERT, because the fatal gtest macros can only be used in functions
    // returning void and this one returns the layer.
    EXPECT_NE(layer, nullptr);
    on.doc->InsertLayer(layer, -1, 0);
    layer->GetImage()->RectFill(square, 0, 0xFF000000u);
    on.view.SyncLayerArray();
    return layer;
  }
  // Leaves exactly the given layers selected and makes the last one current. Callers list them
  // bottom up, so the topmost selected layer becomes the current one. An empty list clears the
  // selection but keeps the current layer as it was.
  void Select(const std::vector<PKLayer*>& layers) {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    for (PKLayer* l : layers) l->SetSelected(1);
    if (!layers.empty()) list->SetCurrentLayerByPointer(layers.back(), 1, 0);
  }
  // Layers a, b, c (bottom up) with squares apart from each other.
  void ThreeLayers() {
    // Each square is 40 by 40, so it holds 1600 black pixels, and together they span 100 to 540
    // both ways. Later pixel counts and content bounds rest on these numbers.
    a = AddDrawing(page, "a", KxRect(100, 100, 140, 140));
    b = AddDrawing(page, "b", KxRect(300, 300, 340, 340));
    c = AddDrawing(page, "c", KxRect(500, 500, 540, 540));
  }

  // Plain pointers that are not deleted here and stay null until a test fills them. Grouping, undo
  // and redo move the same layer objects about, which is why tests can go on comparing them by
  // address.
  PKLayer* a = nullptr;
  PKLayer* b = nullptr;
  PKLayer* c = nullptr;
};

TEST_F(GroupingTest, SelectionsThatCannotBeGroupedAreRefusedWithoutAStep) {
  ThreeLayers();
  // Sits directly above c, so selecting a, b and d leaves c as the hole in the run.
  PKLayer* d = AddDrawing(page, "d", KxRect(0, 0, 10, 10));
  PKLayer* ruler = a->CreateAttachedRuler(kLayerRuler);
  ASSERT_NE(ruler, nullptr);
  // One level deeper than a and directly after it in the list, so the ruler stands below a in the
  // folder structure.
  ruler->SetFolderDepth(a->GetFolderDepth() + 1);
  page.doc->GetActiveLayerArray()->InsertLayer(ruler, 1, page.doc->GetActiveLayerArray()->IndexOf(a) + 1);
  PKLayer* panel = CreateLayer(kLayerPanel, -1, page.doc->GetPageInfo());
  panel->SetName("panel");
  page.doc->InsertLayer(panel, -1, 0);
  page.view.SyncLayerArray();
  struct Row {
    std::vector<PKLayer*> selected;
    const char* message;
  };
  const Row rows[] = {
      {{a, b, d}, "不连续"},         // a gap (c) in the run
      {{}, "没选择图层"},            // nothing selected
      {{ruler}, "包含有群组图层"},   // rulers only
      {{d, panel}, "包含有群组图层"},  // a panel group among them
  };
  // Taken once all the special layers are in place. The same snapshot and step count serve every
  // refusal below, so a change made by any one of them shows up at the end.
  const auto before = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  for (const Row& row : rows) {
    Select(row.selected);
    // Alerts pile up over the rows, so each run is measured against the count just before it:
    // exactly one new message per refusal.
    const size_t shown = alerts.shown.size();
    EXPECT_EQ(Run(504), 0) << row.message;
    ASSERT_EQ(alerts.shown.size(), shown + 1) << row.message;
    EXPECT_NE(LastAlert().find(row.message), std::string::npos) << LastAlert();
  }
  // A locked layer in the run.
  Select({b, c});
  c->SetLocked(1);
  // The lock was set directly on the layer, so the flags derived from it are refreshed before the
  // command looks at them.
  page.doc->GetActiveLayerArray()->UpdateAllInheritedFlags();
  const size_t shown = alerts.shown.size();
  EXPECT_EQ(Run(504), 0);
  EXPECT_EQ(alerts.shown.size(), shown + 1);
  // Covers all five runs: each refusal comes before the dialog is opened.
  EXPECT_TRUE(dialogs.opened.empty());
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps);
  EXPECT_EQ(Layers(page.doc.get()), before);
}

TEST_F(GroupingTest, ACompressedGroupTakesTheRunInItsPlaceAndUndoesToTheSamePixels) {
  ThreeLayers();
  // A layer outside the selection, there to show that what lies above the run keeps its place.
  AddDrawing(page, "top", KxRect(700, 700, 720, 720));
  Select({a, b, c});
  // The index of the lowest member before grouping; the new group has to turn up at this same
  // index.
  const int at = page.doc->GetActiveLayerArray()->IndexOf(a);
  const auto before = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();

  ASSERT_EQ(Run(504), 1);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].compressedAllowed, 1);
  EXPECT_EQ(dialogs.opened[0].panelAllowed, 1);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  PKLayer* group = list->GetLayer(at);
  ASSERT_TRUE(group->IsGroupLayer());
  EXPECT_EQ(group->GetTypeCode(), static_cast<uint32_t>(kLayerGroup));
  EXPECT_EQ(page.doc->GetCurrentLayer(), group);
  EXPECT_EQ(group->GetChildArray()->GetCount(), 3);
  // The members are the original objects, still in bottom-up order, not copies.
  EXPECT_EQ(group->GetChildArray()->GetLayer(0), a);
  EXPECT_EQ(group->GetChildArray()->GetLayer(2), c);
  // The composite holds every member's square.
  const KxRect content = group->GetContentRect();
  // Bounds rather than equality: the content must reach at least from a's left edge at 100 to c's
  // right edge at 540, but may be larger.
  EXPECT_LE(content.left, 100);
  EXPECT_GE(content.right, 540);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  const auto grouped = Layers(page.doc.get());
  // The snapshot lists members inside a group too: the three layers are still counted and the
  // group adds one entry.
  ASSERT_EQ(grouped.size(), before.size() + 1);
  EXPECT_EQ(grouped.back(), before.back());  // the layer above stays above

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), grouped);

  // A compressed group can be grouped again with the layer above it.
  Select({group, list->GetLayer(list->IndexOf(group) + 1)});
  ASSERT_EQ(Run(504), 1);
  PKLayer* outer = page.doc->GetCurrentLayer();
  ASSERT_TRUE(outer->IsGroupLayer());
  // The group went through an undo and a redo before this, so the check also shows that redo put
  // the same object back.
  EXPECT_EQ(outer->GetChildArray()->GetLayer(0), group);
  // The two groupings are separate steps and come off in reverse order: the outer group first,
  // then the inner one.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), grouped);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
}

TEST_F(GroupingTest, OneLayerOffersOnlyThePanelKindAndAPanelCoversItsImagePlusTheMargin) {
  a = AddDrawing(page, "a", KxRect(100, 100, 140, 140));
  Select({a});
  dialogs.result.kind = 1;
  dialogs.result.imageRange = 1;
  dialogs.result.margin = 5;  // 118 pixels at 600 dpi
  ASSERT_EQ(Run(504), 1);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  // A single selected layer is not enough for a compressed group, yet the command still opens the
  // dialog because a panel remains possible.
  EXPECT_EQ(dialogs.opened[0].compressedAllowed, 0);
  EXPECT_EQ(dialogs.opened[0].panelAllowed, 1);
  auto* group = dynamic_cast<PKGroupLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetTypeCode(), static_cast<uint32_t>(kLayerPanel));
  const KxRect& r = group->GetPanelRect();
  // The margin is in millimetres: 5 / 25.4 * 600 is 118.1, taken as 118 pixels. The left edge
  // becomes -18 and the right edge 258, so the area may reach past the page and is not cut off at
  // its border.
  EXPECT_EQ(r.left, 100 - 118);
  EXPECT_EQ(r.top, 100 - 118);
  EXPECT_EQ(r.right, 140 + 118);
  EXPECT_EQ(r.bottom, 140 + 118);

  // The whole page when the image range is off.
  ASSERT_EQ(page.doc->Undo(), 1);
  Select({a});
  dialogs.result.imageRange = 0;
  ASSERT_EQ(Run(504), 1);
  group = dynamic_cast<PKGroupLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  // The margin is still 5 here but plays no part once the image range is off.
  EXPECT_EQ(group->GetPanelRect(), KxRect(0, 0, 1200, 1600));

  // A cancelled dialog changes nothing.
  ASSERT_EQ(page.doc->Undo(), 1);
  const auto before = Layers(page.doc.get());
  Select({a});
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(504), 0);
  EXPECT_EQ(Layers(page.doc.get()), before);
}

TEST_F(GroupingTest, UngroupingAPanelClearsOutsideItAndUndoBringsGroupAndPixelsBack) {
  ThreeLayers();
  Select({a, b, c});
  dialogs.result.kind = 1;
  dialogs.result.imageRange = 0;
  ASSERT_EQ(Run(504), 1);
  auto* group = dynamic_cast<PKGroupLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  // The panel's area shrinks to the middle square's surroundings.
  group->SetPanelRect(KxRect(250, 250, 400, 400));
  const auto grouped = Layers(page.doc.get());
  // Read now, because the group leaves the list when it is dissolved.
  const int groupDepth = group->GetFolderDepth();

  ASSERT_EQ(Run(505), 1);
  EXPECT_TRUE(alerts.shown.empty());  // a plain group asks nothing
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  EXPECT_EQ(list->IndexOf(group), -1);
  ASSERT_GE(list->IndexOf(c), 0);
  EXPECT_EQ(page.doc->GetCurrentLayer(), c);  // the top member
  EXPECT_EQ(c->GetFolderDepth(), groupDepth);
  // a's square lay outside the panel, b's inside.
  EXPECT_EQ(Pixels(a).substr(Pixels(a).find(':')), ":0");
  // The square from 300 to 340 lies wholly inside, so all 40 * 40 = 1600 pixels stay.
  EXPECT_EQ(Pixels(b).substr(Pixels(b).find(':')), ":1600");
  const auto dissolved = Layers(page.doc.get());

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), grouped);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), dissolved);
}

TEST_F(GroupingTest, UngroupingPutsNestedMembersBackRelativeToTheGroupsDepth) {
  ThreeLayers();
  Select({a, b});
  ASSERT_EQ(Run(504), 1);
  auto* group = dynamic_cast<PKGroupLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  group->SetFolderDepth(1);
  a->SetFolderDepth(2);
  b->SetFolderDepth(3);
  ASSERT_EQ(Run(505), 1);
  // Each member moves up by the one level the group took: a from 2 to 1, the group's own depth,
  // and b from 3 to 2, so b stays nested one below a.
  EXPECT_EQ(a->GetFolderDepth(), 1);
  EXPECT_EQ(b->GetFolderDepth(), 2);
  // Undo puts them back at their depths inside the group.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(group->GetChildArray()->IndexOf(a), 0);
  EXPECT_EQ(a->GetFolderDepth(), 2);
  EXPECT_EQ(b->GetFolderDepth(), 3);
}

TEST_F(GroupingTest, UngroupingAskedAndRefused) {
  ThreeLayers();
  Select({a, b});
  ASSERT_EQ(Run(504), 1);
  auto* group = dynamic_cast<PKGroupLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  const auto grouped = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();

  // Conversion information would be lost: the 3D question before the 2D one.
  group->SetInfoFlags(PKGroupLayer::kInfo2D | PKGroupLayer::kInfo3D);
  alerts.answers = {IDNO};
  EXPECT_EQ(Run(505), 0);
  EXPECT_NE(LastAlert().find("3DRX"), std::string::npos) << LastAlert();
  group->SetInfoFlags(PKGroupLayer::kInfo2D);
  alerts.answers = {IDNO};
  EXPECT_EQ(Run(505), 0);
  EXPECT_NE(LastAlert().find("2DRX"), std::string::npos) << LastAlert();
  // Locked: refused before any question.
  group->SetLocked(1);
  const size_t shown = alerts.shown.size();
  EXPECT_EQ(Run(505), 0);
  // The 2D flag is still set, so a single alert that speaks of the lock shows that the lock is
  // checked first.
  EXPECT_EQ(alerts.shown.size(), shown + 1);
  EXPECT_NE(LastAlert().find("锁定"), std::string::npos) << LastAlert();
  EXPECT_EQ(Layers(page.doc.get()), grouped);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps);

  // Answered yes, the group goes; not a group: nothing happens, silently.
  group->SetLocked(0);
  // One answer is enough, since only the 2D flag is left and so only one question is asked.
  alerts.answers = {IDYES};
  ASSERT_EQ(Run(505), 1);
  const size_t after = alerts.shown.size();
  // The current layer is now an ordinary one, so the command returns 0 without an alert.
  EXPECT_EQ(Run(505), 0);
  EXPECT_EQ(alerts.shown.size(), after);
}

TEST_F(GroupingTest, APanelResizeIsOneStepBetweenTheTwoAreas) {
  a = AddDrawing(page, "a", KxRect(100, 100, 140, 140));
  Select({a});
  dialogs.result.kind = 1;
  dialogs.result.imageRange = 0;
  ASSERT_EQ(Run(504), 1);
  auto* panel = dynamic_cast<PKGroupLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(panel, nullptr);
  const KxRect before = panel->GetPanelRect();
  const KxRect after(10, 20, 600, 700);
  // The area is changed first and recorded afterwards: RecordPanelResize gets both rectangles and
  // adds the step for a resize that has already happened.
  panel->SetPanelRect(after);
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  ASSERT_EQ(RecordPanelResize(page.doc.get(), panel, before, after), 1);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(panel->GetPanelRect(), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(panel->GetPanelRect(), after);
  // Only panels have an area to record.
  EXPECT_EQ(RecordPanelResize(page.doc.get(), a, before, after), 0);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
}

// Adds an action palette, with one set holding one empty action, to the grouping fixture, so that
// commands run by a test can be recorded and played.
class GroupingActionTest : public GroupingTest {
protected:
  void SetUp() override {
    GroupingTest::SetUp();
    palette = std::make_unique<PKActionPalette>(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
    // The host only borrows the palette, so TearDown takes the pointer away again before the
    // members are destroyed.
    host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    ASSERT_TRUE(palette->GetManager()->New(KxString("set"), 0));
    auto* action = new PKAction();
    action->name = "groups";
    palette->GetManager()->GetCurrentSet()->AddAction(action);
  }
  void TearDown() override {
    palette->SetRecording(0);
    host.palette = nullptr;
  }
  PKAction* Action() { return palette->GetManager()->GetCurrentSet()->GetAction(0); }

  // Declared before the palette so that it is destroyed after it; the palette's manager works on
  // files in this folder.
  pktest::ScratchFolder folder{"groupactions"};
  std::unique_ptr<PKActionPalette> palette;
};

TEST_F(GroupingActionTest, RecordedGroupingPlaysBackOnAFreshPageWithoutItsDialog) {
  ThreeLayers();
  Select({a, b});
  dialogs.result.name = "pair";
  dialogs.result.previewColor = 8;
  palette->Select(0, -1);
  palette->SetRecording(1);
  ASSERT_EQ(Run(504), 1);
  ASSERT_EQ(Run(505), 1);
  palette->SetRecording(0);
  ASSERT_EQ(Action()->GetCount(), 2);
  auto* record = dynamic_cast<PKCommandSettingsDataLayerGrouping*>(Action()->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(pkAnsiToUtf8(record->name.GetStr()), "pair");
  EXPECT_EQ(record->previewColor, 8);
  EXPECT_EQ(record->kind, 0);
  EXPECT_EQ(Action()->GetItem(1)->command->GetNumber(), 505);
  // Written to the folder because the player below has its own manager, which knows the action
  // only from what it reads there.
  ASSERT_TRUE(palette->GetManager()->SaveModified());

  // Read back and played on a fresh page whose two layers are selected: the
  // group is made without the dialog (the ungroup step is taken out first).
  PKActionPalette player(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
  // Points at a local object, so the fixture's palette is put back at the end of the test, before
  // player goes out of scope.
  host.palette = &player;
  player.GetManager()->Rescan(nullptr);
  PKAction* played = player.GetManager()->GetCurrentSet()->GetAction(0);
  ASSERT_NE(played, nullptr);
  ASSERT_EQ(played->GetCount(), 2);
  played->RemoveItemAt(1);
  page.window.reset();
  CommandPage fresh;
  fresh.Show();
  PKLayer* x = AddDrawing(fresh, "x", KxRect(10, 10, 20, 20));
  PKLayer* y = AddDrawing(fresh, "y", KxRect(30, 30, 40, 40));
  // Set by hand, since the Select helper works on the fixture's page and not on this one.
  x->SetSelected(1);
  y->SetSelected(1);
  const size_t asked = dialogs.opened.size();
  player.Select(0, -1);
  player.PlayActions();
  EXPECT_EQ(dialogs.opened.size(), asked);
  PKLayer* group = fresh.doc->GetCurrentLayer();
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->IsGroupLayer());
  EXPECT_EQ(pkAnsiToUtf8(group->GetName().GetStr()), "pair");
  // The preview colour 8 from the recorded step becomes the group's bit depth.
  EXPECT_EQ(group->GetBitDepth(), 8);
  EXPECT_EQ(group->GetChildArray()->GetCount(), 2);

  // With one layer selected a compressed group is not allowed: the dialog
  // asks, unpreset.
  PKLayer* z = AddDrawing(fresh, "z", KxRect(50, 50, 60, 60));
  PKLayerArray* list = fresh.doc->GetActiveLayerArray();
  for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
  z->SetSelected(1);
  list->SetCurrentLayerByPointer(z, 1, 0);
  dialogs.answer = IDCANCEL;
  player.Select(0, -1);
  player.PlayActions();
  ASSERT_EQ(dialogs.opened.size(), asked + 1);
  // The recorded kind is compressed, which one layer does not allow, so the step cannot run from
  // its record and the dialog opens without the recorded values.
  EXPECT_EQ(dialogs.opened.back().preset, 0);
  EXPECT_EQ(dialogs.opened.back().compressedAllowed, 0);
  EXPECT_EQ(list->IndexOf(z) >= 0, true);
  host.palette = palette.get();
}

TEST(GroupingRecord, LinesAndBytes) {
  PKCommandSettingsDataLayerGrouping record;
  record.name = "g";
  record.resolution = 300;
  record.previewColor = 1;
  record.kind = PKCommandSettingsDataLayerGrouping::kKindPanel;
  record.margin = 4;
  record.imageRange = 1;
  // Four lines describe any group; the fifth, on the area, is there only for a panel.
  ASSERT_EQ(record.GetLineCount(), 5);
  const char* lines[] = {"合并后的图层名 : g", "分辨率 : 300 dpi", "预览的表现色 : 黑(1bit)", "合并为格图层",
                            "余白 : 4 mm"};
  for (int i = 0; i < 5; ++i) {
    KxString line;
    record.Describe(line, i);
    EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), lines[i]) << i;
  }
  record.imageRange = 0;
  KxString line;
  // The margin is still 4, but with the image range off this line names the whole page instead.
  record.Describe(line, 4);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "把页成全体作为格区域");
  record.kind = PKCommandSettingsDataLayerGrouping::kKindCompressed;
  EXPECT_EQ(record.GetLineCount(), 4);
  record.Describe(line, 3);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "合并为压缩图层");

  // Header, then one section: five i32 values in the table's order and the
  // name.
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(out);
  Bytes expected;
  Put16(expected, 0x0101);
  Bytes body;
  // Resolution, preview colour, image range, kind and margin, as the lines above left them. The
  // margin of 4 is written although the kind is now compressed and no line describes it.
  for (uint32_t v : {300u, 1u, 0u, 0u, 4u}) Put32(body, v);
  PutString(body, "g");
  Bytes section;
  PutSection(section, body);
  // The length counts the complete section as PutSection built it, not just the body.
  Put32(expected, static_cast<uint32_t>(section.size()));
  expected.insert(expected.end(), section.begin(), section.end());
  const Bytes bytes = BytesOf(out);
  EXPECT_EQ(bytes, expected);
  PKCommandSettingsDataLayerGrouping back;
  auto in = Loading(bytes);
  // The same Serialize reads or writes depending on the archive's mode, so both directions share
  // one field order.
  back.Serialize(*in);
  EXPECT_EQ(back.resolution, 300);
  EXPECT_EQ(back.previewColor, 1);
  EXPECT_EQ(back.imageRange, 0);
  EXPECT_EQ(back.kind, 0);
  EXPECT_EQ(back.margin, 4);
  EXPECT_EQ(back.name, "g");
}

}  // namespace
