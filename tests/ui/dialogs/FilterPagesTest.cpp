// The filter adjustment dialogs run for their command or attached to a
// filter page, the stream-line page of the property palette and the balloon
// frame page's width, tail and layout operations.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxPointD.h"
#include "KxVirtualMemory.h"
#include "PKFilterControl.h"
#include "PKFilterStreamLine.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKPrintControl.h"
#include "PKRulerManipulator.h"
#include "PKLayerFactory.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKTextFrameControl.h"
#include "PKTextLayer.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "PKTextGroupLayer.h"
#include "PKWFilterAdjustDlg.h"
#include "PKWLevelFilterDlg.h"
#include "PKWPosterizeDlg.h"
#include "PKStoryHost.h"
#include "PKWInsertTextFrameDlg.h"
#include "PKWModelessHost.h"
#include "PKWStreamLineDlg.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// --- Adjustment dialogs -------------------------------------------------------

struct PaletteHost : PKWModelessHost {
  // The handles are set once by the fixture. The flags decide whether the host reports a palette
  // as visible, and a hidden one is answered as null.
  HWND transform = nullptr, property = nullptr;
  bool transformVisible = false, propertyVisible = false;
  // The first argument of each SetModal call in order: 0 when the program is disabled, 1 when it
  // is enabled again.
  std::vector<int> modalCalls;
  KxWMessageLoop* GetMessageLoop() override { return nullptr; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int enable, int, int, const KxTArray<HWND>*) override { modalCalls.push_back(enable); }
  HWND GetVisibleTransformPalette() override { return transformVisible ? transform : nullptr; }
  HWND GetVisiblePropertyPalette() override { return propertyVisible ? property : nullptr; }
};

struct AdjustmentDialogs : pktest::DialogTest {
  // Three real windows, because the tests check with IsWindowEnabled what the dialog does to the
  // palettes.
  pktest::HostWindow main{300, 200};
  pktest::HostWindow transform{100, 100};
  pktest::HostWindow property{100, 100};
  PaletteHost host;
  std::unique_ptr<PKServicesScope> scope;
  struct Client : PKFilterStepClient {
    std::vector<std::pair<bool, int>> calls;  // block given, final
    void StepSettingsChanged(const _ADJUSTPARAM* block, int final) override {
      calls.emplace_back(block != nullptr, final);
    }
  } client;
  // The client through its base type, as SetClient is given it. Setting it before Create is what
  // makes a dialog attached.
  PKFilterStepClient* page = &client;

  void SetUp() override {
    pktest::DialogTest::SetUp();
    host.transform = transform.hwnd;
    host.property = property.hwnd;
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.modelessHost = &host; }));
  }
  void TearDown() override {
    // The changed services point at the host member, so they are put back before the fixture is
    // destroyed.
    scope.reset();
    pktest::DialogTest::TearDown();
  }
};

TEST_F(AdjustmentDialogs, AttachedDialogDisablesOnlyTheVisiblePaletteAndTakesNoModalBracket) {
  // Which palette is visible -> which one the dialog disables while it is open.
  struct Case {
    bool transformVisible, propertyVisible;
    // A pointer to the host's member, so that a row can name a palette before its window is looked
    // up. Null matches neither, which is the case with no visible palette.
    HWND PaletteHost::*disabled;
  } cases[] = {{true, true, &PaletteHost::transform},
               {false, true, &PaletteHost::property},
               {false, false, nullptr}};
  for (const Case& c : cases) {
    host.transformVisible = c.transformVisible;
    host.propertyVisible = c.propertyVisible;
    // The plus sign turns each lambda into a plain function pointer. The two then have one type,
    // which the braced list needs.
    for (auto make : {+[]() -> PKWFilterAdjustDlg* { return new PKWLevelFilterDlg; },
                      +[]() -> PKWFilterAdjustDlg* { return new PKWPosterizeDlg; }}) {
      std::unique_ptr<PKWFilterAdjustDlg> dialog(make());
      dialog->SetClient(page);
      ASSERT_EQ(dialog->Create(main.hwnd), 1);
      HWND window = dialog->GetHandle();
      EXPECT_EQ(GetRunningModelessDialog(), window);
      EXPECT_TRUE(IsModelessLoopRunning());
      // Exactly the palette named in the row is disabled. With both visible only transform is; the
      // property palette gets its turn when transform is hidden.
      for (HWND PaletteHost::*palette : {&PaletteHost::transform, &PaletteHost::property})
        EXPECT_EQ(IsWindowEnabled(host.*palette) == FALSE, palette == c.disabled) << c.transformVisible;
      // Moved before it is destroyed, so the checks on m_rcLast below prove that the place is
      // taken at the close: left 40 and height 90.
      SetWindowPos(window, nullptr, 40, 50, 200, 90, SWP_NOZORDER);
      DestroyWindow(window);
      EXPECT_TRUE(IsWindowEnabled(transform.hwnd));
      EXPECT_TRUE(IsWindowEnabled(property.hwnd));
      EXPECT_FALSE(IsModelessLoopRunning());
      EXPECT_EQ(dialog->m_hLoopOwner, nullptr);
      // The client is dropped with the window, so the object has to be given one again before it
      // can be shown attached a second time.
      EXPECT_EQ(dialog->GetClient(), nullptr);
      EXPECT_EQ(dialog->m_rcLast.left, 40);
      EXPECT_EQ(dialog->m_rcLast.bottom - dialog->m_rcLast.top, 90);
    }
  }
  EXPECT_TRUE(host.modalCalls.empty()) << "an attached dialog never brackets the program";
}

// One object is shown twice: first attached, then, with no new SetClient, for its command.
TEST_F(AdjustmentDialogs, DialogForItsCommandLoopsAndTheNextShowingIsForTheCommandAgain) {
  host.transformVisible = true;
  PKWPosterizeDlg dialog;
  dialog.SetClient(page);
  ASSERT_EQ(dialog.Create(main.hwnd), 1);
  DestroyWindow(dialog.GetHandle());
  EXPECT_TRUE(host.modalCalls.empty());
  // Closed once, the attachment is gone: the next showing disables the whole program.
  ASSERT_EQ(dialog.Create(main.hwnd), 1);
  // The visible palette keeps its own enabled state here: this showing goes through SetModal for
  // the whole program and does not pick out a palette.
  EXPECT_TRUE(IsWindowEnabled(transform.hwnd));
  EXPECT_TRUE(IsModelessLoopRunning());
  EXPECT_EQ(host.modalCalls, (std::vector<int>{0}));
  DestroyWindow(dialog.GetHandle());
  // The bracket is closed by destroying the window, so each 0 has its 1.
  EXPECT_EQ(host.modalCalls, (std::vector<int>{0, 1}));
  EXPECT_FALSE(IsModelessLoopRunning());
}

