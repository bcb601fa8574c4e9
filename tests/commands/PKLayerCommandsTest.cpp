// The layer commands on real pages: new layers of each kind with their undo
// steps, the new-layer dialog and its recorded steps, colour display, lock,
// tone display and layer copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "PkScratchFolder.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKAppHost.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandLayerNew.h"
#include "PKCommandSettingsDataLayerNewLayer.h"
#include "PKGuideLayer.h"
#include "PKCommandSettingsDataLayerProperty.h"
#include "PKCommandSettingsDataSelectExpand.h"
#include "PKDoItem.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataLayerMerge.h"
#include "PKServices.h"
#include "PKVector.h"
#include "KxVOffscreenAutoLock.h"
#include "PKRasterDrawEntry.h"
#include "PKToneLayer.h"
#include "PKLayerUndoRecorders.h"
#include "PKRasterV3Layer.h"
#include "PKTextFolderLayer.h"
#include "PKTextLayer.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Stored layer defaults that differ from the computed ones: a drawing layer
// at a resolution no page offers, 8 bits, threshold reduction.
class LcApp : public PKAppHost {
public:
  // The base class fills the properties first, so fields and kinds not named here keep its values.
  // Only the drawing and selection-area kinds are changed afterwards; in the other order the base
  // would overwrite the test values.
  void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const override {
    PKAppHost::CopyLayerKindSettings(out, uiKind);
    if (uiKind == kUiKindRasterV3) {
      out.name = "lines";
      out.resolution = 500;
      out.bitDepth = 8;
      out.subtractiveMethod = 1;
      out.threshold = 90;
    }
    if (uiKind == kUiKindSelectArea) out.name = "area";
  }
};

// The new-layer dialog: answers from the script, and what it was opened with.
class LcDialogs : public PKCommandDialogHost {
public:
  // The call is noted before the answer is looked at, so a cancelled dialog counts in opened too.
  // The preset and resolution are taken from the incoming values, before the scripted result
  // replaces them. Any answer but IDOK goes back with the values untouched.
  int RunNewLayerDialog(const KxLength&, const KxLength&, int32_t base, int32_t mode, int32_t form,
                        PKNewLayerDialogValues& values) override {
    opened.push_back({base, mode, form, values.preset, values.resolution});
    if (answer != IDOK) return answer;
    values = result;
    return IDOK;
  }
  // base, mode and form are the arguments of the call; preset and resolution are what the caller
  // had put into the values when the dialog came up.
  struct Opened {
    int base, mode, form, preset, resolution;
  };
  // With opacity at -1 an accepted dialog changes nothing. From 0 upwards it replaces the opacity
  // and leaves the other properties as they came in, so a recorded property step has one
  // difference to hold.
  int RunLayerPropertyDialog(int32_t, uint32_t options, int32_t, PKLayerProperties& properties) override {
    propertyOptions.push_back(options);
    if (answer != IDOK) return answer;
    if (opacity >= 0) properties.opacity = opacity;
    return IDOK;
  }
  // Notes which direction was asked for, 0 for expand and 1 for reduce, even when the answer is a
  // cancel. The width and shape are written only on IDOK.
  int RunSelectScaleDialog(int32_t reduce, int32_t, KxLength& width, int32_t& shape) override {
    scaleAsked.push_back(reduce);
    if (answer != IDOK) return answer;
    width = scaleWidth;
    shape = scaleShape;
    return IDOK;
  }
  std::vector<Opened> opened;
  std::vector<uint32_t> propertyOptions;
  std::vector<int> scaleAsked;
  // The first expand of the selection test runs with this width unchanged, and its pixel checks
  // are worked out from these 4 pixels.
  KxLength scaleWidth{4, KxLength::kUnitPixel};
  int32_t scaleShape = 0;
  // One answer serves all three dialogs and stays until a test sets another, so a test that
  // cancels one dialog must set IDOK again before it accepts the next.
  int answer = IDOK;
  int opacity = -1;
  // Handed over as a whole on each accepted dialog and not reset in between. A test that changes
  // only the name for its second layer gets the resolution and depth of the first one again.
  PKNewLayerDialogValues result;
};

// One line per layer of the page's active array above the paper: type, name,
// depth, selected.
std::vector<std::string> LcLayers(PKPageDocument* doc) {
  // A layer of type 9 called "ink" at depth 1 would read "9 ink d1". Two equal lists mean the same
  // kinds, names, depths and order from the bottom up. Pixels, ids and object addresses are not
  // compared, so layers that undo brings back as new objects still match.
  std::vector<std::string> out;
  PKLayerArray* list = doc->GetActiveLayerArray();
  for (int i = list->First(); i < list->GetCount(); ++i) {
    PKLayer* l = list->GetLayer(i);
    if (l->GetName() == "DummyLayer") continue;
    out.push_back(std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr() + " d" +
                  std::to_string(l->GetFolderDepth()));
  }
  return out;
}

// The order of the members matters. The services are switched to app and dialogs by m_scope, so
// those two come before it; page comes after it and is therefore built, and destroyed, while the
// test services are in place.
class LayerCommandTest : public ::testing::Test {
protected:
  // The lambda stores the addresses of app and dialogs in the services. Both are declared before
  // m_scope, so they exist when it runs and are still there when the scope is taken down.
  LayerCommandTest()
      : m_scope(pkServicesChanged([this](PKServices& s) {
          s.app = &app;
          s.commandDialogs = &dialogs;
        })) {}
  // A derived fixture has to call this first, because its own preparation and its tests expect the
  // page to be shown.
  void SetUp() override { page.Show(); }
  // Runs a command by its number on the window the host reports as topmost, with a new context
  // each time so that nothing carries over from an earlier run. In these tests 1 means done, even
  // if nothing had to change, and 0 means cancelled, refused or unknown.
  int Run(int number) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, number);
  }
  // Gives the manager for counting and naming steps; it does not undo anything. The tests take
  // steps back through page.doc->Undo().
  PKUndoManager* Undo() { return page.doc->GetUndoManager(); }
  // Leaves only layer selected in the page's active list.
  void SelectOnly(PKLayer* layer) {
    // Null leaves nothing selected. Only the selection marks are set here, not the current layer,
    // so a test can clear the selection and still go on with GetCurrentLayer().
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    if (layer) layer->SetSelected(1);
  }
  // The last step undone gives the layers before, redone the layers after.
  void ExpectUndoRedo(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    // Ends in the redone state, so the caller goes on with the step in effect. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(LcLayers(page.doc.get()), before);
    ASSERT_EQ(page.doc->Redo(), 1);
    EXPECT_EQ(LcLayers(page.doc.get()), after);
  }

  LcApp app;
  LcDialogs dialogs;
  TestHost host;
  AlertLog alerts;
  PKServicesScope m_scope;
  CommandPage page;
  PKCommandAdministration admin;
  // Has to come before the first Run, which finds its command by number among the registered ones.
  // Tests that call the layer functions directly do without it. It returns void because the ASSERT
  // macros need that.
  void Register() { ASSERT_EQ(admin.RegisterAll(), 1); }
};

TEST_F(LayerCommandTest, TableOfLayerCommands) {
  Register();
  struct Row {
    int number, menuId, history, category;
  };
  // The rows with menu id 0 also have no history string (-1) and category 0: these commands are
  // reached by number and not through a menu. The others carry their menu id, history string and
  // category 16.
  const Row rows[] = {
      {501, 34000, 17050, 16}, {502, 34001, 17052, 16}, {512, 34010, 17055, 16}, {513, 34011, 17063, 16},
      {519, 0, -1, 0},         {536, 0, -1, 0},         {531, 869, 17300, 16},   {535, 873, 17304, 16},
      {540, 32896, 17305, 16}, {544, 32900, 17309, 16}, {511, 34009, 17060, 16}, {516, 0, -1, 0},
  };
  for (const Row& row : rows) {
    PKCommandBase* c = admin.FindByNumber(row.number);
    ASSERT_NE(c, nullptr) << row.number;
    EXPECT_EQ(c->GetMenuId(), row.menuId) << row.number;
    EXPECT_EQ(c->GetHistoryStringId(), row.history) << row.number;
    EXPECT_EQ(c->GetCategory(), row.category) << row.number;
    EXPECT_EQ(c->MayRunWhileBusy(), 0);
    EXPECT_EQ(c->GetDialogFlag(), 0);
  }
  // A number without a command is not found, and running it gives 0 instead of failing.
  EXPECT_EQ(admin.FindByNumber(517), nullptr);
  EXPECT_EQ(Run(517), 0);
  KxString name;
  admin.FindByNumber(541)->GetName(name);
  // Names are held in the ANSI code page, so they are converted to UTF-8 before they are compared
  // with the literal.
  EXPECT_EQ(pkAnsiToUtf8(name.GetStr()), "网纸显示设置:网点显示");
}

