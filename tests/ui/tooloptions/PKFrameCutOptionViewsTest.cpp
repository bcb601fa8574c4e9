// The panel tools' option views, headless. The ruler-cut tool's view: the
// application's gaps shown and taken into the tool, typed gaps written to
// both, the angle lock. The panel tool's views: which views the option palette
// shows, the creation type chosen in the setting row and the options the
// other views then leave usable, the values typed, checked and chosen
// reaching the tool's record (never during a refresh), the preview's
// resolution and depth choices, and the layer-name edit taking the keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxString.h"
#include "KxWMessageLoop.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKLayerKindTable.h"
#include "PKRulerCutParam.h"
#include "PKPalettesTemplates.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKToolResources.h"
#include "PKToolAppHost.h"
#include "PKToolService.h"
#include "PKWFrameCutGeneralOptionView.h"
#include "PKWFrameCutOptionView.h"
#include "PKWFrameCutSettingOptionView.h"
#include "PKWFrameCutShapeOptionView.h"
#include "PKWModelessHost.h"
#include "PKWRulerCutOptionView.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace {

using namespace PKTOOL;

// Drives the tool option views through their window messages and checks that the controls and the
// tool's parameter record agree. Each fixture hands its own tool service, palette factory and host
// to the services, then has the palette build the views for a tool. Data runs two ways: Type,
// Click and Choose change a control and notify the view, which writes the record, while
// RebuildViews and RefreshViews carry the record back into the controls. The tests therefore also
// write the record directly and refresh before they look at a control. The palette window has to
// be created before its views are built.
PKTool* FrameCutTestMakeTool(int) { return new PKTool; }

// The application's side of the text-entry edit.
struct TextEntryHost : KxWMessageLoop, PKWModelessHost {
  KxWMessageLoop* GetMessageLoop() override { return this; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int, int, int, const KxTArray<HWND>*) override {}
  // Keeps the last edit handed over and counts the calls, so a test can tell one notice per focus
  // change from repeated ones. A null edit means that no edit takes the keys.
  void SetTextEntryEdit(HWND edit) override {
    textEntry = edit;
    ++calls;
  }
  HWND textEntry = nullptr;
  int calls = 0;
};