// --- Pages on a page document -------------------------------------------------

struct RecordingPageServices : PKPageServices {
  struct Update {
    PKPageDocument* doc;
    PageViewUpdate update;
  };
  std::vector<Update> updates;
  // Notes the document and the flags and refreshes nothing, so a test can count the requests.
  void UpdatePageViews(PKPageDocument* doc, PageViewUpdate update) override { updates.push_back({doc, update}); }
};

struct RecordingEditView : PKPageEditViewBase {
  // Pairs of invalidate and relayout, so (0, 1) is a new layout without an invalidation.
  std::vector<std::pair<int, int>> updates;
  void Update(int invalidate, int relayout) override { updates.emplace_back(invalidate, relayout); }
};

struct PageFixture : pktest::DialogTest {
  RecordingPageServices pageServices;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  pktest::HostWindow host{400, 300};

  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      // DocumentServices returns a copy of the table, but the renderer it points to is static, so
      // the pointer stays good after the copy is gone.
      s.layerRenderer = pktest::DocumentServices().layerRenderer;
      s.pageServices = &pageServices;
    }));
    // The document is built under the changed services and is released before them in TearDown.
    doc = std::make_unique<PKPageDocument>();
    doc->SetupNewPage(pktest::PageOf(182, 257, 600));
    // The remembered places are shared by all pages of a kind. Minus one means none is kept, so
    // each test starts, and leaves the next one, without a place.
    PKWStreamLineDlg::RememberedPlacement() = {-1, -1, -1, -1};
    PKWInsertTextFrameDlg::RememberedPlacement() = {-1, -1, -1, -1};
  }
  void TearDown() override {
    PKWStreamLineDlg::RememberedPlacement() = {-1, -1, -1, -1};
    PKWInsertTextFrameDlg::RememberedPlacement() = {-1, -1, -1, -1};
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
};

// --- Stream-line page ---------------------------------------------------------

struct StreamLinePage : PageFixture {
  PKBitmapLayer layer;
  // The filter has no layer of its own accord; a test whose result depends on the depth calls
  // SetLayer first.
  PKFilterStreamLine filter;

  // The caller keeps the page object and destroys its window itself, so the object can still be
  // questioned after the window is gone.
  std::unique_ptr<PKWStreamLineDlg> Open() {
    auto page = std::make_unique<PKWStreamLineDlg>();
    page->SetTarget(doc.get(), &filter);
    EXPECT_EQ(page->Create(host.hwnd), 1);
    return page;
  }
  static std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    const int n = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char buffer[64] = "";
      SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)buffer);
      texts.push_back(buffer);
    }
    return texts;
  }
};

TEST_F(StreamLinePage, PasteModeListOffersWhiteOnlyOnTwoBitLayers) {
  filter.SetLayer(&layer);
  const std::string black = pkUtf8ToAnsi("黑"), transparent = pkUtf8ToAnsi("透明");
  const std::string blackBack = pkUtf8ToAnsi("黑背景/透明"), white = pkUtf8ToAnsi("白");
  const std::string whiteBack = pkUtf8ToAnsi("白背景/透明");
  struct Case {
    int depth, stored;
    // On one and eight bits there is no white, so a stored white mode is shown as its black
    // counterpart: 1 as black and 4 as black background. On two bits the same 1 and 4 are shown as
    // white and white background.
    std::string shown;
  } cases[] = {{1, 4, blackBack}, {1, 1, black}, {1, 2, transparent}, {8, 3, blackBack},
               {2, 4, whiteBack}, {2, 1, white},  {2, 0, black}};
  for (const Case& c : cases) {
    layer.SetBitDepth(c.depth);
    // Written straight into the filter before the page opens, so a mode that the list cannot offer
    // is tested as well.
    filter.settings.Color = c.stored;
    auto page = Open();
    HWND list = GetDlgItem(page->GetHandle(), PKWStreamLineDlg::kPasteModeList);
    EXPECT_EQ(ListTexts(list).size(), c.depth == 2 ? 5u : 3u) << c.depth;
    EXPECT_EQ(pktest::SelectedText(list), c.shown) << c.depth << "/" << c.stored;
    // The substitute is for display only. Writing it back would lose the white mode when the
    // filter returns to a two-bit layer.
    EXPECT_EQ(filter.settings.Color, c.stored) << "the stored mode is kept";
    DestroyWindow(page->GetHandle());
  }
  layer.SetBitDepth(1);
  filter.settings.Color = 0;
  auto page = Open();
  EXPECT_EQ(ListTexts(GetDlgItem(page->GetHandle(), PKWStreamLineDlg::kPasteModeList)),
            (std::vector<std::string>{black, transparent, blackBack}));
  // The page has an OK button in its window but hides it.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page->GetHandle(), IDOK)));
  DestroyWindow(page->GetHandle());
}

TEST_F(StreamLinePage, EditModeButtonsSetTheModeWhetherAClickPlacesAndRefreshTheView) {
  // Set before the page is opened, so the pressed button is read from the filter and is not a
  // default of the page.
  filter.SetEditMode(PKFilterStreamLine::kEditMove);
  RecordingEditView view;
  // Joins the recording view to the document, so that the clicks below have a view to refresh.
  PKPageWindowBase window(doc.get(), &view);
  auto page = Open();
  HWND dlg = page->GetHandle();
  // The three check states in the order hand, move, move drawing; a correct page has a single 1
  // among them.
  auto checks = [&] {
    std::vector<int> on;
    for (int id : {PKWStreamLineDlg::kHandButton, PKWStreamLineDlg::kMoveButton, PKWStreamLineDlg::kMoveDrawingButton})
      on.push_back(page->GetEditModeButton(id)->GetCheck());
    return on;
  };
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0})) << "the filter's mode is on when the page opens";
  auto click = [&](int id) { SendMessageA(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id)); };
  struct Step {
    int id, mode, locked;  // locked: a click on the page places the centre
    std::vector<int> on;
  } steps[] = {{PKWStreamLineDlg::kHandButton, 0, 0, {1, 0, 0}},
               {PKWStreamLineDlg::kMoveDrawingButton, 2, 1, {0, 0, 1}},
               {PKWStreamLineDlg::kMoveButton, 1, 1, {0, 1, 0}},
               {PKWStreamLineDlg::kMoveButton, 1, 1, {0, 1, 0}}};  // again: same state, view refreshed
  // Opening the page has already updated the view, so the count starts from there and not from
  // zero.
  size_t refreshes = view.updates.size();  // the first preview's
  for (const Step& s : steps) {
    click(s.id);
    EXPECT_EQ(filter.GetEditMode(), s.mode) << s.id;
    EXPECT_EQ(doc->GetFilterControl()->GetClickToPlace(), s.locked) << s.id;
    EXPECT_EQ(checks(), s.on) << s.id;
    // The count is raised before it is compared, so each click must add exactly one update,
    // including the second click on the same button.
    ASSERT_EQ(view.updates.size(), ++refreshes);
    EXPECT_EQ(view.updates.back(), std::make_pair(0, 1));
  }
  DestroyWindow(dlg);
  EXPECT_EQ(page->IsClosing(), 1);
  // The page object outlives its window, so a late click can still reach it. The last step left
  // the move mode, and the hand's 0 would show if the click were taken.
  page->OnEditModeClick(PKWStreamLineDlg::kHandButton);
  EXPECT_EQ(filter.GetEditMode(), PKFilterStreamLine::kEditMove) << "a closing page changes nothing";
}