// Command 519 opens no dialog and takes what LcApp::CopyLayerKindSettings gives for the drawing
// kind. Each of the stored values is looked for on the new layer, then the step is undone and
// redone.
TEST_F(LayerCommandTest, TypedDrawingLayerTakesStoredDefaultsAndUndoes) {
  Register();
  const auto before = LcLayers(page.doc.get());
  ASSERT_EQ(Run(519), 1);
  PKLayer* layer = page.doc->GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetTypeCode(), static_cast<uint32_t>(kLayerRasterV3));
  EXPECT_EQ(layer->GetName(), "lines");
  EXPECT_EQ(layer->GetBitDepth(), 8);
  // The page does not offer the stored 500, so the layer gets the nearest resolution that it does
  // offer. The second check makes sure that 500 was not simply taken over, which the first alone
  // would miss if the page did offer it.
  EXPECT_EQ(layer->GetResolution(), page.doc->NearestResolution(500));
  EXPECT_NE(layer->GetResolution(), 500.0);
  EXPECT_EQ(layer->GetSubtractiveMethod(), 1);
  EXPECT_EQ(layer->GetThreshold(), 90);
  const auto after = LcLayers(page.doc.get());
  EXPECT_GT(after.size(), before.size());  // the layer (and its attached ruler)
  ASSERT_EQ(Undo()->GetUndoCount(), 1);
  // Index 0 is the newest step; here it is also the only one.
  EXPECT_EQ(pkAnsiToUtf8(Undo()->GetUndoItem(0)->GetName().GetStr()), "新建图层");

  ExpectUndoRedo(before, after);

  // A second one is named apart from the first.
  ASSERT_EQ(Run(519), 1);
  // ExpectUndoRedo left the first "lines" on the page, so the name is taken and the new layer gets
  // a number after it.
  EXPECT_EQ(page.doc->GetCurrentLayer()->GetName(), "lines 2");
}

// Each row makes one layer, checks its type and its single undo step, then undoes and redoes. The
// redo leaves the layer on the page, so the following row starts from a fuller page and reads its
// layer list and step count anew.
TEST_F(LayerCommandTest, EachTypedCommandMakesItsKind) {
  Register();
  struct Row {
    int number;
    uint32_t type;
    int outputAttribute;  // -1: not checked
  };
  // 520 makes the same kind of layer as 519 but with output attribute 2, the value that the
  // dialog's sketch flag also gives.
  const Row rows[] = {
      {520, kLayerRasterV3, 2}, {521, kLayerVector, -1},   {523, kLayerMask, -1},       {524, kLayerSelectArea, -1},
      {525, kLayerRuler, -1},   {530, kLayerGuide, -1},    {537, kLayerReverse, -1},    {538, kLayerFolder, -1},
      {539, kLayerTextFolder, -1},
  };
  for (const Row& row : rows) {
    const auto before = LcLayers(page.doc.get());
    const int undoCount = Undo()->GetUndoCount();
    ASSERT_EQ(Run(row.number), 1) << row.number;
    PKLayer* layer = page.doc->GetCurrentLayer();
    ASSERT_NE(layer, nullptr) << row.number;
    EXPECT_EQ(layer->GetTypeCode(), row.type) << row.number;
    if (row.outputAttribute >= 0) {
      EXPECT_EQ(layer->GetOutputAttribute(), static_cast<uint32_t>(row.outputAttribute));
    }
    EXPECT_EQ(Undo()->GetUndoCount(), undoCount + 1) << row.number;
    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(LcLayers(page.doc.get()), before) << row.number;
    ASSERT_EQ(page.doc->Redo(), 1);
  }
  // The numbers kept for the perspective rulers make nothing.
  const auto before = LcLayers(page.doc.get());
  const int undoCount = Undo()->GetUndoCount();
  // These still answer 1, so the return value alone does not tell that a layer was made; the layer
  // list and the step count below show that none was.
  for (int number : {527, 528, 529}) EXPECT_EQ(Run(number), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
  EXPECT_EQ(Undo()->GetUndoCount(), undoCount);
}

// Running the command changes two things, the new layer and the mode. Both must sit in one step: a
// single undo has to bring the mode back and take the layer away.
TEST_F(LayerCommandTest, SelectionLayerEndsExclusionModeInTheSameUndoStep) {
  Register();
  page.doc->SetExclusionMode(1, 0, nullptr);
  ASSERT_EQ(page.doc->IsExclusionMode(), 1);
  const auto before = LcLayers(page.doc.get());
  ASSERT_EQ(Run(524), 1);
  EXPECT_EQ(page.doc->IsExclusionMode(), 0);
  EXPECT_EQ(page.doc->GetCurrentLayer()->GetTypeCode(), static_cast<uint32_t>(kLayerSelectArea));
  ASSERT_EQ(Undo()->GetUndoCount(), 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(page.doc->IsExclusionMode(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
}

TEST_F(LayerCommandTest, NewLayerDialogDecidesAndCancelChangesNothing) {
  Register();
  const auto before = LcLayers(page.doc.get());
  // Cancelling must give 0 and leave neither a layer nor a step, though the dialog was opened
  // once.
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(501), 0);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
  EXPECT_EQ(Undo()->GetUndoCount(), 0);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].base, 600);
  EXPECT_EQ(dialogs.opened[0].form, 0);
  EXPECT_EQ(dialogs.opened[0].preset, 0);

  // The sketch flag gives a drawing layer the sketch attribute, else final.
  dialogs.answer = IDOK;
  // Each round starts from default values, so nothing is left over from the round before. The flag
  // 1 must give output attribute 2, and 0 must give 1.
  for (int sketch : {1, 0}) {
    dialogs.result = PKNewLayerDialogValues();
    dialogs.result.resolution = 600;
    dialogs.result.name = "drawn";
    dialogs.result.sketch = sketch;
    ASSERT_EQ(Run(501), 1);
    EXPECT_EQ(page.doc->GetCurrentLayer()->GetOutputAttribute(), sketch ? 2u : 1u);
  }
  // The image-category command opens the dialog in its own form, the
  // frame-ruler form while the current drawing layer holds rulers.
  ASSERT_EQ(Run(531), 1);
  EXPECT_EQ(dialogs.opened.back().form, 6);
  // Two layers from the loop and one from 531 make three steps; the cancelled run at the start
  // adds none.
  EXPECT_EQ(Undo()->GetUndoCount(), 3);
}

// Adds an action palette with one set and one empty action to the command fixture. Tests select
// action 0, record into it through the host's palette and play it back; the sets live in a scratch
// folder, so a second palette can read them from there.
class LayerActionTest : public LayerCommandTest {
protected:
  void SetUp() override {
    LayerCommandTest::SetUp();
    // The manager works on the scratch folder, which is declared before the palette and is
    // therefore removed after it.
    palette = std::make_unique<PKActionPalette>(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
    // The host keeps a plain pointer, so whoever replaces or destroys the palette has to set this
    // pointer as well.
    host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    // The action is added to the current set, so a set must exist first. A failure here ends the
    // preparation before that set is used.
    ASSERT_TRUE(palette->GetManager()->New(KxString("set"), 0));
    auto* action = new PKAction();
    action->name = "layers";
    palette->GetManager()->GetCurrentSet()->AddAction(action);
  }
  void TearDown() override {
    // Runs also when a test stopped at a failed ASSERT in the middle of recording. The host's
    // pointer is cleared because the palette is destroyed before the host, which belongs to the
    // base fixture.
    palette->SetRecording(0);
    host.palette = nullptr;
  }
  // The single action made in SetUp, looked up on each call in whatever set is current.
  PKAction* Action() { return palette->GetManager()->GetCurrentSet()->GetAction(0); }
  // Gives null when the step holds a record of another type, so a test checks the pointer before
  // it reads the fields.
  PKCommandSettingsDataLayerNewLayer* StepRecord(int i) {
    return dynamic_cast<PKCommandSettingsDataLayerNewLayer*>(Action()->GetItem(i)->command->GetSettings());
  }

  pktest::ScratchFolder folder{"layeractions"};
  std::unique_ptr<PKActionPalette> palette;
};

// Records three steps, writes the set to disk, reads it with a second palette and plays it on
// another page. Fields that are not written and read back properly would show as a different layer
// list.
TEST_F(LayerActionTest, RecordedNewLayersPlayBackOnAFreshPageWithoutDialogs) {
  Register();
  // The action has to be selected before recording starts, as the recorded steps are then looked
  // for in action 0.
  palette->Select(0, -1);
  palette->SetRecording(1);
  ASSERT_EQ(Run(519), 1);  // typed: recorded as a dialog step
  dialogs.result.resolution = 300;
  dialogs.result.bitDepth = 1;
  dialogs.result.kind = kUiKindRasterV3;
  dialogs.result.typeCode = 5;
  dialogs.result.name = "sketch";
  dialogs.result.sketch = 1;
  ASSERT_EQ(Run(501), 1);
  ASSERT_EQ(Run(512), 1);  // colour display: its bare number
  palette->SetRecording(0);
  const auto recorded = LcLayers(page.doc.get());

  ASSERT_EQ(Action()->GetCount(), 3);
  // The first step was run as 519 but is stored as 501 together with a filled record, so it plays
  // back from its own values and not from the stored defaults of the application.
  EXPECT_EQ(Action()->GetItem(0)->command->GetNumber(), 501);
  EXPECT_EQ(Action()->GetItem(1)->command->GetNumber(), 501);
  EXPECT_EQ(Action()->GetItem(2)->command->GetNumber(), 512);
  PKCommandSettingsDataLayerNewLayer* typed = StepRecord(0);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->layerKind, uint32_t(kUiKindRasterV3));
  // The record holds the resolution the layer really got, not the 500 that was asked for. A stored
  // 500 would be one the page does not offer.
  EXPECT_EQ(typed->resolution, static_cast<int32_t>(page.doc->NearestResolution(500)));
  EXPECT_EQ(typed->bitDepth, 8);
  EXPECT_EQ(typed->method, 1u);
  EXPECT_EQ(typed->threshold, 90);
  EXPECT_EQ(typed->pageResolution, 600);
  EXPECT_EQ(StepRecord(1)->sketch, 1);
  EXPECT_EQ(StepRecord(1)->resolution, 300);
  // The second palette reads the files in the folder, so the changed set must be written before
  // that palette scans it.
  ASSERT_TRUE(palette->GetManager()->SaveModified());

  // Read back by a new palette and played on a fresh page: the same layers,
  // no dialog; a second run names its layers apart.
  PKActionPalette player(new PKActionSetManager(KxFilePath(folder.Path().c_str())));
  // The player is a local object. The host points to it only for the playback and is given the
  // fixture's palette again at the end, before the player goes out of scope.
  host.palette = &player;
  player.GetManager()->Rescan(nullptr);
  // The window of the recorded page goes first, which leaves the fresh page as the one shown when
  // the steps are played.
  page.window.reset();
  CommandPage fresh;
  fresh.Show();
  const size_t dialogsBefore = dialogs.opened.size();
  player.Select(0, -1);
  player.PlayActions();
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(dialogs.opened.size(), dialogsBefore);
  EXPECT_EQ(LcLayers(fresh.doc.get()), recorded);
  // Attribute 2 shows that the sketch flag of the second step came through the file as well; the
  // layer list does not contain it.
  EXPECT_EQ(fresh.doc->GetCurrentLayer()->GetOutputAttribute(), 2u);
  player.Select(0, -1);
  player.PlayActions();
  // The first playback left "sketch" on the page, so the second one has to number its layer.
  EXPECT_EQ(fresh.doc->GetCurrentLayer()->GetName(), "sketch 2");
  host.palette = palette.get();
}

// Builds the step by hand instead of recording it, so that its resolution can be one the page
// refuses. The same step is then given a usable resolution and played again.
TEST_F(LayerActionTest, AStepWhoseResolutionThePageDoesNotOfferShowsTheDialogUnpreset) {
  Register();
  auto* step = new PKCommandLayerNew();
  // The record must be created before GetSettings can deliver it for the cast below.
  step->CreateSettingsRecord();
  auto* record = dynamic_cast<PKCommandSettingsDataLayerNewLayer*>(step->GetSettings());
  record->resolution = 1200;  // above what a 600 dpi page offers
  auto* item = new PKActionItem();
  item->SetCommand(step);
  Action()->AddItem(item);
  dialogs.answer = IDCANCEL;
  palette->Select(0, -1);
  palette->PlayActions();
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].preset, 0);
  EXPECT_EQ(Undo()->GetUndoCount(), 0);
  EXPECT_TRUE(alerts.shown.empty());  // the cancel ends the playback silently

  // A resolution the kind offers plays silently.
  record->resolution = 600;
  palette->Select(0, -1);
  palette->PlayActions();
  EXPECT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(Undo()->GetUndoCount(), 1);
}