// The members are public because the ruler-cut test further down, whose fixture is not derived
// from this one, borrows Type and Click.
class FrameCutViews : public ::testing::Test {
public:
  FrameCutViews()
      : service(std::make_unique<PKToolManager>(&FrameCutTestMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
          s.modelessHost = &host;
        })) {}

  void SetUp() override {
    // The palette comes back as a more general type. The slot asked for fixes what it really is,
    // hence the unchecked cast. The unique_ptr takes ownership.
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    ASSERT_TRUE(option->GetHandle());
    option->Show(1, 1);
    // Takes the tool the manager already has and creates one when the search comes back null.
    tool = service.GetManager().FindTool(kToolKindFrameCut);
    if (!tool) tool = service.GetManager().CreateTool(kToolKindFrameCut);
    ASSERT_NE(tool, nullptr);
    param = dynamic_cast<PKFrameCutParam*>(tool->GetParam());
    ASSERT_NE(param, nullptr);
    // The tests count on the reset record: the vertex count starts at 5, the check fields at 0,
    // and the name edit shows the standard layer name.
    param->Reset();
    // Every view of the panel tool, in the detailed mode.
    stored = GetToolOptionStates(kToolKindFrameCut);
    ASSERT_NE(stored, nullptr);
    // The list is changed in place through a borrowed pointer, so TearDown puts the defaults back
    // for whatever test runs next.
    SetDefaultToolOptionStates(*stored, kToolKindFrameCut);
    // Has to be set before the rebuild, which decides on the views. With 0 the shape and preview
    // views are not shown, their lookups give null and the assertion below stops the test.
    option->detailMode = 1;
    option->RebuildViews(tool);
    setting = ViewOf<PKWFrameCutSettingOptionView>(39);
    general = ViewOf<PKWFrameCutGeneralOptionView>(40);
    shape = ViewOf<PKWFrameCutShapeOptionView>(41);
    preview = ViewOf<PKWFrameCutOptionView>(42);
    ASSERT_TRUE(setting && general && shape && preview);
  }
  void TearDown() override {
    option->detailMode = 0;
    // gtest runs TearDown even when an assertion has stopped SetUp, so the list may not have been
    // fetched yet.
    if (stored) SetDefaultToolOptionStates(*stored, kToolKindFrameCut);
  }

  template <class View>
  View* ViewOf(int kind) {
    // Gives null both when the palette has no view of that kind and when the view is of another
    // class.
    return dynamic_cast<View*>(option->GetViewOfKind(kind));
  }
  // Puts the text in and sends the change notice by hand, with the control id in the low word and
  // the code in the high word. SendMessage returns after the view has handled it, so the record
  // can be checked on the next line.
  static void Type(PKWToolOptionView* view, int id, const char* text) {
    HWND edit = ::GetDlgItem(view->GetHandle(), id);
    ::SetWindowTextA(edit, text);
    ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(id, EN_CHANGE), (LPARAM)edit);
  }
  // The low four bits of a button's style hold its type. An automatic check box is flipped here
  // because a notice sent by hand does not flip it. For other buttons the notice alone goes out,
  // and showing the new state is left to the view.
  static void Click(PKWToolOptionView* view, int id) {
    HWND button = ::GetDlgItem(view->GetHandle(), id);
    // A check box turns round, then tells its dialog, as a click does.
    if ((::GetWindowLongA(button, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX)
      ::CheckDlgButton(view->GetHandle(), id, ::IsDlgButtonChecked(view->GetHandle(), id) ? BST_UNCHECKED : BST_CHECKED);
    ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)button);
  }
  // CB_SETCURSEL moves the selection without telling the parent, so the CBN_SELCHANGE notice has
  // to follow it.
  static void Choose(PKWToolOptionView* view, int id, int index) {
    HWND combo = ::GetDlgItem(view->GetHandle(), id);
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), (LPARAM)combo);
  }
  static std::string Text(HWND window) {
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
  }
  static bool Enabled(PKWToolOptionView* view, int id) { return ::IsWindowEnabled(::GetDlgItem(view->GetHandle(), id)); }
  // Reads the entries in list order, so a position in the result is the same index that Choose and
  // Selected use.
  static std::vector<std::string> Items(PKWToolOptionView* view, int id) {
    std::vector<std::string> items;
    HWND combo = ::GetDlgItem(view->GetHandle(), id);
    const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), (LPARAM)text);
      items.push_back(text);
    }
    return items;
  }
  // Gives -1 (CB_ERR) when nothing is selected.
  static int Selected(PKWToolOptionView* view, int id) {
    return static_cast<int>(::SendDlgItemMessageA(view->GetHandle(), id, CB_GETCURSEL, 0, 0));
  }

  PKToolService service;
  PKToolPaletteWindows factory;
  TextEntryHost host;
  // Declared after the service, factory and host, whose addresses its initializer hands out, and
  // before the palette. Members are destroyed in reverse, so the palette goes first, then the
  // scope, and the objects it points to last. Keep this order.
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
  // This pointer and those below are borrowed. Nothing in the fixture deletes them.
  PKTool* tool = nullptr;
  PKFrameCutParam* param = nullptr;
  ToolOptionStateList* stored = nullptr;
  PKWFrameCutSettingOptionView* setting = nullptr;
  PKWFrameCutGeneralOptionView* general = nullptr;
  PKWFrameCutShapeOptionView* shape = nullptr;
  PKWFrameCutOptionView* preview = nullptr;
};