// No PKPageWindowBase is made here, so there is no view to refresh; the mode must be set all the
// same.
TEST_F(StreamLinePage, WithoutAPageWindowAClickStillSetsTheMode) {
  auto page = Open();
  SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(PKWStreamLineDlg::kMoveDrawingButton, BN_CLICKED), 0);
  EXPECT_EQ(filter.GetEditMode(), PKFilterStreamLine::kEditMoveDrawing);
  DestroyWindow(page->GetHandle());
}

TEST_F(StreamLinePage, PlaceIsRememberedWithTheLeftEdgeOnScreenAndTakenByTheNextPage) {
  auto first = Open();
  // Opening alone remembers nothing; the place is written when the window is destroyed.
  EXPECT_EQ(PKWStreamLineDlg::RememberedPlacement().width, -1);
  SetWindowPos(first->GetHandle(), nullptr, -30, 20, 150, 80, SWP_NOZORDER);
  DestroyWindow(first->GetHandle());
  const PKWStreamLineDlg::Placement p = PKWStreamLineDlg::RememberedPlacement();
  // The left edge of -30 is brought to 0, while the top and the size are kept as they were.
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.top, 20);
  EXPECT_EQ(p.width, 150);
  EXPECT_EQ(p.height, 80);
  auto second = Open();
  RECT r;
  GetWindowRect(second->GetHandle(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 150);
  DestroyWindow(second->GetHandle());
}

// The page's settings: numbers, arrangement, alignment and saved sets, each
// redrawing the preview (the view's update) once per real change.
struct StreamLineSettings : StreamLinePage {
  using D = _STREAMLINE_DATA;
  RecordingEditView view;
  std::unique_ptr<PKPageWindowBase> window;
  // The saved sets and the last-used settings belong to the whole program, so copies are taken
  // here and put back in TearDown.
  std::vector<D> keptSets;
  D keptLastUsed{};
  void SetUp() override {
    StreamLinePage::SetUp();
    // The base SetUp has to run first, since it makes the document. TearDown goes the other way:
    // the window is released before the base class destroys the document.
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    keptSets = GetStreamLineSets();
    keptLastUsed = GetLastUsedStreamLine();
  }
  void TearDown() override {
    GetStreamLineSets() = keptSets;
    GetLastUsedStreamLine() = keptLastUsed;
    window.reset();
    StreamLinePage::TearDown();
  }
  // The number is taken when the field loses the focus, so the text is set and that notification
  // sent. The tests of the balloon page use TypeInto instead, where each change counts.
  static void Type(HWND dlg, int id, const char* text) {
    SetWindowTextA(GetDlgItem(dlg, id), text);
    SendMessageA(dlg, WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dlg, id));
  }
  static void Click(HWND dlg, int id) {
    SendMessageA(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
  }
  static int Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }
};

TEST_F(StreamLineSettings, ANumberTakesItsFieldOnlyWhenItChangesAndAVariationChecksItsBox) {
  filter.settings.LineCount = 8;
  filter.settings.LineWidth = 2.0;
  // Both start at zero, so the later check can only come from typing a variation.
  filter.settings.LengthCheck = 0;
  filter.settings.DisturbLength = 0.0;
  auto page = Open();
  HWND dlg = page->GetHandle();
  struct Step {
    int id;
    const char* text;
    // A member pointer, so that one loop can check different fields. LineCount is no double and is
    // therefore marked by null.
    double D::*field;  // null: the count
    double value;
    int lengthCheck;
    bool redraws;
  } steps[] = {
      {1342, "12", nullptr, 12, 0, true},
      {1342, "12", nullptr, 12, 0, false},               // the same again: nothing
      {1077, "2.0", &D::LineWidth, 2.0, 0, false},       // the value as shown
      {1077, "abc", &D::LineWidth, 2.0, 0, false},       // no number: the field is kept
      {1360, "0.5", &D::DisturbLength, 0.5, 1, true},    // a variation checks its box
      {1360, "0", &D::DisturbLength, 0.0, 1, true},      // back to 0: the box stays
      {1255, "900", &D::LineLength, 600.0, 1, true},     // beyond the range: its end
  };
  for (const Step& step : steps) {
    // Taken before each entry: the updates must grow for a real change and stay equal otherwise.
    const size_t before = view.updates.size();
    Type(dlg, step.id, step.text);
    if (step.field) EXPECT_DOUBLE_EQ(filter.settings.*step.field, step.value) << step.id << " " << step.text;
    else EXPECT_EQ(filter.settings.LineCount, int(step.value)) << step.text;
    EXPECT_EQ(filter.settings.LengthCheck, step.lengthCheck) << step.id << " " << step.text;
    // The box on the page has to agree with the setting after each step, also when the step
    // changed neither.
    EXPECT_EQ(Checked(dlg, 1254), step.lengthCheck) << step.id << " " << step.text;
    EXPECT_EQ(view.updates.size() > before, step.redraws) << step.id << " " << step.text;
  }
  EXPECT_EQ(page->IsChanged(), 1);
  DestroyWindow(dlg);
}