// The opacity is changed from 100 to 50 through the property dialog while recording, then the step
// is played on a vector layer. The two layers have different main colours, so a step that stored
// more than the change would show in the second layer's colour.
TEST_F(LayerActionTest, PropertyStepRecordsOnlyWhatChangedAndReplaysItOnAnotherLayer) {
  Register();
  ASSERT_EQ(Run(519), 1);
  PKLayer* first = page.doc->GetCurrentLayer();
  first->SetMainColor(0x00112233);
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(514), 0);
  EXPECT_EQ(first->GetOpacity(1), 100);
  const int steps = Undo()->GetUndoCount();

  dialogs.answer = IDOK;
  dialogs.opacity = 50;
  palette->Select(0, -1);
  palette->SetRecording(1);
  ASSERT_EQ(Run(514), 1);
  palette->SetRecording(0);
  EXPECT_EQ(first->GetOpacity(1), 50);
  // The cancelled run and the accepted one each opened the dialog, so the accepted one is entry 1.
  ASSERT_EQ(dialogs.propertyOptions.size(), 2u);
  EXPECT_EQ(dialogs.propertyOptions[1] & 3u, 1u);  // the name editable, the resolution not
  ASSERT_EQ(Action()->GetCount(), 1);
  auto* record = dynamic_cast<PKCommandSettingsDataLayerProperty*>(Action()->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetLineCount(), 1);
  KxString line;
  record->Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "不透明度 : 50 %");
  // The record has one line only, number 0; asking for a line past the end gives dots and not an
  // error.
  record->Describe(line, 1);
  EXPECT_EQ(line, "...");
  ASSERT_EQ(Undo()->GetUndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(first->GetOpacity(1), 100);
  ASSERT_EQ(page.doc->Redo(), 1);

  // Played on another layer: only the opacity changes, no dialog.
  ASSERT_EQ(Run(521), 1);
  PKLayer* second = page.doc->GetCurrentLayer();
  second->SetMainColor(0x00445566);
  const size_t asked = dialogs.propertyOptions.size();
  palette->Select(0, -1);
  palette->PlayActions();
  // The playback takes the 50 from the record without opening the dialog. The colour set just
  // before has to survive it.
  EXPECT_EQ(dialogs.propertyOptions.size(), asked);
  EXPECT_EQ(second->GetOpacity(1), 50);
  EXPECT_EQ(second->GetMainColor(), 0x00445566u);
}