TEST_F(FrameCutViews, ThePaletteShowsTheSettingAndGeneralViewsAndInDetailTheShapeAndPreviewToo) {
  // The comparison covers the order as well: kind 26 stands between the general view (40) and the
  // shape view (41).
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{39, 40, 26, 41, 42}));
  const struct {
    PKWToolOptionView* view;
    uint32_t caption;
  } captions[] = {{general, 5201}, {shape, 5208}, {preview, 5209}};
  for (const auto& c : captions) {
    KxString text;
    // The expected caption is loaded from the resources instead of being spelled out, so the test
    // holds whatever the text says.
    LoadPalettesString(text, c.caption);
    EXPECT_STREQ(c.view->GetTitle().GetStr(), text.GetStr());
  }
  EXPECT_STREQ(setting->GetTitle().GetStr(), "");
  option->detailMode = 0;
  // The new mode shows after a rebuild, which chooses the views again.
  option->RebuildViews(tool);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{39, 40}));
  // The setting row carries the five ways of drawing and the setting menu.
  auto* row = ViewOf<PKWFrameCutSettingOptionView>(39);
  ASSERT_NE(row, nullptr);
  for (int id : {1548, 1549, 1550, 1551, 1552, int(PKWSettingOptionView::kMenuButton)})
    EXPECT_NE(::GetDlgItem(row->GetHandle(), id), nullptr) << id;
  EXPECT_EQ(::GetDlgItem(row->GetHandle(), 1479), nullptr);
}

TEST_F(FrameCutViews, ChoosingATypeChecksItsButtonAndRefreshesEveryViewOnlyWhenItChanges) {
  for (int type = 0; type < 5; ++type) {
    // The button ids run on from kFirstType in the order of the type values, so id minus
    // kFirstType is the stored type. The third button, 1550, stores 2.
    Click(setting, PKWFrameCutSettingOptionView::kFirstType + type);
    EXPECT_EQ(param->createType, uint32_t(type));
    // Looks at the five buttons after each click, so a button left checked from the click before
    // would fail here.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(setting->TypeButton(i).GetCheck(), i == type ? 1 : 0) << type << " " << i;
  }
  // The polygon enables the vertex count; the lasso disables the general view.
  Click(setting, 1550);
  EXPECT_TRUE(Enabled(general, PKWFrameCutGeneralOptionView::kCorners));
  EXPECT_TRUE(Enabled(general, PKWFrameCutGeneralOptionView::kCornersPopup));
  Click(setting, 1552);
  for (int id : {1011, 1015, 1474, 1229, 1228, 1478, 102}) EXPECT_FALSE(Enabled(general, id)) << id;
  Click(setting, 1548);
  for (int id : {1011, 1015, 1474, 1229, 102}) EXPECT_TRUE(Enabled(general, id)) << id;
  EXPECT_FALSE(Enabled(general, PKWFrameCutGeneralOptionView::kCorners));
  EXPECT_FALSE(Enabled(general, PKWFrameCutGeneralOptionView::kCornersPopup));
  // The type already current: no refresh (the edit keeps its stale text).
  param->polygonCorners = 9;
  Click(setting, 1548);
  EXPECT_EQ(Text(general->CornersEdit().GetHandle()), "5");
  // This click does change the type, from 0 to 2. The same edit now shows 9, so the stale 5 above
  // was due to the missing refresh and not to a lost value.
  Click(setting, 1550);
  EXPECT_EQ(Text(general->CornersEdit().GetHandle()), "9");
  // A stored type outside the five leaves the buttons as they were.
  param->createType = 7;
  // The last click was on 1550, so button 2 is the one that stays checked while the record holds
  // 7.
  option->RefreshViews();
  EXPECT_EQ(setting->TypeButton(2).GetCheck(), 1);
}