TEST_F(StreamLineSettings, ArrangementRadiosAndAlignmentChangeTheRow) {
  filter.settings.ArrangeType = 0;
  // Two entries far apart get offsets of opposite sign, so aligning has to clear the table and not
  // just its beginning.
  filter.settings.LagTable[3] = 5.0;
  filter.settings.LagTable[511] = -2.0;
  auto page = Open();
  HWND dlg = page->GetHandle();
  EXPECT_EQ(Checked(dlg, PKWStreamLineDlg::kArrangeCentre), 1) << "ArrangeType 0 is the middle button";
  const struct {
    int id, type;
  } radios[] = {{PKWStreamLineDlg::kArrangeStart, 1}, {PKWStreamLineDlg::kArrangeEnd, 2},
                {PKWStreamLineDlg::kArrangeCentre, 0}};
  // The stored type does not follow the order of the buttons: start, centre and end are 1, 0 and
  // 2.
  for (const auto& radio : radios) {
    Click(dlg, radio.id);
    EXPECT_EQ(filter.settings.ArrangeType, radio.type) << radio.id;
    // Each click must leave its own button checked and clear the other two.
    for (int id : {PKWStreamLineDlg::kArrangeStart, PKWStreamLineDlg::kArrangeCentre, PKWStreamLineDlg::kArrangeEnd})
      EXPECT_EQ(Checked(dlg, id), id == radio.id) << radio.id << " / " << id;
  }
  const size_t before = view.updates.size();
  // Aligning sets the offsets back to zero and has to redraw, since the strokes move.
  Click(dlg, PKWStreamLineDlg::kAlignButton);
  EXPECT_DOUBLE_EQ(filter.settings.LagTable[3], 0.0);
  EXPECT_DOUBLE_EQ(filter.settings.LagTable[511], 0.0);
  EXPECT_GT(view.updates.size(), before);
  DestroyWindow(dlg);
}

TEST_F(StreamLineSettings, OversamplingIsOfferedUpTo720DpiOnly) {
  filter.settings.OverSampling = 1;
  const struct {
    double dpi;
    int enabled;
  } cases[] = {{600, 1}, {720, 1}, {1200, 0}};
  for (const auto& c : cases) {
    layer.SetResolution(c.dpi);
    // The page takes the resolution from a running filter, so each case begins it with its own
    // value and ends it before the next.
    filter.Begin(&layer, nullptr, nullptr, KxRect(0, 0, 10, 10), c.dpi);
    auto page = Open();
    HWND box = GetDlgItem(page->GetHandle(), PKWStreamLineDlg::kOverSamplingCheck);
    EXPECT_EQ(IsWindowEnabled(box) ? 1 : 0, c.enabled) << c.dpi;
    // At 1200 dpi the box is shown unchecked as well as disabled, although the setting is still 1.
    EXPECT_EQ(Checked(page->GetHandle(), PKWStreamLineDlg::kOverSamplingCheck), c.enabled) << c.dpi;
    DestroyWindow(page->GetHandle());
    filter.End();
  }
  EXPECT_EQ(filter.settings.OverSampling, 1) << "showing the box off changes no setting";
}

// Answers the set dialog with a chosen entry, without a window.
struct ScriptedStreamPage : PKWStreamLineDlg {
  int answer = 0;
  // The set number the page passes at each call: -1 for the last-used entry, otherwise the index
  // into the saved sets.
  std::vector<int> starts;
  // Stands in for the modal dialog: returns 1 as if it had been accepted, with the prepared answer
  // as the chosen set.
  int RunSetDialog(int start, int* chosen) override {
    starts.push_back(start);
    *chosen = answer;
    return 1;
  }
};

TEST_F(StreamLineSettings, AChosenSetKeepsTheCentreAndAnEditedChosenSetTakesItsOwn) {
  D set;
  SetStreamLineDefaults(set);
  // Writes at most the size of the name field, ending zero included.
  std::snprintf(set.Name, sizeof set.Name, "%s", "wide");
  set.LineWidth = 1.5;
  set.CenterX = 10;
  set.CenterY = 20;
  GetStreamLineSets() = {set};
  // Far from the set's own centre of (10, 20), so it is plain afterwards which of the two was
  // used.
  filter.settings.CenterX = 500;
  filter.settings.CenterY = 600;
  filter.SetCenterOnView(0);  // the layer's own lines edited again
  ScriptedStreamPage page;
  page.SetTarget(doc.get(), &filter);
  ASSERT_EQ(page.Create(host.hwnd), 1);
  HWND dlg = page.GetHandle();
  HWND combo = GetDlgItem(dlg, PKWStreamLineDlg::kPresetList);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2) << "last-used, then the saved set";
  // Editing the sets with the last-used entry chosen changes nothing.
  page.OnEditSets();
  // List entry 0 is the last-used one, so a list index is one more than the set's index: 0 goes to
  // the dialog as -1 and 1 as 0.
  EXPECT_EQ(page.starts, (std::vector<int>{-1}));
  EXPECT_EQ(filter.settings.CenterX, 500);
  EXPECT_DOUBLE_EQ(filter.settings.LineWidth, GetLastUsedStreamLine().LineWidth);
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  // Selecting by message does not notify the parent, so the choice is reported here.
  SendMessageA(dlg, WM_COMMAND, MAKELONG(PKWStreamLineDlg::kPresetList, CBN_SELCHANGE), (LPARAM)combo);
  EXPECT_DOUBLE_EQ(filter.settings.LineWidth, 1.5);
  EXPECT_EQ(filter.settings.CenterX, 500) << "choosing a set keeps the strokes where they are";
  EXPECT_EQ(filter.settings.CenterY, 600);
  // With the set chosen, the edited set moves the strokes to its centre.
  page.OnEditSets();
  // The set is selected now, so its index 0 is passed on, and the answer 0 takes it again, this
  // time with its centre.
  EXPECT_EQ(page.starts.back(), 0);
  EXPECT_EQ(filter.settings.CenterX, 10);
  EXPECT_EQ(filter.settings.CenterY, 20);
  EXPECT_EQ(doc->GetFilterControl()->GetHandlePoint(0).x, 10) << "the centre handle follows";
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  // The set dialog answering "no set" falls back on the last-used settings.
  page.answer = -1;
  page.OnEditSets();
  // The answer -1 leads to list entry 0, by the same shift of one.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_DOUBLE_EQ(filter.settings.LineWidth, GetLastUsedStreamLine().LineWidth);
  DestroyWindow(dlg);
}

// The saved stream-line sets: the numbered default name, and deleting from
// the end down to an empty list.
struct ScriptedStreamSets : PKWStreamLineSetDlg {
  using PKWStreamLineSetDlg::PKWStreamLineSetDlg;
  std::vector<std::string> offered;
  // Keeps the name offered, replaces it and returns 1 as if the user had accepted, so no window
  // opens.
  int AskName(KxString& name) override {
    offered.push_back(pkAnsiToUtf8(name.GetStr()));
    name = "new";
    return 1;
  }
};