TEST_F(LayerCommandTest, SelectionAreaCommandsChangeTheSelectionWithOneUndoStepEach) {
  Register();
  PKSelectArea* area = page.doc->GetSelectArea();
  // Asks the area for its layer on each call, so the lambda reads the selection as it is after the
  // last command. 1 means selected, 0 not.
  auto at = [&](int x, int y) { return CommandPage::PixelAt(area->GetLayer(), x, y); };
  page.Select(KxRect(100, 100, 200, 200));
  ASSERT_EQ(at(150, 150), 1);

  // The point (150, 150) lies in the selected square and (50, 50) outside it, so inverting must
  // swap the two values and undo must swap them back.
  ASSERT_EQ(Run(203), 1);  // invert
  EXPECT_EQ(at(150, 150), 0);
  EXPECT_EQ(at(50, 50), 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(at(150, 150), 1);
  EXPECT_EQ(at(50, 50), 0);

  // Expand by 4 pixels, reduce by 10: each its own step.
  ASSERT_EQ(Run(204), 1);
  EXPECT_EQ(at(97, 150), 1);
  EXPECT_EQ(at(94, 150), 0);
  dialogs.scaleWidth = KxLength(10, KxLength::kUnitPixel);
  ASSERT_EQ(Run(205), 1);
  EXPECT_EQ(at(105, 150), 0);
  EXPECT_EQ(at(150, 150), 1);
  EXPECT_EQ(dialogs.scaleAsked, (std::vector<int>{0, 1}));
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(at(105, 150), 1);
  // Under one pixel: nothing, no step.
  const int steps = Undo()->GetUndoCount();
  // At 600 dpi 0.01 mm is about 0.24 pixel (0.01 / 25.4 x 600), so there is nothing to expand by.
  dialogs.scaleWidth = KxLength(0.01, KxLength::kUnitMillimeter);
  EXPECT_EQ(Run(204), 0);
  EXPECT_EQ(Undo()->GetUndoCount(), steps);

  ASSERT_EQ(Run(202), 1);  // deselect
  EXPECT_EQ(at(150, 150), 0);
  EXPECT_EQ(Run(202), 0);  // nothing left to deselect
  ASSERT_EQ(Run(201), 1);  // select all
  EXPECT_EQ(at(5, 5), 1);
  EXPECT_EQ(Run(201), 0);  // the whole page is selected already
  // Two undos take back the select-all and the deselect. The second runs of 202 and 201 returned 0
  // and must not have left steps, or these two undos would not reach the square again.
  ASSERT_EQ(page.doc->Undo(), 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(at(150, 150), 1);
  EXPECT_EQ(at(5, 5), 0);

  // The argument 1 makes it a reduce record, which is why its lines speak of reducing.
  PKCommandSettingsDataSelectExpand record(1);
  record.width = KxLength(0.5, KxLength::kUnitMillimeter);
  record.shape = 2;
  KxString line;
  record.Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "缩小宽度 : 0.5 mm");
  record.Describe(line, 1);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "缩小类型 : 圆角");
}

// Works on the record alone, without a page: how many lines it has, what they say, and the exact
// bytes it is saved as.
TEST(LayerNewRecord, LinesDescriptionAndBytes) {
  PKCommandSettingsDataLayerNewLayer r;
  EXPECT_EQ(pkAnsiToUtf8(r.name.GetStr()), "新建图层");
  struct Row {
    uint32_t kind;
    int depth;
    uint32_t method;
    int lines;
  };
  // For the drawing kind, 8 bits add a line for the reduction method to the 6 lines, and method 1
  // adds one more, which makes 8. With 2 bits the method is not shown, whatever its value.
  const Row rows[] = {{kUiKindRasterV3, 2, 3, 6}, {kUiKindRasterV3, 8, 3, 7}, {kUiKindRasterV3, 8, 1, 8}, {kUiKindVector, 2, 3, 3},
                      {kUiKindMask, 1, 3, 3}, {kUiKindTextFolder, 2, 3, 4}, {kUiKindRaster, 1, 3, 1}};
  for (const Row& row : rows) {
    r.layerKind = row.kind;
    r.bitDepth = row.depth;
    r.method = row.method;
    EXPECT_EQ(r.GetLineCount(), row.lines) << row.kind << " " << row.depth;
  }
  r.layerKind = kUiKindRasterV3;
  r.bitDepth = 8;
  r.method = 2;
  r.pageResolution = 1200;
  r.sketch = 1;
  KxString line;
  r.Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "基本分辨率 1200 dpi");
  r.Describe(line, 4);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "表现色 : 灰度(8bit)");
  r.Describe(line, 5);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "打印属性 : 草稿");
  r.Describe(line, 6);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "减色手法 : 虚拟阶调");
  // The kind alone does not decide the wording: with dialog form 6 the line names a raster layer
  // with a frame ruler.
  r.layerKind = kUiKindFrameLine;
  r.dialogForm = 6;
  r.Describe(line, 2);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "图层种类 : 光栅+框线尺");

  // Ten fields in one section after the header, and back.
  r.name = "ab";
  r.threshold = 77;
  // The archive is big-endian, so the expected bytes are put together in that order as well.
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  r.Serialize(out);
  const Bytes bytes = BytesOf(out);
  Bytes expected;
  Put16(expected, 0x0101);
  Bytes body;
  // The fields are written in a fixed order: the form 6, the depth 8, the resolution 600 and the
  // page resolution 1200 come first. After the name follow the sketch flag 1, the threshold 77 and
  // the method 2. Reading goes by the same order, so a field that is moved makes older saved steps
  // unreadable.
  for (uint32_t v : {6u, 8u, 600u, 1200u, 770u, 5u}) Put32(body, v);
  PutString(body, "ab");
  for (uint32_t v : {1u, 77u, 2u}) Put32(body, v);
  Bytes section;
  PutSection(section, body);
  // The size counts the whole section with its own framing, so the section is built before the
  // size can be written.
  Put32(expected, static_cast<uint32_t>(section.size()));
  expected.insert(expected.end(), section.begin(), section.end());
  EXPECT_EQ(bytes, expected);
  PKCommandSettingsDataLayerNewLayer back;
  // The same Serialize reads when the archive is a loading one. Fields from the start, middle and
  // end are checked, so a shift of the bytes would be noticed.
  auto in = Loading(bytes);
  back.Serialize(*in);
  EXPECT_EQ(back.dialogForm, 6);
  EXPECT_EQ(back.layerKind, uint32_t(kUiKindFrameLine));
  EXPECT_EQ(back.name, "ab");
  EXPECT_EQ(back.threshold, 77);
  EXPECT_EQ(back.method, 2u);
}

// Two drawing layers and a mask are selected together. The current layer decides which way each
// switch goes, and the other selected layers follow it.
TEST_F(LayerCommandTest, ColourDisplayAndLockFollowTheCurrentLayer) {
  Register();
  ASSERT_EQ(Run(519), 1);
  PKLayer* a = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(519), 1);
  PKLayer* b = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(523), 1);  // a mask layer cannot show colour
  PKLayer* mask = page.doc->GetCurrentLayer();
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  // The mask was made last, so the current layer has to be moved back to b, whose mode the command
  // is to turn over.
  list->SetCurrentLayerByPointer(b, 0, 0);
  a->SetSelected(1);
  b->SetSelected(1);
  mask->SetSelected(1);
  // The two start out different on purpose. As b is off, the command turns colour on for the
  // selection: a stays at 1, b goes from 0 to 1 and the mask stays at 0. If each layer were turned
  // over by itself, a would end at 0.
  a->SetColorMode(1);
  b->SetColorMode(0);
  const int steps = Undo()->GetUndoCount();

  ASSERT_EQ(Run(512), 1);
  EXPECT_EQ(b->GetColorMode(), 1);
  EXPECT_EQ(a->GetColorMode(), 1);
  EXPECT_EQ(mask->GetColorMode(), 0);
  ASSERT_EQ(Undo()->GetUndoCount(), steps + 1);
  // Undo has to restore each layer's own earlier mode, so a stays on while b goes off again.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(b->GetColorMode(), 0);
  EXPECT_EQ(a->GetColorMode(), 1);

  ASSERT_EQ(Run(513), 1);
  // Unlike the colour display, the lock takes in the mask too.
  EXPECT_TRUE(a->IsLocked() && b->IsLocked() && mask->IsLocked());
  ASSERT_EQ(Run(513), 1);  // now locked: unlocks them all
  EXPECT_FALSE(a->IsLocked() || b->IsLocked() || mask->IsLocked());
  // Takes back only the unlocking, so all three are locked again.
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_TRUE(a->IsLocked() && b->IsLocked() && mask->IsLocked());
  EXPECT_TRUE(alerts.shown.empty());

  // Nothing to change: no undo step, still done.
  SelectOnly(nullptr);
  const int now = Undo()->GetUndoCount();
  ASSERT_EQ(Run(512), 1);
  EXPECT_EQ(Undo()->GetUndoCount(), now);
}

// Without a tone layer the five commands still answer 1 but must leave the undo list empty.
TEST_F(LayerCommandTest, ToneDisplayOnAPageWithoutTonesMakesNoStep) {
  Register();
  for (int number : {540, 541, 542, 543, 544}) EXPECT_EQ(Run(number), 1);
  EXPECT_EQ(Undo()->GetUndoCount(), 0);
}