TEST_F(FrameCutViews, TheShapeViewEnablesItsOptionsByTheCreationType) {
  using V = PKWFrameCutShapeOptionView;
  // The order has to match the columns of the flags below. kWidth stands for the whole ratio row,
  // whose other controls are checked against the same column.
  const int ids[] = {V::kMaskingDraw, V::kInsideFill, V::kRatioLock, V::kStartCenter, V::kWidth, V::kRotate,
                     V::kAngleLock, V::kLineAngleLock, V::kCurve};
  // Per type and rotate/lock: mask, fill, lock, centre, ratio, rotate,
  // 45-degree rotation, 45-degree lock, curve.
  const struct {
    uint32_t type;
    // These two matter for types 0 to 2. The rows for types 3, 4 and 9 set both to 1, and the
    // ratio row and the 45-degree rotation still stay disabled.
    int rotate, lock;
    // Read {0, 1, 1} as an example: rotate brings the mask, fill and 45-degree rotation columns,
    // and lock brings the ratio column. The last two columns stay off because they belong to type
    // 3. With {0, 0, 0} the lock, centre and rotate boxes are what remains.
    bool on[9];
  } cases[] = {
      {0, 0, 0, {false, false, true, true, false, true, false, false, false}},
      {0, 1, 1, {true, true, true, true, true, true, true, false, false}},
      {1, 0, 1, {true, true, true, true, true, true, false, false, false}},
      {2, 1, 0, {true, true, true, true, false, true, true, false, false}},
      {3, 1, 1, {true, true, false, false, false, false, false, true, true}},
      {4, 1, 1, {false, true, false, false, false, false, false, false, false}},
      {9, 1, 1, {false, false, false, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    param->createType = c.type;
    param->enableRotate = c.rotate;
    param->proportionLock = c.lock;
    // The fields were written behind the views' back, so the controls follow after this refresh.
    option->RefreshViews();
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(Enabled(shape, ids[i]), c.on[i]) << "type " << c.type << " control " << ids[i];
    // The ratio row goes as one.
    for (int id : {V::kWidthLabel, V::kHeightLabel, V::kHeight, V::kWidthPopup, V::kHeightPopup})
      EXPECT_EQ(Enabled(shape, id), c.on[4]) << "type " << c.type << " control " << id;
  }
  // Rectangle: rotating after sizing brings the fill, the mask drawing and
  // the 45-degree rotation at once; the ratio lock its row.
  param->createType = 0;
  // The last case left type 9 with both fields at 1. Click flips a box from its shown state, so
  // both must be 0 and refreshed for the clicks below to turn them on.
  param->enableRotate = param->proportionLock = 0;
  option->RefreshViews();
  Click(shape, V::kRotate);
  EXPECT_EQ(param->enableRotate, 1);
  for (int id : {V::kInsideFill, V::kMaskingDraw, V::kAngleLock}) EXPECT_TRUE(Enabled(shape, id)) << id;
  Click(shape, V::kRatioLock);
  EXPECT_EQ(param->proportionLock, 1);
  EXPECT_TRUE(Enabled(shape, V::kHeightPopup));
  // The second click flips the lock back from 1 to 0, and the ratio row goes with it.
  Click(shape, V::kRatioLock);
  EXPECT_FALSE(Enabled(shape, V::kWidth));
  // The ellipse keeps fill and mask whatever the rotation.
  param->createType = 1;
  option->RefreshViews();
  // The rotation is still 1 from the rectangle part, so this click turns it off. The 45-degree
  // rotation goes, while fill and mask stay.
  Click(shape, V::kRotate);
  EXPECT_EQ(param->enableRotate, 0);
  EXPECT_FALSE(Enabled(shape, V::kAngleLock));
  EXPECT_TRUE(Enabled(shape, V::kInsideFill));
  EXPECT_TRUE(Enabled(shape, V::kMaskingDraw));
}

TEST_F(FrameCutViews, ChecksAndTypedValuesReachTheRecordButARefreshWritesNothing) {
  using V = PKWFrameCutShapeOptionView;
  // Type 3 leaves the start-at-centre and 45-degree rotation boxes disabled. Click notifies the
  // view directly, so their fields are still written.
  param->createType = 3;
  option->RefreshViews();
  const struct {
    int id;
    // A pointer to member ties each box to its field, so one loop shows that a click lands in the
    // right one.
    int32_t PKFrameCutParam::*field;
  } checks[] = {{V::kStartCenter, &PKFrameCutParam::startAtCentre}, {V::kAngleLock, &PKFrameCutParam::angleLock},
                {V::kLineAngleLock, &PKFrameCutParam::lineAngleLock}, {V::kCurve, &PKFrameCutParam::polylineSpline},
                {V::kInsideFill, &PKFrameCutParam::insideFill}, {V::kMaskingDraw, &PKFrameCutParam::maskingDraw}};
  for (const auto& c : checks) {
    Click(shape, c.id);
    EXPECT_EQ(param->*c.field, 1) << c.id;
    // The second click must bring the field back to 0, so the view has to store the box's state
    // and not just set 1.
    Click(shape, c.id);
    EXPECT_EQ(param->*c.field, 0) << c.id;
  }
  // Ratios: reals 0.1 to 20, 1 when empty; the text stays as typed.
  const struct {
    const char* typed;
    // "40" is stored as 20.0 and "0.01" as 0.1, the two ends of the range. Empty text gives 1.0
    // and not the lower end.
    double stored;
  } rates[] = {{"2.5", 2.5}, {"40", 20.0}, {"", 1.0}, {"0.01", 0.1}};
  for (const auto& r : rates) {
    Type(shape, V::kWidth, r.typed);
    Type(shape, V::kHeight, r.typed);
    EXPECT_DOUBLE_EQ(param->horizontalRate, r.stored) << r.typed;
    EXPECT_DOUBLE_EQ(param->verticalRate, r.stored) << r.typed;
    // The clamped value is not written back into the edit: after "40" the record holds 20.0 and
    // the edit still says 40. Otherwise the text would change under the user's hands while typing.
    EXPECT_EQ(Text(shape->WidthEdit().GetHandle()), r.typed);
  }
  // General: line size 0.1 to 10 mm (unit kept), 0.5 when empty; vertices 3 to 32, 5 when empty.
  const int unit = param->general.brushSize.GetUnit();
  const struct {
    const char* typed;
    double size;
    // One typed text goes into both edits, and each applies its own range. "50" becomes 10.0 mm
    // and 32 vertices, and "0" becomes 0.1 mm and 3 vertices.
    uint32_t corners;
  } values[] = {{"2.5", 2.5, 3}, {"50", 10.0, 32}, {"", 0.5, 5}, {"0", 0.1, 3}};
  for (const auto& v : values) {
    Type(general, PKWFrameCutGeneralOptionView::kSize, v.typed);
    Type(general, PKWFrameCutGeneralOptionView::kCorners, v.typed);
    EXPECT_DOUBLE_EQ(param->general.brushSize.GetData(), v.size) << v.typed;
    EXPECT_EQ(param->polygonCorners, v.corners) << v.typed;
    EXPECT_EQ(param->general.brushSize.GetUnit(), unit);
  }
  // The head preview follows the size (millimetres without a page window).
  Type(general, PKWFrameCutGeneralOptionView::kSize, "8");
  ASSERT_NE(general->Preview(), nullptr);
  // The radius is half the line size: 8 typed gives 4.
  EXPECT_EQ(general->Preview()->radius, 4);
  // Values outside the edits' ranges come back unclamped after a refresh.
  param->general.brushSize.Set(50.0, KxLength::kUnitKeep, 0.0);
  param->polygonCorners = 99;
  param->horizontalRate = 0.0;
  param->layerName = "";
  // A refresh fills the edits, and filling an edit can look like typing. If the views took it so,
  // the record would come back clamped: 50.0 as 10.0, 99 as 32 and the rate 0.0 as 0.1.
  option->RefreshViews();
  EXPECT_DOUBLE_EQ(param->general.brushSize.GetData(), 50.0);
  EXPECT_EQ(param->polygonCorners, 99u);
  EXPECT_DOUBLE_EQ(param->horizontalRate, 0.0);
  EXPECT_EQ(Text(general->CornersEdit().GetHandle()), "99");
}

TEST_F(FrameCutViews, ThePreviewViewOffersThePanelKindsResolutionsAndDepths) {
  using V = PKWFrameCutOptionView;
  // Without a page: the choices of the page-less resolutions (150, 300, 600).
  const struct {
    int32_t stored;
    int selected;
  } resolutions[] = {{150, 0}, {200, 1}, {600, 2}, {5000, 2}, {10, 0}};
  // In these cases the entry chosen is the first one not below the stored value, or the last if
  // there is none. So 200 shows as 300 although 150 is nearer, 10 shows as 150 and 5000 as 600.
  for (const auto& r : resolutions) {
    param->previewResolution = r.stored;
    option->RefreshViews();
    EXPECT_EQ(Items(preview, V::kResolution), (std::vector<std::string>{" 150dpi", " 300dpi", " 600dpi"}));
    EXPECT_EQ(Selected(preview, V::kResolution), r.selected) << r.stored;
    // Showing the closest entry must not store it: a record of 200 still holds 200 while the list
    // shows 300.
    EXPECT_EQ(param->previewResolution, r.stored);
  }
  Choose(preview, V::kResolution, 1);
  EXPECT_EQ(param->previewResolution, 300);
  KxString mono, grey, colour;
  LoadLayerString(mono, 11508);
  LoadLayerString(grey, 11510);
  LoadLayerString(colour, 11512);
  EXPECT_EQ(Items(preview, V::kColorDepth),
            (std::vector<std::string>{mono.GetStr(), grey.GetStr(), colour.GetStr()}));
  const struct {
    int32_t stored;
    int selected;
  } depths[] = {{2, 0}, {16, 1}, {24, 2}, {64, 2}};
  // 24 and 64 both show as the third entry, though neither is the value that entry stores.
  for (const auto& d : depths) {
    param->previewBitCount = d.stored;
    option->RefreshViews();
    EXPECT_EQ(Selected(preview, V::kColorDepth), d.selected) << d.stored;
  }
  Choose(preview, V::kColorDepth, 1);
  EXPECT_EQ(param->previewBitCount, 16);
  // Choosing the third entry stores 32, so a record that held 24 changes once the user picks the
  // entry already shown.
  Choose(preview, V::kColorDepth, 2);
  EXPECT_EQ(param->previewBitCount, 32);
}

TEST_F(FrameCutViews, TheLayerNameIsTakenAsTypedAndItsEditTakesTheKeysWhileFocused) {
  using V = PKWFrameCutOptionView;
  KxString standard;
  LoadToolString(standard, 10100);
  EXPECT_EQ(Text(preview->NameEdit().GetHandle()), standard.GetStr());
  // The name is taken byte for byte: the spaces are not trimmed, the non-ASCII text is not
  // converted, and an empty name is not replaced by the standard one.
  for (const char* typed : {"第1格", " spaced ", ""}) {
    Type(preview, V::kName, typed);
    EXPECT_STREQ(param->layerName.GetStr(), typed);
  }
  // The focus messages are sent straight to the edit, so the test does not depend on which window
  // is active.
  HWND edit = preview->NameEdit().GetHandle();
  ::SendMessageA(edit, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(host.textEntry, edit);
  ::SendMessageA(edit, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(host.textEntry, nullptr);
  // One call on gaining the focus and one with null on losing it. A repeated notice would fail
  // here.
  EXPECT_EQ(host.calls, 2);
}

// The application's side of the panel gaps.
struct GapHost : PKToolAppHost {
  // The argument is used as the index: 0 is the horizontal gap and 1 the vertical, both in
  // millimetres.
  double GetRulerCutGap(int vertical) const override { return gaps[vertical]; }
  void SetRulerCutGap(int vertical, double millimetres) override { gaps[vertical] = millimetres; }
  double gaps[2] = {3.0, 5.0};
};

class RulerCutView : public ::testing::Test {
protected:
  RulerCutView()
      : service(std::make_unique<PKToolManager>(&FrameCutTestMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
          s.toolApp = &app;
        })) {}
  PKToolService service;
  PKToolPaletteWindows factory;
  GapHost app;
  // Last on purpose: it hands out the addresses of the three members above and is destroyed before
  // them.
  PKServicesScope scope;
};

TEST_F(RulerCutView, TheGapsAreTheApplicationsAndATypedGapGoesToBoth) {
  // A local, so the palette is gone before the fixture's services are.
  std::unique_ptr<PKWToolOptionPalette> option(
      static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
  ASSERT_TRUE(option);
  option->Create(nullptr);
  PKTool* tool = service.GetManager().FindTool(kToolKindRulerCut);
  if (!tool) tool = service.GetManager().CreateTool(kToolKindRulerCut);
  ASSERT_NE(tool, nullptr);
  auto* param = dynamic_cast<PKRulerCutParam*>(tool->GetParam());
  ASSERT_NE(param, nullptr);
  // Differs from the application's 7.5 set below, so the check after the rebuild passes just when
  // the application's gap has replaced the tool's.
  param->horizontalInterval.Set(9.0, KxLength::kUnitMillimeter, 0.0);
  app.gaps[0] = 7.5;
  app.gaps[1] = 2.0;
  // No RefreshViews follows before the checks: the rebuild itself brings the gaps in.
  option->RebuildViews(tool);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{5});
  auto* view = dynamic_cast<PKWRulerCutOptionView*>(option->GetViewOfKind(5));
  ASSERT_NE(view, nullptr);
  // A refresh: the application's gaps win and show.
  EXPECT_DOUBLE_EQ(param->horizontalInterval.GetAs(KxLength::kUnitMillimeter), 7.5);
  EXPECT_DOUBLE_EQ(param->verticalInterval.GetAs(KxLength::kUnitMillimeter), 2.0);
  char text[64] = "";
  ::GetWindowTextA(view->GapEdit(0).GetHandle(), text, sizeof text);
  // A prefix test: rfind with position 0 gives 0 when the text starts with 7.5. Further digits or
  // a unit behind it do not matter.
  EXPECT_EQ(std::string(text).rfind("7.5", 0), 0u) << text;
  for (int id : {PKWRulerCutOptionView::kHorizontalPopup, PKWRulerCutOptionView::kVerticalPopup})
    EXPECT_NE(::GetDlgItem(view->GetHandle(), id), nullptr) << id;
  // Typed: the tool and the application take it, clamped into 0.1 to 20.
  const struct {
    int id;
    const char* typed;
    double stored;
  } typed[] = {{PKWRulerCutOptionView::kHorizontal, "12", 12.0},
               {PKWRulerCutOptionView::kVertical, "40", 20.0},
               {PKWRulerCutOptionView::kVertical, "0.05", 0.1}};
  for (const auto& t : typed) {
    FrameCutViews::Type(view, t.id, t.typed);
    // The comparison gives 0 or 1, which is also the index into the application's gaps.
    const int vertical = t.id == PKWRulerCutOptionView::kVertical;
    const KxLength& gap = vertical ? param->verticalInterval : param->horizontalInterval;
    EXPECT_DOUBLE_EQ(gap.GetAs(KxLength::kUnitMillimeter), t.stored) << t.typed;
    // The application gets the clamped value, not the typed one: "40" arrives as 20.0 on both
    // sides.
    EXPECT_DOUBLE_EQ(app.gaps[vertical], t.stored) << t.typed;
  }
  FrameCutViews::Click(view, PKWRulerCutOptionView::kAngleLock);
  EXPECT_EQ(param->angleLock, 1);
  // The refresh must read the lock back from the record and leave the box checked.
  option->RefreshViews();
  EXPECT_EQ(::IsDlgButtonChecked(view->GetHandle(), PKWRulerCutOptionView::kAngleLock), (UINT)BST_CHECKED);
}

}  // namespace