TEST(StreamLineSets, DeletingTheLastLeavesTheNewLastChosenAndAnEmptyListChoosesNone) {
  std::vector<_STREAMLINE_DATA> sets(3);
  for (size_t i = 0; i < sets.size(); ++i) {
    SetStreamLineDefaults(sets[i]);
    std::snprintf(sets[i].Name, sizeof sets[i].Name, "s%zu", i);
  }
  _STREAMLINE_DATA current;
  SetStreamLineDefaults(current);
  current.LineCount = 40;
  // The counter is shared between dialogs, so a fixed value is needed for the default name
  // expected further down.
  PKWStreamLineSetDlg::NameCounter() = 7;
  {
    // Opened on the last of three sets. Deletion works on the dialog's own list: s2 goes, s1
    // becomes the last, and sets is replaced at OnOK.
    ScriptedStreamSets dialog(sets, current, 2);
    dialog.DeleteFocused();
    ASSERT_EQ(dialog.GetWorkingList().size(), 2u);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetChosen(), 1) << "the new last set is chosen";
    EXPECT_STREQ(sets[1].Name, "s1");
  }
  {
    // The two sets left by the block above are deleted from the first on; the third call meets an
    // empty list and must do nothing.
    ScriptedStreamSets dialog(sets, current, 0);
    dialog.DeleteFocused();
    dialog.DeleteFocused();
    dialog.DeleteFocused();  // nothing left to delete
    dialog.OnOK();
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(dialog.GetChosen(), -1);
  }
  ScriptedStreamSets dialog(sets, current, -3);
  dialog.RecordCurrent();
  EXPECT_EQ(dialog.offered, (std::vector<std::string>{"设置7"}));
  ASSERT_EQ(dialog.GetWorkingList().size(), 1u);
  // The recorded set is a copy of the current settings, recognisable by the 40, under the name the
  // user gave.
  EXPECT_EQ(dialog.GetWorkingList()[0].LineCount, 40);
  EXPECT_STREQ(dialog.GetWorkingList()[0].Name, "new");
  EXPECT_TRUE(sets.empty()) << "only OK replaces the program's list";
}

// --- Balloon frame page -------------------------------------------------------

struct CountingFrameControl : PKTextFrameControl {
  using PKTextFrameControl::PKTextFrameControl;
  int redraws = 0;
  // Counts the request in place of drawing, so a test can demand exactly one.
  void UpdateFrame() override { ++redraws; }
};

struct BalloonPage : PageFixture {
  // The document owns the control; this pointer is good until TearDown releases the document.
  CountingFrameControl* control = nullptr;
  PKWInsertTextFrameDlg::Record record;

  void SetUp() override {
    PageFixture::SetUp();
    auto owned = std::make_unique<CountingFrameControl>(doc.get());
    // Read before the move in the next line, after which owned is empty.
    control = owned.get();
    doc->SetControls(nullptr, nullptr, std::move(owned), nullptr);
    // A frame of 400 x 200 pixels with round edges, so the growth expected in the tests can be
    // worked out by hand.
    control->SetFrameRect(KxRect(100, 100, 500, 300));
    record.frameKind = PKWInsertTextFrameDlg::kRulerFrame;
    // A closed frame with its fill on; the tests change single fields and then call Open, which
    // hands the record to the page.
    record.fillLocked = 0;
    record.fill = 1;
    record.fillColor = 0xFF112233u;
    record.lineColor = 0xFF000000u;
  }
  std::unique_ptr<PKWInsertTextFrameDlg> Open(PKTextGroupLayer* balloon = nullptr) {
    auto page = std::make_unique<PKWInsertTextFrameDlg>();
    page->SetParameters(doc.get(), record, balloon);
    EXPECT_EQ(page->Create(host.hwnd), 1);
    // Creating the page refreshes the views itself. The counts are cleared after that, so they
    // cover just what the test does next.
    pageServices.updates.clear();
    control->redraws = 0;
    return page;
  }
  // One action must draw the frame once and ask once for a view update with both flags. The counts
  // are those gathered since Open or since a test last cleared them.
  void ExpectOneRedraw(const char* what) {
    EXPECT_EQ(control->redraws, 1) << what;
    ASSERT_EQ(pageServices.updates.size(), 1u) << what;
    const auto& u = pageServices.updates[0];
    EXPECT_EQ(u.doc, doc.get());
    EXPECT_EQ(u.update, PageViewUpdate::Invalidate | PageViewUpdate::Relayout) << what;
  }
};

TEST_F(BalloonPage, LineWidthAppliesAValidChangedWidthWithTheFillOfAClosedFrame) {
  auto page = Open();
  HWND edit = GetDlgItem(page->GetHandle(), PKWInsertTextFrameDlg::kLineWidthEdit);
  // Not numbers, out of range or unchanged: nothing happens, nothing is said.
  for (const char* text : {"abc", "7", "0.05", "1.0"}) {
    // The four texts are no number, too large, too small and the width already in use. TypeInto
    // replaces the text in one go, so the page handles each as a single change.
    pktest::TypeInto(edit, text);
    EXPECT_EQ(control->redraws, 0) << text;
    EXPECT_TRUE(pageServices.updates.empty()) << text;
    EXPECT_EQ(page->IsModified(), 0) << text;
  }
  EXPECT_TRUE(pktest::Alerts().empty());
  pktest::TypeInto(edit, "2");
  EXPECT_DOUBLE_EQ(control->GetLineWidth(), 2.0);
  // A new width is sent with the line and fill colours, so both must arrive unchanged.
  EXPECT_EQ(control->GetLineColor(), 0xFF000000u);
  EXPECT_EQ(control->GetFillColor(), 0xFF112233u);
  // 1 mm more at 600 dpi is 24 pixels: 12 on every side.
  EXPECT_EQ(control->GetFrameRect(), KxRect(88, 88, 512, 312));
  ExpectOneRedraw("line width");
  EXPECT_EQ(page->IsModified(), 1);
  DestroyWindow(page->GetHandle());
}

TEST_F(BalloonPage, OpenFrameOrFillOffDrawsWithoutFill) {
  // Either reason is enough to drop the fill: an open frame with the box still checked, and then a
  // closed frame with the box cleared.
  for (int openFrame : {1, 0}) {
    record.fillLocked = openFrame;
    auto page = Open();
    if (!openFrame) CheckDlgButton(page->GetHandle(), PKWInsertTextFrameDlg::kFill, BST_UNCHECKED);
    // The fill colour reaches the control together with a new width, so a width is typed to make
    // it go there.
    pktest::TypeInto(GetDlgItem(page->GetHandle(), PKWInsertTextFrameDlg::kLineWidthEdit), "3");
    EXPECT_EQ(control->GetFillColor(), PKWInsertTextFrameDlg::kNoFill) << openFrame;
    DestroyWindow(page->GetHandle());
  }
}