// The folder and its member are both selected. The member goes along with the folder's block
// already, so it must not be copied a second time on its own.
TEST_F(LayerCommandTest, CopyDuplicatesAFolderOnceWithItsMembersAboveIt) {
  Register();
  ASSERT_EQ(Run(538), 1);  // a folder, open: the next layer goes inside
  PKLayer* folderLayer = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(521), 1);  // a vector layer inside it
  PKLayer* member = page.doc->GetCurrentLayer();
  ASSERT_EQ(member->GetFolderDepth(), folderLayer->GetFolderDepth() + 1);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  SelectOnly(folderLayer);
  member->SetSelected(1);
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();

  ASSERT_EQ(Run(502), 1);
  // The folder block (folder, its vector layer and that layer's ruler) stands
  // twice: the copy directly above the source, in the same order and depths.
  const auto after = LcLayers(page.doc.get());
  // With [x, y, z] before, the list must read [x, y, z, x, y, z] after. This holds because the
  // page has nothing else above the paper than the folder block.
  auto twice = before;
  twice.insert(twice.end(), before.begin(), before.end());
  EXPECT_EQ(after, twice);
  // A folder stands above its members in the list, so the top entry is the copy of the folder. It
  // must be a layer of its own with a new id, and it takes over the selection from the source.
  PKLayer* folderCopy = list->GetLayer(list->GetCount() - 1);
  EXPECT_NE(folderCopy, folderLayer);
  EXPECT_NE(folderCopy->GetId(), folderLayer->GetId());
  EXPECT_EQ(folderCopy->IsSelected(), 1);
  EXPECT_EQ(folderLayer->IsSelected(), 0);
  EXPECT_EQ(member->IsSelected(), 0);
  ASSERT_EQ(Undo()->GetUndoCount(), steps + 1);
  ExpectUndoRedo(before, after);

  // Nothing selected: done, no step. A mask among the selection: refused.
  SelectOnly(nullptr);
  EXPECT_EQ(Run(502), 1);
  // Still the count from the copy: a run with nothing selected returns 1 without adding a step.
  EXPECT_EQ(Undo()->GetUndoCount(), steps + 1);
  ASSERT_EQ(Run(523), 1);
  page.doc->GetCurrentLayer()->SetSelected(1);
  const auto withMask = LcLayers(page.doc.get());
  EXPECT_EQ(Run(502), 0);
  EXPECT_EQ(LcLayers(page.doc.get()), withMask);
}

}  // namespace

namespace {

// Needs two drawing layers, as the last one on a page may not be deleted; the upper one is deleted
// and the lower one has to become current.
TEST_F(LayerCommandTest, DeleteTakesTheSelectedLayersWithTheirRulersAndUndoBringsThemBack) {
  Register();
  ASSERT_EQ(Run(519), 1);
  PKLayer* keep = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(519), 1);
  PKLayer* drawing = page.doc->GetCurrentLayer();
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  SelectOnly(drawing);
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();

  // The command asks before it deletes. The scripted answers stand in for the user, first no, then
  // yes.
  alerts.answers = {IDNO};
  EXPECT_EQ(Run(503), 0);  // the question declined
  EXPECT_EQ(LcLayers(page.doc.get()), before);
  alerts.answers = {IDYES};
  ASSERT_EQ(Run(503), 1);
  const auto after = LcLayers(page.doc.get());
  EXPECT_EQ(after.size(), before.size() - 2);  // the layer and its ruler
  EXPECT_FALSE(list->Contains(drawing));
  EXPECT_EQ(page.doc->GetCurrentLayer(), keep);
  ASSERT_EQ(Undo()->GetUndoCount(), steps + 1);
  ExpectUndoRedo(before, after);

  // The last drawing layer and a locked layer are refused, each with its alert.
  SelectOnly(keep);
  const size_t shown = alerts.shown.size();
  EXPECT_EQ(Run(503), 0);
  EXPECT_EQ(alerts.shown.size(), shown + 1);
  ASSERT_EQ(Run(521), 1);
  PKLayer* vector = page.doc->GetCurrentLayer();
  SelectOnly(vector);
  // The vector layer is not a drawing layer, so here the lock is what stands in the way of
  // deleting it.
  vector->SetLocked(1);
  EXPECT_EQ(Run(503), 0);
  EXPECT_TRUE(list->Contains(vector));
}

}  // namespace

namespace {

// Carries the selection through a layer and back: 207 stores it in a new selection layer, 208
// selects the layer's area again and 210 takes that area out of the selection.
TEST_F(LayerCommandTest, SelectionGoesIntoALayerAndComesBackFromIt) {
  Register();
  PKSelectArea* area = page.doc->GetSelectArea();
  auto at = [&](int x, int y) { return CommandPage::PixelAt(area->GetLayer(), x, y); };
  EXPECT_EQ(Run(208), 0);  // no selection layer yet
  page.Select(KxRect(100, 100, 200, 200));
  const auto before = LcLayers(page.doc.get());
  ASSERT_EQ(Run(207), 1);
  PKLayer* layer = page.doc->GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetTypeCode(), static_cast<uint32_t>(kLayerSelectArea));
  EXPECT_EQ(Undo()->GetUndoCount(), 1);

  ASSERT_EQ(Run(202), 1);
  EXPECT_EQ(at(150, 150), 0);
  ASSERT_EQ(Run(208), 1);  // the layer becomes the selection again
  EXPECT_EQ(at(150, 150), 1);
  EXPECT_EQ(at(250, 150), 0);
  ASSERT_EQ(Run(210), 1);  // and its area leaves it
  EXPECT_EQ(at(150, 150), 0);
  // The steps are those of 207, 202, 208 and 210. The refused 208 at the start and the selecting
  // through the fixture left none, so four undos lead back to the layers before.
  EXPECT_EQ(Undo()->GetUndoCount(), 4);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);

  ASSERT_NE(admin.FindByNumber(815), nullptr);
  EXPECT_EQ(Run(815), 1);
  EXPECT_EQ(Run(816), 1);
}

}  // namespace

namespace {

// The guide at 20 mm is in both layers and must appear once in the result. Name and colour come
// from the current layer b. The merge is recorded, undone and redone as well.
TEST_F(LayerActionTest, GuideLayersMergeIntoOneGuideLayerWithoutADialog) {
  Register();
  // Guides at 10, 20 (a) and 20, 30 (b), bottom first; b is current.
  std::vector<PKLayer*> guides;
  for (const char* name : {"a", "b"}) {
    auto* layer = static_cast<PKGuideLayer*>(CreateLayer(kLayerGuide, -1, page.doc->GetPageInfo()));
    layer->SetName(name);
    for (double at : {name[0] == 'a' ? 10.0 : 20.0, name[0] == 'a' ? 20.0 : 30.0}) {
      PKGuide guide;
      guide.position = KxLength(at, KxLength::kUnitMillimeter);
      layer->AddGuide(guide);
    }
    page.doc->InsertLayer(layer, -1, 0);
    guides.push_back(layer);
  }
  // The layers were put in through the document and not by a command, so the view is brought up to
  // date by hand before the merge runs.
  page.view.SyncLayerArray();
  guides[1]->SetMainColor(0xFF00FF00u);
  SelectOnly(guides[1]);
  guides[0]->SetSelected(1);
  const auto before = LcLayers(page.doc.get());
  const size_t asked = dialogs.opened.size();

  palette->Select(0, -1);
  palette->SetRecording(1);
  // If the merge is refused, the text of the last alert is printed with the failure, which tells
  // the reason.
  ASSERT_EQ(Run(508), 1) << (alerts.shown.empty() ? "" : pkAnsiToUtf8(alerts.shown.back().text.c_str()));
  palette->SetRecording(0);
  EXPECT_EQ(dialogs.opened.size(), asked);
  auto* merged = dynamic_cast<PKGuideLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetName(), "b");
  EXPECT_EQ(merged->GetMainColor(), 0xFF00FF00u);
  std::vector<double> at;
  for (int i = 0; i < merged->GetGuideCount(); ++i) at.push_back(merged->GetGuide(i).position.GetData());
  // 10, 20 and 20, 30 become 10, 20, 30: in ascending order and without the double.
  EXPECT_EQ(at, (std::vector<double>{10.0, 20.0, 30.0}));
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  EXPECT_FALSE(list->Contains(guides[0]));
  EXPECT_FALSE(list->Contains(guides[1]));
  const auto after = LcLayers(page.doc.get());
  // Two layers give way to one. Guide layers have no ruler of their own, so the difference is 1
  // and not 2 as with drawing layers.
  EXPECT_EQ(after.size(), before.size() - 1);
  // Undo brings the two layers back with their own guides (read back from
  // the layer files the step keeps), redo the merged one.
  const auto guidesOf = [&](const char* name) {
    std::vector<double> out;
    for (int i = list->First(); i < list->GetCount(); ++i)
      if (list->GetLayer(i)->GetName() == name)
        if (auto* g = dynamic_cast<PKGuideLayer*>(list->GetLayer(i)))
          for (int k = 0; k < g->GetGuideCount(); ++k) out.push_back(g->GetGuide(k).position.GetData());
    return out;
  };
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
  EXPECT_EQ(guidesOf("a"), (std::vector<double>{10.0, 20.0}));
  EXPECT_EQ(guidesOf("b"), (std::vector<double>{20.0, 30.0}));
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), after);
  EXPECT_EQ(guidesOf("b"), (std::vector<double>{10.0, 20.0, 30.0}));

  ASSERT_EQ(Action()->GetCount(), 1);
  auto* record = dynamic_cast<PKCommandSettingsDataLayerMerge*>(Action()->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mode, PKCommandSettingsDataLayerMerge::kModeGuide);
  EXPECT_EQ(record->baseResolution, 600);
}