TEST_F(BalloonPage, TailWidthGoesToTheFrameControl) {
  auto page = Open();
  pktest::TypeInto(GetDlgItem(page->GetHandle(), PKWInsertTextFrameDlg::kTailWidthEdit), "2.5");
  EXPECT_DOUBLE_EQ(control->GetTailWidth(), 2.5);
  // Unlike the line width, which grows the rectangle by half the difference on each side, the tail
  // width leaves it alone.
  EXPECT_EQ(control->GetFrameRect(), KxRect(100, 100, 500, 300)) << "the frame keeps its size";
  ExpectOneRedraw("tail width");
  EXPECT_EQ(page->IsModified(), 1);
  DestroyWindow(page->GetHandle());
}

TEST_F(BalloonPage, DeleteTailRemovesTheSelectedTailsOrSaysNoneIsSelected) {
  // Replaces the control's tails with one for each number given; 1 makes the tail's first point
  // selected, 0 leaves it unselected.
  auto addTails = [&](std::vector<int> selected) {
    control->GetTails().RemoveAll();
    for (int s : selected) {
      _TAILCTRLINFO t;
      t.count = 3;
      t.point[0].x = s;
      t.point[0].selected = s;
      control->GetTails().Add(t);
    }
  };
  auto page = Open();
  HWND dlg = page->GetHandle();
  // The second and fourth tails are selected. Two must remain, and the sum of their flags must be
  // 0.
  addTails({0, 1, 0, 1});
  pktest::Click(dlg, PKWInsertTextFrameDlg::kDeleteTail);
  ASSERT_EQ(control->GetTails().GetCount(), 2);
  EXPECT_EQ(control->GetTails()[0].point[0].selected + control->GetTails()[1].point[0].selected, 0);
  ExpectOneRedraw("delete tail");
  EXPECT_TRUE(pktest::Alerts().empty());

  // Cleared because the first deletion has been counted, so the second click is judged by itself.
  pageServices.updates.clear();
  control->redraws = 0;
  pktest::Click(dlg, PKWInsertTextFrameDlg::kDeleteTail);
  EXPECT_EQ(control->GetTails().GetCount(), 2);
  EXPECT_EQ(control->redraws, 0);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("因为尾巴没被选择，或一部以外没被选择不能删掉尾巴。"));
  // The mask keeps the bits that select the icon and ignores the ones for the buttons.
  EXPECT_EQ(pktest::Alerts()[0].style & 0xF0, (UINT)MB_ICONINFORMATION);
  DestroyWindow(dlg);

  // An image frame has no tails to delete: nothing happens, nothing is said.
  record.frameKind = PKWInsertTextFrameDlg::kImageFrame;
  auto image = Open();
  // The tail is selected, so it is the kind of frame, and not a missing selection, that stops the
  // deletion.
  addTails({1});
  pktest::Click(image->GetHandle(), PKWInsertTextFrameDlg::kDeleteTail);
  EXPECT_EQ(control->GetTails().GetCount(), 1);
  // Still the one message from the click before.
  EXPECT_EQ(pktest::Alerts().size(), 1u);
  DestroyWindow(image->GetHandle());
}

// A balloon design (no text) whose frame is a ruler rectangle, or an image
// frame, its corners at (10, 10) and (60, 30) mm and its text area inside.
std::unique_ptr<PKTextGroupLayer> Design(PKPageDocument& doc, bool ruler) {
  PKPageInfo* page = doc.GetPageInfo();
  // The factory returns the base type. The cast gives the group's own interface, and the
  // unique_ptr owns the layer until the caller takes it.
  std::unique_ptr<PKTextGroupLayer> design(dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, page)));
  design->SetResolution(600.0);
  if (ruler) {
    auto* frame = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page));
    frame->Initialize("frame");
    // Ruler points are in units of 1/9600 inch, so 10 mm become 10 / 25.4 * 9600, about 3779.5.
    const double l = 10 / 25.4 * 9600, t = l, r = 60 / 25.4 * 9600, b = 30 / 25.4 * 9600;
    const KxPointD points[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    frame->AddRulerFromPoints(points, 4, 1, KxLength(), kRulerStraight);
    design->AddChildOnTop(frame);
  } else {
    auto* frame = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, page));
    frame->CreateImage(600, 300, 8, 600.0, "frame");
    design->AddChildOnTop(frame);
  }
  // The same corners in pixels at 600 dpi: 10 mm are 236, 60 mm are 1417 and 30 mm are 709, which
  // gives a frame of 1181 x 473.
  design->SetStoredRect(KxRect(236, 236, 1417, 709));
  // The text area is measured from the frame's own corner. Its centre, at about (590, 236), is the
  // middle of the frame, so the balloon sits evenly round its text.
  design->SetFrameRect(KxRect(200, 100, 981, 373));
  // In millimetres, from the top left down, across and up again: index 2 is opposite index 0, as
  // in the ruler's points, but 1 and 3 are exchanged.
  const KxPointD corners[4] = {KxPointD(10, 10), KxPointD(10, 30), KxPointD(60, 30), KxPointD(60, 10)};
  design->SetCornerPoints(corners);
  return design;
}

// Lists the top-level layers by pointer, so two lists are equal only when the same objects stand
// in the same order.
std::vector<PKLayer*> LayersOf(PKPageDocument& doc) {
  std::vector<PKLayer*> out;
  for (int i = 0; i < doc.GetLayers().GetCount(); ++i) out.push_back(doc.GetLayers().GetLayer(i));
  return out;
}