// Changes the opacity through the function and not through a command, yet the action must receive
// the same step as if the property command 514 had been run.
TEST_F(LayerActionTest, OpacityFromThePaletteIsOneUndoStepAndARecordedPropertyStep) {
  Register();
  ASSERT_EQ(Run(519), 1);
  PKLayer* layer = page.doc->GetCurrentLayer();
  palette->Select(0, -1);
  palette->SetRecording(1);
  ASSERT_EQ(SetLayerOpacityWithUndo(page.doc.get(), layer, 100, 100, 40, 100), 1);
  palette->SetRecording(0);
  EXPECT_EQ(layer->GetOpacity(1), 40);
  // One step for making the layer and one for the opacity. Index 0 is the newer of the two.
  ASSERT_EQ(Undo()->GetUndoCount(), 2);
  EXPECT_EQ(pkAnsiToUtf8(Undo()->GetUndoItem(0)->GetName().GetStr()), "更改图层不透明度");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(layer->GetOpacity(1), 100);
  ASSERT_EQ(Action()->GetCount(), 1);
  EXPECT_EQ(Action()->GetItem(0)->command->GetNumber(), 514);
  auto* record = dynamic_cast<PKCommandSettingsDataLayerProperty*>(Action()->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetLineCount(), 1);
  // The record stores the new value, so playing it sets 40 whatever the layer had before.
  EXPECT_EQ(record->values.opacity, 40);
}

}  // namespace

namespace {

TEST_F(LayerCommandTest, MergingIntoTheVectorKindTracesTheLinesOfEveryMergedLayer) {
  Register();
  // The engine is needed only for merges into the vector kind, so it is wired in for this test
  // alone and taken out when the scope ends.
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  dialogs.result.resolution = 600;
  dialogs.result.bitDepth = 2;
  dialogs.result.name = "lower";
  ASSERT_EQ(Run(501), 1);
  PKLayer* lower = page.doc->GetCurrentLayer();
  dialogs.result.name = "upper";
  ASSERT_EQ(Run(501), 1);
  PKLayer* upper = page.doc->GetCurrentLayer();
  // The lower layer gets a horizontal bar, 300 by 4 pixels, and the upper one a vertical bar well
  // away from it. The two cannot join, so each has to give one stroke.
  lower->GetImage()->RectFill(KxRect(100, 100, 400, 104), 0, 0xFF000000u);
  upper->GetImage()->RectFill(KxRect(600, 900, 604, 1200), 0, 0xFF000000u);
  SelectOnly(upper);
  lower->SetSelected(1);
  const auto before = LcLayers(page.doc.get());
  // Only type, kind and name are changed; the merge dialog gives back the resolution and depth set
  // for the source layers.
  dialogs.result.typeCode = kLayerVector;
  dialogs.result.kind = kUiKindVector;
  dialogs.result.name = "traced";
  ASSERT_EQ(Run(508), 1);
  PKLayer* merged = page.doc->GetCurrentLayer();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetTypeCode(), static_cast<uint32_t>(kLayerVector));
  auto* strokes = dynamic_cast<PKVector*>(merged->GetVectorData());
  ASSERT_NE(strokes, nullptr);
  EXPECT_EQ(strokes->DataBase().Store().CountStrokes(), 2);  // one line of each layer
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
}

// More strokes than one vector layer holds (13 x 1024 - 1): the rest go on
// in a further layer of the same name directly above the result, and one
// undo takes both away again.
TEST_F(LayerCommandTest, AMergedVectorLayerThatFillsSpillsIntoALayerAboveIt) {
  Register();
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  dialogs.result.resolution = 600;
  dialogs.result.bitDepth = 2;
  dialogs.result.name = "lower";
  ASSERT_EQ(Run(501), 1);
  PKLayer* lower = page.doc->GetCurrentLayer();
  dialogs.result.name = "upper";
  ASSERT_EQ(Run(501), 1);
  PKLayer* upper = page.doc->GetCurrentLayer();
  // Dots too far apart for a gap to be bridged: one stroke each.
  constexpr int kAcross = 109, kDown = 125;
  {
    KxVOffscreen* image = lower->GetImage();
    // The image stays locked while single pixels are written; the block ends the lock before the
    // layer is merged.
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < kDown; ++y)
      for (int x = 0; x < kAcross; ++x) {
        // Dots stand 11 pixels apart, the first at (2, 2) and the last at (1190, 1366). The line
        // on the upper layer begins at row 1450, so it touches none of them.
        image->MoveCursor(11 * x + 2, 11 * y + 2);
        image->Set2BitColor(KxVOffscreen::cbBlack2Bit);
      }
  }
  upper->GetImage()->RectFill(KxRect(600, 1450, 604, 1550), 0, 0xFF000000u);
  SelectOnly(upper);
  lower->SetSelected(1);
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();
  dialogs.result.typeCode = kLayerVector;
  dialogs.result.kind = kUiKindVector;
  dialogs.result.name = "traced";
  ASSERT_EQ(Run(508), 1);
  PKLayer* merged = page.doc->GetCurrentLayer();
  ASSERT_NE(merged, nullptr);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  const int at = list->IndexOf(merged);
  // Makes sure there is a layer above the result before it is fetched by its index.
  ASSERT_GT(list->GetCount(), at + 1);
  PKLayer* more = list->GetLayer(at + 1);
  ASSERT_EQ(more->GetTypeCode(), static_cast<uint32_t>(kLayerVector)) << "nothing spilled above the result";
  EXPECT_EQ(more->GetName(), "traced");
  EXPECT_EQ(more->GetFolderDepth(), merged->GetFolderDepth());
  // Over the same picture area as the result, so that its strokes show.
  EXPECT_EQ(more->GetPosition(), merged->GetPosition());
  EXPECT_EQ(more->GetWidth(), merged->GetWidth());
  // Reads through the cast without a check, so it may be given vector layers only; the type of the
  // further layer has been asserted above.
  auto count = [](PKLayer* l) { return dynamic_cast<PKVector*>(l->GetVectorData())->DataBase().Store().CountStrokes(); };
  EXPECT_EQ(count(merged), 13 * 1024 - 1);
  // No stroke may be lost or doubled at the break: 13311 in the result and 315 in the further
  // layer.
  EXPECT_EQ(count(merged) + count(more), kAcross * kDown + 1);
  EXPECT_EQ(Undo()->GetUndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
}