TEST_F(BalloonPage, AnExistingBalloonIsLaidOutFromItsCornerPointsUnlessItFitsTheText) {
  auto design = Design(*doc, true);
  PKTextGroupLayer balloon;
  // Other corners than the design's, so the frame's place shows which of the two was used.
  const KxPointD corners[4] = {KxPointD(20, 20), KxPointD(20, 40), KxPointD(70, 40), KxPointD(70, 20)};
  balloon.SetCornerPoints(corners);
  KxPointD out[4];
  // The caller's array is filled and also returned.
  EXPECT_EQ(balloon.GetCornerPoints(out), out);
  EXPECT_DOUBLE_EQ(out[2].x, 70);
  EXPECT_DOUBLE_EQ(out[1].y, 40);

  record.frameLayer = design.get();
  auto page = Open(&balloon);
  // The balloon's corners at 600 dpi: 20 mm are 472, 70 mm are 1654 and 40 mm are 945.
  EXPECT_EQ(control->GetFrameRect(), KxRect(472, 472, 1654, 945));
  EXPECT_EQ(balloon.IsVisible(), 0) << "hidden while its frame is edited";
  // Closing with 2 discards the edit and closing with 1 applies it; discarding has to make the
  // hidden balloon visible again.
  page->OnClose(2);
  EXPECT_EQ(balloon.IsVisible(), 1);
  EXPECT_EQ(control->GetPreviewFrameLayer(), nullptr);
  DestroyWindow(page->GetHandle());
}

TEST_F(BalloonPage, WithoutATextTheFrameListIsLockedAndFitToTextOffAndDisabled) {
  // The record asks for the fit, so the box found clear below was cleared by the page for want of
  // a text.
  record.fitToText = 1;
  auto page = Open();
  HWND h = page->GetHandle();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, PKWInsertTextFrameDlg::kFrameList)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, PKWInsertTextFrameDlg::kFitToText)));
  EXPECT_EQ(IsDlgButtonChecked(h, PKWInsertTextFrameDlg::kFitToText), (UINT)BST_UNCHECKED);
  DestroyWindow(h);
}

TEST_F(BalloonPage, AnImageFrameDisablesEveryLineFillAndTailControl) {
  auto design = Design(*doc, false);
  record.frameLayer = design.get();
  // The kind has to match the frame layer made above, which is a bitmap here and not a ruler.
  record.frameKind = PKWInsertTextFrameDlg::kImageFrame;
  auto page = Open();
  HWND h = page->GetHandle();
  for (int id : {1072, 1277, 1326, 1342, 1327, 1325, 1065, 1350, 1351})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
  // Keeping the proportions makes sense for an image as well, so this control stays on.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, PKWInsertTextFrameDlg::kKeepRatio)));
  EXPECT_EQ(control->GetFrameKind(), PKTextFrameControl::kRasterFrame);
  page->OnClose(2);
  DestroyWindow(h);
}

struct NewBalloonPage : BalloonPage {
  // The document holds this layer once it is inserted; the pointer is kept so that tests can look
  // for it in the list.
  PKTextLayer* text = nullptr;
  std::unique_ptr<PKTextGroupLayer> design;
  void SetUp() override {
    BalloonPage::SetUp();
    text = dynamic_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, doc->GetPageInfo()));
    // Ends SetUp before the pointer is used, in case the factory gives something other than a text
    // layer.
    ASSERT_NE(text, nullptr);
    const KxPoint position(1200, 1200);
    text->SetResolutionAndPosition(600.0, &position);
    text->SetSize(400, 200);
    text->SetName("words");
    doc->GetLayers().InsertLayer(text, 1, -1);
    design = Design(*doc, true);
    // A text together with a frame and no existing balloon is what makes the page build a new one.
    record.textLayer = text;
    record.frameLayer = design.get();
    record.fill = 0;
  }
};

TEST_F(NewBalloonPage, ApplyMakesTheBalloonInOneUndoStepAndUndoBringsTheTextBack) {
  const std::vector<PKLayer*> before = LayersOf(*doc);
  // The balloon takes the text's place in the list, so this index is used both after applying and
  // after the undo.
  const int at = doc->GetLayers().IndexOf(text);
  const int undos = doc->GetUndoManager()->GetUndoCount();
  auto page = Open();
  EXPECT_EQ(doc->GetLayers().GetCount(), int(before.size()) + 2) << "the preview frame and the text clone";
  // Copied while the page is open, because closing ends the editing of the frame.
  const KxRect frame = control->GetFrameRect();
  page->OnClose(1);
  DestroyWindow(page->GetHandle());
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), undos + 1);
  EXPECT_EQ(std::string(doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), pkUtf8ToAnsi("添加文本对话框"));
  // The preview frame and the clone are gone and the text has been replaced by one group, so the
  // number of layers is what it was.
  ASSERT_EQ(doc->GetLayers().GetCount(), int(before.size()));
  PKLayer* made = doc->GetLayers().GetLayer(at);
  EXPECT_EQ(made->GetTypeCode(), uint32_t(kLayerTextGroup));
  EXPECT_EQ(doc->GetLayers().IndexOf(text), -1);
  // Its corners are the frame's on the page, not the design's: the next edit starts there.
  KxPointD corners[4];
  dynamic_cast<PKTextGroupLayer*>(made)->GetCornerPoints(corners);
  const double mm = 25.4 / 600;
  // A pixel at 600 dpi is 25.4 / 600 mm, so a left edge at pixel 472 would be a corner at about
  // 19.98 mm.
  EXPECT_NEAR(corners[0].x, frame.left * mm, 1e-6);
  EXPECT_NEAR(corners[0].y, frame.top * mm, 1e-6);
  EXPECT_NEAR(corners[2].x, frame.right * mm, 1e-6);
  EXPECT_NEAR(corners[2].y, frame.bottom * mm, 1e-6);
  ASSERT_EQ(doc->Undo(), 1);
  ASSERT_EQ(doc->GetLayers().GetCount(), int(before.size()));
  // Checks the kind of layer at that place and not the pointer.
  EXPECT_EQ(doc->GetLayers().GetLayer(at)->GetTypeCode(), uint32_t(kLayerText));
}

// The balloon materials a story host lists: by name, each read as the
// design it stands for, or as nothing (a material that holds no balloon).
struct MaterialShelf : PKStoryHost {
  PKPageDocument* doc = nullptr;
  std::vector<bool> balloons;  // per material: read as a design or not
  // The numbers of the materials the page tried to read, in order, including those that gave
  // nothing.
  std::vector<int> opened;
  void CollectBalloonMaterials(std::vector<BalloonMaterial>& out) override {
    for (size_t i = 0; i < balloons.size(); ++i)
      out.push_back(BalloonMaterial{KxString(("m" + std::to_string(i)).c_str()),
                                    KxFilePath(("/shelf/mt" + std::to_string(i)).c_str())});
  }
  PKLayer* OpenBalloonMaterial(const KxFilePath& folder, PKPageInfo*) override {
    // The first nine characters, "/shelf/mt", are cut off, so "/shelf/mt2" gives 2.
    const int n = std::stoi(std::string(folder.GetPathString().GetStr()).substr(9));
    opened.push_back(n);
    // The design is released from its pointer, so whoever asked for it takes it over. A material
    // without a balloon is answered with null.
    return balloons[n] ? Design(*doc, true).release() : nullptr;
  }
};