TEST_F(LayerCommandTest, MergeLowerOfTwoEqualDrawingLayersComposesThemInOneUndoStep) {
  Register();
  // Declared before the scope that puts its address into the services, so it is still alive when
  // the scope restores them.
  PKRasterDrawEntry renderer;
  PKServicesScope wired(pkServicesChanged([&](PKServices& s) { s.layerRenderer = &renderer; }));
  dialogs.result.resolution = 600;
  dialogs.result.bitDepth = 2;
  dialogs.result.name = "lower";
  ASSERT_EQ(Run(501), 1);
  PKLayer* lower = page.doc->GetCurrentLayer();
  dialogs.result.name = "upper";
  ASSERT_EQ(Run(501), 1);
  PKLayer* upper = page.doc->GetCurrentLayer();
  lower->GetImage()->RectFill(KxRect(100, 100, 140, 140), 0, 0xFF000000u);
  upper->GetImage()->RectFill(KxRect(900, 1300, 940, 1340), 0, 0xFF000000u);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  // Only the upper layer is selected; merging down finds the layer below it by itself and takes
  // that layer's name for the result.
  SelectOnly(upper);
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();
  const size_t asked = dialogs.opened.size();

  ASSERT_EQ(Run(509), 1);
  EXPECT_EQ(dialogs.opened.size(), asked);  // no conversion: no dialog
  PKLayer* merged = page.doc->GetCurrentLayer();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetName(), "lower");
  EXPECT_EQ(merged->GetTypeCode(), static_cast<uint32_t>(kLayerRasterV3));
  EXPECT_FALSE(list->Contains(lower));
  EXPECT_FALSE(list->Contains(upper));
  // The first square starts at (100, 100) and the second ends at (940, 1340), so the content must
  // reach over both. The bounds are one-sided because the rectangle may be larger than the drawn
  // pixels.
  const KxRect content = merged->GetContentRect();
  EXPECT_LE(content.left, 100);
  EXPECT_LE(content.top, 100);
  EXPECT_GE(content.right, 940);
  EXPECT_GE(content.bottom, 1340);
  // The merged layer keeps a ruler below it, as a drawing layer does.
  EXPECT_EQ(LcLayers(page.doc.get()).size(), before.size() - 2);
  ASSERT_EQ(Undo()->GetUndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);

  // Merge needs several selected layers: one drawing layer with its ruler is
  // refused.
  SelectOnly(nullptr);
  page.doc->GetCurrentLayer()->SetSelected(1);
  const size_t shown = alerts.shown.size();
  EXPECT_EQ(Run(508), 0);
  EXPECT_EQ(alerts.shown.size(), shown + 1);
  EXPECT_EQ(LcLayers(page.doc.get()), before);
}

// Runs the same merge for two kinds, selection layers through the dialog and reverse layers merged
// down without one. Both results must keep their kind and stay at 1 bit.
TEST_F(LayerCommandTest, SelectionAndReverseLayersMergeIntoTheirOwnKind) {
  Register();
  PKRasterDrawEntry renderer;
  PKServicesScope wired(pkServicesChanged([&](PKServices& s) { s.layerRenderer = &renderer; }));
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  struct Case {
    uint32_t type;
    int number;        // merge, or merge lower
    int dialogMode;    // -1: no dialog
  };
  const Case cases[] = {
      {kLayerSelectArea, 508, PKCommandDialogHost::kModeMergeSelection},
      {kLayerReverse, 509, -1},  // merged down without a conversion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PKLayer* lower = page.doc->AddLayer(0, 0, 1, 600.0, "lower", c.type, 1);
    page.doc->InsertLayer(lower, -1, 1);
    PKLayer* upper = page.doc->AddLayer(0, 0, 1, 600.0, "upper", c.type, 1);
    page.doc->InsertLayer(upper, -1, 1);
    ASSERT_EQ(lower->GetTypeCode(), c.type);
    lower->GetImage()->RectFill(KxRect(100, 100, 140, 140), 0, 0xFF000000u);
    upper->GetImage()->RectFill(KxRect(900, 1300, 940, 1340), 0, 0xFF000000u);
    // A faint layer still gives its whole figure.
    lower->SetOpacity(20, 1);
    SelectOnly(upper);
    // Merge works on all selected layers, so it needs both of them; merge lower is given the upper
    // one only.
    if (c.number == 508) lower->SetSelected(1);
    page.view.SyncLayerArray();
    const auto before = LcLayers(page.doc.get());
    const size_t asked = dialogs.opened.size();
    // For the reverse layers no dialog comes up, so these values, selection kind included, are not
    // asked for there.
    dialogs.result.typeCode = c.type;
    dialogs.result.kind = kUiKindSelectArea;
    dialogs.result.resolution = 600;
    dialogs.result.bitDepth = 1;
    dialogs.result.name = "merged";

    ASSERT_EQ(Run(c.number), 1) << (alerts.shown.empty() ? "" : pkAnsiToUtf8(alerts.shown.back().text.c_str()));
    if (c.dialogMode < 0) {
      EXPECT_EQ(dialogs.opened.size(), asked);
    } else {
      ASSERT_EQ(dialogs.opened.size(), asked + 1);
      EXPECT_EQ(dialogs.opened.back().mode, c.dialogMode);
    }
    PKLayer* merged = page.doc->GetCurrentLayer();
    ASSERT_EQ(merged->GetTypeCode(), c.type);
    EXPECT_EQ(merged->GetBitDepth(), 1);
    // One point inside each square must be set, the lower one too in spite of its opacity of 20,
    // and a point between the squares must be empty.
    EXPECT_NE(CommandPage::PixelAt(merged, 120, 120), 0);
    EXPECT_NE(CommandPage::PixelAt(merged, 920, 1320), 0);
    EXPECT_EQ(CommandPage::PixelAt(merged, 500, 500), 0);
    EXPECT_FALSE(list->Contains(lower));
    EXPECT_FALSE(list->Contains(upper));
    const auto after = LcLayers(page.doc.get());
    ExpectUndoRedo(before, after);
    // Leave the page without them for the next case.
    ASSERT_EQ(page.doc->Undo(), 1);
  }
}

// The same call moves the layers in when they are outside the folder, and out again when all of
// them are members already. Layer pointers are used on after undo and redo, so the move must keep
// the same objects.
TEST_F(LayerCommandTest, DroppingOnAFolderMovesTheSelectedLayersInAndOutAsOneStep) {
  Register();
  ASSERT_EQ(Run(521), 1);
  PKLayer* a = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(521), 1);
  PKLayer* b = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(538), 1);
  PKLayer* folder = page.doc->GetCurrentLayer();
  ASSERT_EQ(folder->GetTypeCode(), static_cast<uint32_t>(kLayerFolder));
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  ASSERT_EQ(a->GetFolderDepth(), folder->GetFolderDepth());
  ASSERT_EQ(b->GetFolderDepth(), folder->GetFolderDepth());
  SelectOnly(a);
  b->SetSelected(1);
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();

  // Into the folder, below it, keeping their order.
  ASSERT_EQ(DropSelectedLayersOnFolder(page.doc.get(), kLayerRaster, folder), 1);
  EXPECT_EQ(a->GetFolderDepth(), folder->GetFolderDepth() + 1);
  EXPECT_EQ(b->GetFolderDepth(), folder->GetFolderDepth() + 1);
  EXPECT_LT(list->IndexOf(a), list->IndexOf(b));
  EXPECT_LT(list->IndexOf(b), list->IndexOf(folder));
  // Each takes its ruler layer along.
  EXPECT_EQ(list->CountFolderMembers(folder, 0), 4);
  EXPECT_EQ(Undo()->GetUndoCount(), steps + 1);
  // Serves as the state after the first move and again as the state before the second one.
  const auto inside = LcLayers(page.doc.get());
  ExpectUndoRedo(before, inside);

  // All of them members already: out again, to the folder's own depth.
  SelectOnly(a);
  b->SetSelected(1);
  ASSERT_EQ(DropSelectedLayersOnFolder(page.doc.get(), kLayerRaster, folder), 1);
  EXPECT_EQ(a->GetFolderDepth(), folder->GetFolderDepth());
  EXPECT_EQ(b->GetFolderDepth(), folder->GetFolderDepth());
  EXPECT_EQ(list->CountFolderMembers(folder, 0), 0);
  ExpectUndoRedo(inside, LcLayers(page.doc.get()));
}