TEST_F(NewBalloonPage, WithoutAStartingFrameTheFirstReadableMaterialFramesTheTextAndApplyMakesTheBalloon) {
  MaterialShelf shelf;
  shelf.doc = doc.get();
  shelf.balloons = {false, true, true};
  // Adds the story host on top of the fixture's services. It is declared after the shelf and
  // before the page, so it ends after the page and before the shelf.
  PKServicesScope story{pkServicesChanged([&](PKServices& s) { s.storyHost = &shelf; })};
  record.frameLayer = nullptr;
  const int at = doc->GetLayers().IndexOf(text);
  auto page = Open();
  HWND list = GetDlgItem(page->GetHandle(), PKWInsertTextFrameDlg::kFrameList);
  EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3) << "every material is listed by name";
  // The search stops at the first material that can be read: 0 gives nothing, 1 is taken, and 2 is
  // listed but not opened.
  EXPECT_EQ(shelf.opened, (std::vector<int>{0, 1})) << "the first material holds no balloon";
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 1);
  // Choosing the unreadable one keeps the frame; the third one is read.
  page->SelectFrame(0);
  // A choice that yields no frame does not count as a change; the frame of material 1 stays in
  // use.
  EXPECT_EQ(page->IsModified(), 0);
  page->SelectFrame(2);
  EXPECT_EQ(shelf.opened, (std::vector<int>{0, 1, 0, 2}));
  EXPECT_EQ(page->IsModified(), 1);
  page->OnClose(1);
  DestroyWindow(page->GetHandle());
  PKLayer* made = doc->GetLayers().GetLayer(at);
  ASSERT_EQ(made->GetTypeCode(), uint32_t(kLayerTextGroup));
  // The text has moved into the new group, which must hold a text layer of its own.
  EXPECT_NE(dynamic_cast<PKTextGroupLayer*>(made)->FindLastTextLayer(), nullptr);
}

TEST_F(NewBalloonPage, DiscardLeavesThePageAsItWas) {
  const std::vector<PKLayer*> before = LayersOf(*doc);
  const int undos = doc->GetUndoManager()->GetUndoCount();
  auto page = Open();
  // Gives the page a change to throw away, so the checks below do not pass merely because nothing
  // was done.
  pktest::Click(page->GetHandle(), PKWInsertTextFrameDlg::kAddTail);
  EXPECT_EQ(control->GetTails().GetCount(), 1);
  EXPECT_EQ(page->IsModified(), 1);
  page->OnClose(2);
  // The second call asks for applying. It must return 1 without making the balloon, as the undo
  // count below confirms.
  EXPECT_EQ(page->OnClose(1), 1) << "a second close does nothing";
  DestroyWindow(page->GetHandle());
  EXPECT_EQ(LayersOf(*doc), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undos);
  EXPECT_EQ(control->GetPreviewFrameLayer(), nullptr);
  EXPECT_EQ(control->GetTextLayer(), nullptr);
}

// A template whose text area lies off its middle (the tail side wider): the
// new balloon is placed so that the text area's centre, scaled as the frame
// is, lies on the text's centre.
TEST_F(NewBalloonPage, TheTemplatesTextAreaCentreLandsOnTheText) {
  design->SetFrameRect(KxRect(100, 50, 500, 250));  // centre (300, 150) of a 1181 x 473 frame
  // Different factors across and down, so using one of them for both directions would show.
  record.scaleX = 2.0;
  record.scaleY = 1.0;
  auto page = Open();
  const KxRect frame = control->GetFrameRect(), words = control->GetText().rect;
  // An empty rectangle would make the comparison of the two centres meaningless.
  ASSERT_FALSE(words.IsRectEmpty());
  // 1181 * 2 gives 2362, while the height of 473 is kept by the factor 1.
  EXPECT_EQ(frame.Width(), 2362);
  EXPECT_EQ(frame.Height(), 473);
  // The text area's centre at (300, 150) becomes (600, 150) after scaling. One pixel of difference
  // is allowed for rounding.
  EXPECT_NEAR(frame.left + 600, words.left + words.Width() / 2, 1);
  EXPECT_NEAR(frame.top + 150, words.top + words.Height() / 2, 1);
  page->OnClose(2);
  DestroyWindow(page->GetHandle());
}

// Applying remembers the line and fill settings; the next new balloon's
// record starts from them.
TEST_F(NewBalloonPage, ApplyRemembersTheLineAndFillForTheNextNewBalloon) {
  // The settings are shared by the program and not restored by the fixture, so this test keeps a
  // copy and puts it back itself.
  const auto saved = PKWInsertTextFrameDlg::LastBalloonSettings();
  record.fill = 1;
  record.fillColor = 0xFF445566u;
  auto page = Open();
  pktest::TypeInto(GetDlgItem(page->GetHandle(), PKWInsertTextFrameDlg::kLineWidthEdit), "2.5");
  pktest::TypeInto(GetDlgItem(page->GetHandle(), PKWInsertTextFrameDlg::kTailWidthEdit), "1.5");
  page->OnClose(1);
  DestroyWindow(page->GetHandle());
  const auto next = PKWInsertTextFrameDlg::NewBalloonRecord(text);
  // Put back before the checks; next is a copy, so it keeps the remembered values.
  PKWInsertTextFrameDlg::LastBalloonSettings() = saved;
  EXPECT_EQ(next.textLayer, text);
  EXPECT_DOUBLE_EQ(next.lineWidth, 2.5);
  // Typed as the second change after the line width, so both edits made on the page have to be
  // remembered, not just the last.
  EXPECT_DOUBLE_EQ(next.tailWidth, 1.5);
  EXPECT_EQ(next.lineColor, 0xFF000000u);
  EXPECT_EQ(next.fill, 1);
  EXPECT_EQ(next.fillColor, 0xFF445566u);
}

TEST_F(BalloonPage, DestroyedPageKeepsItsPlaceOnScreen) {
  auto page = Open();
  // Both edges lie off the screen here, so the left and the top must each come back as 0, while
  // the size of 120 x 90 stays.
  SetWindowPos(page->GetHandle(), nullptr, -5, -8, 120, 90, SWP_NOZORDER);
  DestroyWindow(page->GetHandle());
  const PKWInsertTextFrameDlg::Placement p = PKWInsertTextFrameDlg::RememberedPlacement();
  EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height}), (std::vector<int>{0, 0, 120, 90}));
}

}  // namespace