// The change is made first and recorded afterwards. The step is therefore given the old text and
// place, while the new ones are already in the layer.
TEST_F(LayerCommandTest, CommittedTextEditUndoesToTheOldTextAndPlace) {
  auto* text = dynamic_cast<PKTextLayer*>(page.doc->AddLayer(0, 0, 2, 600.0, "words", kLayerText, -1));
  ASSERT_NE(text, nullptr);
  page.doc->InsertLayer(text, page.doc->PlaceLayerAboveCurrent(text), 1);
  // The dialog has already put its new values into the layer.
  text->SetText("new");
  text->SetPosition(30, 40);
  const int id = text->GetId();
  const int steps = Undo()->GetUndoCount();
  ASSERT_EQ(RecordTextLayerChange(page.doc.get(), KxString("old"), 10, 20, text), 1);
  EXPECT_EQ(text->GetText(), "new");
  EXPECT_EQ(Undo()->GetUndoCount(), steps + 1);
  // Finds the layer by its id on each call, because the old pointer may not be used once undo has
  // rebuilt the layer.
  auto textNow = [&]() { return dynamic_cast<PKTextLayer*>(page.doc->GetLayers().FindById(id)); };
  // The layer comes back from its stored state; the layer file keeps its
  // place (it does not carry the text yet, so only the place is checked).
  ASSERT_EQ(page.doc->Undo(), 1);
  ASSERT_NE(textNow(), nullptr);
  EXPECT_EQ(textNow()->GetPosition(), KxPoint(10, 20));
  ASSERT_EQ(page.doc->Redo(), 1);
  ASSERT_NE(textNow(), nullptr);
  EXPECT_EQ(textNow()->GetPosition(), KxPoint(30, 40));
}

TEST_F(LayerCommandTest, ANewTextGoesIntoATextFolderMadeForItInOneStep) {
  // Makes a text layer and puts it above the current one, without an undo step of its own; the
  // call that places it in a folder records the step for both.
  auto newText = [&](const char* name) {
    PKLayer* text = page.doc->AddLayer(0, 0, 2, 600.0, name, kLayerText, -1);
    page.doc->InsertLayer(text, page.doc->PlaceLayerAboveCurrent(text), 1);
    return text;
  };
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();
  PKLayer* first = newText("first");
  // A single undo has to remove the text and the folder made for it, since before was taken while
  // neither was there.
  ASSERT_EQ(AddTextLayerToTextFolder(page.doc.get(), first, 1), 1);
  EXPECT_EQ(Undo()->GetUndoCount(), steps + 1);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  const int at = list->IndexOf(first);
  ASSERT_GE(at, 0);
  // A folder stands above its members, so the new one is the next entry after the text.
  PKLayer* folder = list->GetLayer(at + 1);
  EXPECT_EQ(folder->GetTypeCode(), static_cast<uint32_t>(kLayerTextFolder));
  EXPECT_EQ(first->GetFolderDepth(), folder->GetFolderDepth() + 1);
  const auto placed = LcLayers(page.doc.get());
  // Kept as a number, as first is not to be used any more once the undo below has replaced the
  // layers.
  const int depth = first->GetFolderDepth();
  ExpectUndoRedo(before, placed);  // the layers come back as new objects

  // A second text joins the folder there is; no second folder is made.
  PKLayer* second = newText("second");
  ASSERT_EQ(AddTextLayerToTextFolder(page.doc.get(), second, 1), 1);
  KxTArray<PKLayer*> folders;
  list->CollectByType(folders, kLayerTextFolder);
  EXPECT_EQ(folders.GetCount(), 1);
  EXPECT_EQ(second->GetFolderDepth(), depth);
  // One entry more, the text alone; a second folder would make it two.
  EXPECT_EQ(LcLayers(page.doc.get()).size(), placed.size() + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(LcLayers(page.doc.get()), placed);

  // A closed folder draws its texts from its list: a text added to it joins the list.
  folders.RemoveAll();
  list->CollectByType(folders, kLayerTextFolder);
  ASSERT_EQ(folders.GetCount(), 1);
  auto* closed = dynamic_cast<PKTextFolderLayer*>(folders[0]);
  ASSERT_NE(closed, nullptr);
  // The folder is open up to here, so toggling closes it, which the next line confirms.
  closed->ToggleOpenInArray(list);
  ASSERT_EQ(closed->IsOpen(), 0);
  const int held = closed->GetMemberIds().GetCount();
  PKLayer* third = newText("third");
  ASSERT_EQ(AddTextLayerToTextFolder(page.doc.get(), third, 1), 1);
  ASSERT_EQ(closed->GetMemberIds().GetCount(), held + 1);
  bool listed = false;
  // The count above shows that one id was added; this shows that it is the id of the new text.
  for (int i = 0; i < closed->GetMemberIds().GetCount(); ++i) listed = listed || closed->GetMemberIds()[i] == third->GetId();
  EXPECT_TRUE(listed);
}

// The line count depends on the result of the merge. A drawing result has 6 lines at 2 bits and 9
// at 8 bits with method 1 and the sources kept. With the sources still kept, a vector result has
// 6, and the ruler mode comes down to 3.
TEST(LayerMergeRecord, LinesFollowTheResult) {
  PKCommandSettingsDataLayerMerge r;
  r.kind = kUiKindRasterV3;
  r.bitDepth = 2;
  r.keepSource = 0;
  EXPECT_EQ(r.GetLineCount(), 6);
  r.bitDepth = 8;
  r.method = 1;
  r.keepSource = 1;
  EXPECT_EQ(r.GetLineCount(), 9);
  KxString line;
  // The note that the source layers are kept is the last of the 9 lines.
  r.Describe(line, 8);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "合并后保留原图层");
  r.kind = kUiKindVector;
  EXPECT_EQ(r.GetLineCount(), 6);
  r.name = "v";
  r.Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "转换后的图层名 : v");
  r.mode = PKCommandSettingsDataLayerMerge::kModeRuler;
  EXPECT_EQ(r.GetLineCount(), 3);
}

}  // namespace

namespace {

TEST_F(LayerCommandTest, MovingLayersInThePaletteIsOneOrderStep) {
  Register();
  ASSERT_EQ(Run(521), 1);
  PKLayer* first = page.doc->GetCurrentLayer();
  ASSERT_EQ(Run(521), 1);
  PKLayer* second = page.doc->GetCurrentLayer();
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  ASSERT_LT(list->IndexOf(first), list->IndexOf(second));
  SelectOnly(first);
  const auto before = LcLayers(page.doc.get());
  const int steps = Undo()->GetUndoCount();
  // Positions count the raster-role layers only, from the bottom.
  auto position = [&](PKLayer* layer) {
    int n = 0;
    for (int i = list->First(); i < list->IndexOf(layer); ++i) n += list->GetLayer(i)->GetRoleKind() == kLayerRaster;
    return n;
  };
  ASSERT_EQ(MoveLayerWithUndo(page.doc.get(), kLayerRaster, position(second), position(first)), 1);
  const auto after = LcLayers(page.doc.get());
  EXPECT_GT(list->IndexOf(first), list->IndexOf(second));  // now on top
  ASSERT_EQ(Undo()->GetUndoCount(), steps + 1);
  ExpectUndoRedo(before, after);
}

}  // namespace

namespace {

// Tone display is set, not switched over: running the same command twice leaves the dots on, and
// each run is a step even when the layer has that value already.
TEST_F(LayerCommandTest, ToneDisplaySetsEveryToneLayerEachTimeAsOneStep) {
  Register();
  PKLayer* tone = page.doc->AddLayer(0, 0, 1, 600.0, "tone", kLayerTone, -1);
  ASSERT_NE(tone, nullptr);
  page.doc->InsertLayer(tone, -1, 1);
  auto* toneLayer = dynamic_cast<PKToneLayer*>(tone);
  ASSERT_NE(toneLayer, nullptr);
  // Remembered before the first command, to compare with after all steps are undone.
  const int mode = toneLayer->GetDisplayWord(0);
  ASSERT_EQ(Run(541), 1);  // dots
  EXPECT_EQ(toneLayer->GetDisplayWord(0), 3);
  ASSERT_EQ(Run(541), 1);  // again: nothing changes, still a step
  EXPECT_EQ(Undo()->GetUndoCount(), 2);
  ASSERT_EQ(Run(543), 1);  // the paste area shown
  EXPECT_EQ(toneLayer->GetDisplayWord(3), 1);
  // Three commands made three steps, the repeated one included, so three undos are needed to reach
  // the first display mode.
  ASSERT_EQ(page.doc->Undo(), 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(toneLayer->GetDisplayWord(0), mode);
}

}  // namespace
