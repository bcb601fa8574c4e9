// The option views of the fill, gradation, tone and colour-pick tools, of the
// selection tools and of the area tools, headless: the palette shows each
// tool's views, a refresh shows the tool's record, and what is clicked,
// chosen and typed reaches the record the tool itself reads (typed values
// clamped into their range), with the controls enabled as the options allow.
#include <gtest/gtest.h>
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "KxLength.h"
#include "PKColorPickParam.h"
#include "PKColorPickTool.h"
#include "PKDustParam.h"
#include "PKFillParam.h"
#include "PKFillTool.h"
#include "PKGradationParam.h"
#include "PKImageSmoothParam.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKSelectParam.h"
#include "PKServices.h"
#include "PKSpeedParam.h"
#include "PKTool.h"
#include "PKToolFactory.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWColorPickOptionView.h"
#include "PKWCurveGraph.h"
#include "PKWFPValueControl.h"
#include "PKWFillOptionView.h"
#include "PKWFilterToolOptionView.h"
#include "PKWGradationOptionView.h"
#include "PKWSelectGeneralOptionView.h"
#include "PKWSelectSettingOptionView.h"
#include "PKWToneOptionView.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace {

using namespace PKTOOL;

// The program's tool where one is built, else a bare tool with its kind's record.
PKTool* RealOrBareTool(int kind) {
  // Both branches give a non-null tool, so a kind that CreateToolObject does not build still gets
  // an object the manager can hand out.
  PKTool* tool = CreateToolObject(kind);
  return tool ? tool : new PKTool;
}

// Turns a UTF-8 literal into GBK bytes, so that it can be compared with a label read back through
// GetWindowTextA. When the converter cannot be opened, the text comes back unchanged.
std::string InCodePage(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == (iconv_t)-1) return utf8;
  // GBK needs at most two bytes for a character and UTF-8 at least one, so twice the input length
  // is enough room. The four-character label "始点颜色" is 12 bytes in UTF-8: the buffer has 25 bytes,
  // iconv fills 8 and leaves 17, and the resize below cuts the result to those 8.
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  size_t inLeft = utf8.size(), outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Fixture that gives each test a fresh tool service and one option palette, connected through the
// shared services. A test gets a tool with Tool, sets values in its record, has the palette build
// the views with Show, then drives the controls by messages and compares the record with what was
// entered.
class AreaOptionViews : public ::testing::Test {
protected:
  // The services receive the addresses of the members service and factory. Both are declared
  // before scope, so they already exist when the lambda runs.
  AreaOptionViews()
      : service(std::make_unique<PKToolManager>(&RealOrBareTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {}

  void SetUp() override {
    // The palette belongs to option from here on. A failed assertion below ends SetUp, and
    // googletest then skips the test body, so the tests can use option without checking it.
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    ASSERT_TRUE(option->GetHandle());
  }
  // Looks for an existing tool before creating one, so a test that asks for a kind the manager
  // already holds works on that same tool and record. The result may still be null, which the
  // tests check first.
  PKTool* Tool(int kind) {
    PKTool* tool = service.GetManager().FindTool(kind);
    return tool ? tool : service.GetManager().CreateTool(kind);
  }
  template <class View>
  View* Show(PKTool* tool, int viewKind) {
    // The views are rebuilt from the tool's current record, so starting values must be set before
    // this call. The result is null when the palette has no view of that kind or the view is of
    // another class. After showing another tool, take the view and its window handle again.
    option->RebuildViews(tool);
    return dynamic_cast<View*>(option->GetViewOfKind(viewKind));
  }
  // Flips the check mark by hand before sending the notification, because CheckDlgButton sends
  // none and a bare WM_COMMAND does not change the box. The view's handler therefore finds the new
  // state, and as SendMessage returns after the handler has run, the record can be checked at
  // once.
  static void Click(HWND view, int id) {
    ::CheckDlgButton(view, id, ::IsDlgButtonChecked(view, id) ? BST_UNCHECKED : BST_CHECKED);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(view, id));
  }
  // A flat button's click as the view hears it.
  static void Press(HWND view, int id) {
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(view, id));
  }
  // Replaces the whole text and tells the view about it with the edit's own control id. The
  // message goes straight to the view, so this also works while the edit is disabled, which
  // several tests make use of.
  static void Type(HWND view, KxWEdit& edit, const char* text) {
    ::SetWindowTextA(edit.GetHandle(), text);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(::GetDlgCtrlID(edit.GetHandle()), EN_CHANGE), (LPARAM)edit.GetHandle());
  }
  // The buffer starts empty and holds 63 characters plus the terminator; longer window text is
  // cut.
  static std::string Text(HWND window) {
    char text[64] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
  }
  static bool Enabled(HWND view, int id) { return ::IsWindowEnabled(::GetDlgItem(view, id)) != FALSE; }
  // Reads the control's own style bit. IsWindowVisible would also demand that every parent window
  // is shown, which says nothing about whether the view hid this one control.
  static bool Visible(HWND view, int id) {
    return (::GetWindowLongA(::GetDlgItem(view, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  static bool Checked(HWND view, int id) { return ::IsDlgButtonChecked(view, id) == BST_CHECKED; }
  static int Height(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return r.bottom - r.top;
  }

  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the palette goes first, then scope, and last the factory and the service that
  // scope points to.
  PKToolService service;
  PKToolPaletteWindows factory;
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
};

// ---- Fill, colour pick, gradation, tone ----

TEST_F(AreaOptionViews, TheFillViewEditsTheFloodPartOfTheFillToolAndOfTheMagicWand) {
  using V = PKWFillOptionView;
  // The magic wand has to come last, because the panel list checked after the loop is the one left
  // by the final Show.
  for (int kind : {kToolKindFill, kToolKindSelectMagicwand}) {
    SCOPED_TRACE(kind);
    PKTool* tool = Tool(kind);
    ASSERT_NE(tool, nullptr);
    // The program's own tool, so the record edited is the one its clicks read.
    if (kind == kToolKindFill) { EXPECT_NE(dynamic_cast<PKFillTool*>(tool), nullptr); }
    // The two tools keep their flood settings in different record classes, but the part itself has
    // one type, so the same checks run on either through this pointer.
    PKFloodParam* flood = kind == kToolKindFill ? &dynamic_cast<PKFillParam*>(tool->GetParam())->flood
                                                : &dynamic_cast<PKSelectParam*>(tool->GetParam())->flood;
    flood->closeGapOn = 1;
    flood->closeGap = 0.4;
    flood->allLayers = 0;
    flood->colorMargin = 20;
    auto* view = Show<V>(tool, 21);
    ASSERT_NE(view, nullptr);
    const HWND w = view->GetHandle();
    EXPECT_TRUE(Checked(w, V::kCloseGapUse));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // the text must begin with 0.4, and a unit after the number does not matter.
    EXPECT_EQ(Text(view->CloseGapEdit().GetHandle()).rfind("0.4", 0), 0u);
    EXPECT_EQ(Text(view->ColorMarginEdit().GetHandle()), "20");
    EXPECT_TRUE(Enabled(w, V::kCloseGap));
    // Unchecking gap closing disables the width and its slider button, keeping the width.
    Click(w, V::kCloseGapUse);
    // Click found the box checked, so this was the change from 1 to 0. The width must survive it,
    // so that switching gap closing on again brings back the same 0.4.
    EXPECT_EQ(flood->closeGapOn, 0);
    EXPECT_FALSE(Enabled(w, V::kCloseGap));
    EXPECT_FALSE(Enabled(w, V::kCloseGapPopup));
    EXPECT_DOUBLE_EQ(flood->closeGap, 0.4);
    Click(w, V::kCloseGapUse);
    EXPECT_TRUE(Enabled(w, V::kCloseGapPopup));
    Click(w, V::kAllLayers);
    EXPECT_EQ(flood->allLayers, 1);
    // 0.7 lies within the range and is stored as typed, while 3 is above the upper limit and is
    // stored as 1.0.
    Type(w, view->CloseGapEdit(), "0.7");
    EXPECT_DOUBLE_EQ(flood->closeGap, 0.7);
    Type(w, view->CloseGapEdit(), "3");
    EXPECT_DOUBLE_EQ(flood->closeGap, 1.0);
    Type(w, view->ColorMarginEdit(), "150");
    // Clamping affects the record alone. Writing 99 back into the edit on each change would alter
    // the text under the user's cursor while a number is still being typed.
    EXPECT_EQ(flood->colorMargin, 99);
    EXPECT_EQ(Text(view->ColorMarginEdit().GetHandle()), "150");  // the typed text stays
  }
  // The magic wand shows the fill view after the selection setting view.
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{3, 21}));
}

TEST_F(AreaOptionViews, TheColourPickViewSetsWhatTheToolSamples) {
  using V = PKWColorPickOptionView;
  PKTool* tool = Tool(kToolKindColorPick);
  ASSERT_NE(tool, nullptr);
  EXPECT_NE(dynamic_cast<PKColorPickTool*>(tool), nullptr);
  auto* p = dynamic_cast<PKColorPickParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  // The checks below build on the reset values: sampling all layers is on, and the tone, colour
  // and square-size switches are off.
  p->Reset();
  auto* view = Show<V>(tool, 22);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{22});
  const HWND w = view->GetHandle();
  EXPECT_TRUE(Checked(w, V::kAllLayers));
  EXPECT_FALSE(Visible(w, V::kArea));
  // The square's size is off with its switch.
  for (int id : {V::kRound, V::kRoundPopup, V::kRoundLabel}) EXPECT_FALSE(Enabled(w, id)) << id;
  // Each row names a check box, the field it writes and the value after one click. One click
  // inverts the reset value, so the first row ends at 0 and the others at 1. Clicking kUseRound
  // also enables the size controls tested after the loop.
  const struct {
    int id;
    int32_t PKColorPickParam::*field;
    int32_t after;
  } clicks[] = {{V::kAllLayers, &PKColorPickParam::allLayers, 0},
                {V::kGetTone, &PKColorPickParam::pickTone, 1},
                {V::kGetColor, &PKColorPickParam::pickColor, 1},
                {V::kUseRound, &PKColorPickParam::roundOn, 1}};
  for (const auto& c : clicks) {
    Click(w, c.id);
    EXPECT_EQ(p->*c.field, c.after) << c.id;
  }
  for (int id : {V::kRound, V::kRoundPopup, V::kRoundLabel}) EXPECT_TRUE(Enabled(w, id)) << id;
  // A unit after the number is accepted. The next entry, 9, exceeds the limit and is stored as
  // 5.0.
  Type(w, view->RoundEdit(), "2.5 mm");
  EXPECT_DOUBLE_EQ(p->round, 2.5);
  Type(w, view->RoundEdit(), "9");
  EXPECT_DOUBLE_EQ(p->round, 5.0);
  // A refresh goes the other way, from the record to the controls: the typed "9" is replaced by
  // the stored value, now with one decimal and its unit.
  option->RefreshViews();
  EXPECT_EQ(Text(view->RoundEdit().GetHandle()), "5.0 mm");
  EXPECT_TRUE(Checked(w, V::kGetTone));
}

TEST_F(AreaOptionViews, TheGradationViewSwitchesModesAndWritesTheCurveOnlyWhenADragEnds) {
  using V = PKWGradationOptionView;
  PKTool* tool = Tool(kToolKindGradation);
  ASSERT_NE(tool, nullptr);
  auto* p = dynamic_cast<PKGradationParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  // Set although the tool starts in linear mode, where the box is disabled, to show that the
  // stored value is still displayed and outlives the mode changes below.
  p->inCircleOnly = 1;
  p->repeatType = 2;
  auto* view = Show<V>(tool, 9);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{1, 9}));
  const HWND w = view->GetHandle();
  // Linear: start and end colours, the inside-the-circle box off but checked as stored.
  EXPECT_EQ(view->ModeButton(0).GetCheck(), 1);
  EXPECT_EQ(Text(::GetDlgItem(w, V::kStartLabel)), InCodePage("始点颜色"));
  EXPECT_FALSE(Enabled(w, V::kInCircleOnly));
  EXPECT_TRUE(Checked(w, V::kInCircleOnly));
  EXPECT_EQ(::SendDlgItemMessageA(w, V::kRepeatType, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(::SendDlgItemMessageA(w, V::kRepeatType, CB_GETCURSEL, 0, 0), 2);
  // The mode buttons are pressed without touching their check marks, so the view itself must check
  // the new button and release the old one.
  Press(w, V::kEllipse);
  EXPECT_EQ(p->createMode, 1);
  EXPECT_EQ(view->ModeButton(1).GetCheck(), 1);
  EXPECT_EQ(view->ModeButton(0).GetCheck(), 0);
  EXPECT_EQ(Text(::GetDlgItem(w, V::kStartLabel)), InCodePage("中心颜色"));
  EXPECT_EQ(Text(::GetDlgItem(w, V::kEndLabel)), InCodePage("圆周颜色"));
  EXPECT_TRUE(Enabled(w, V::kInCircleOnly));
  Press(w, V::kLinear);
  EXPECT_EQ(p->createMode, 0);
  EXPECT_FALSE(Enabled(w, V::kInCircleOnly));
  EXPECT_EQ(p->inCircleOnly, 1);
  ::SendDlgItemMessageA(w, V::kRepeatType, CB_SETCURSEL, 1, 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kRepeatType, CBN_SELCHANGE), (LPARAM)::GetDlgItem(w, V::kRepeatType));
  // CB_SETCURSEL does not notify the parent, so the selection change had to be sent separately
  // before the record could follow.
  EXPECT_EQ(p->repeatType, 1);
  Click(w, V::kToneCreate);
  EXPECT_EQ(p->createTone, 0);
  // Without a page window the box stays usable; the current layer then decides.
  EXPECT_TRUE(Enabled(w, V::kToneCreate));
  PKPageInfo info(600.0, 100, 100);
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, -1, &info));
  ASSERT_NE(layer, nullptr);
  // One layer object takes on each type in turn. The expected states alternate, so each step after
  // the first must really change the box, and the last row leaves it disabled for the null-layer
  // check that follows.
  const struct {
    uint32_t type;
    bool enabled;
  } layers[] = {{kLayerText, false}, {kLayerRasterV3, true}, {kLayerVector, false}};
  for (const auto& l : layers) {
    layer->SetTypeCode(l.type);
    view->OnLayerChanged(layer.get());
    EXPECT_EQ(Enabled(w, V::kToneCreate), l.enabled) << l.type;
  }
  view->OnLayerChanged(nullptr);  // no layer: unchanged
  EXPECT_FALSE(Enabled(w, V::kToneCreate));

  // A point moved on the graph changes the strip at once and the record at the release.
  PKWCurveGraph* graph = view->Graph();
  ASSERT_NE(graph, nullptr);
  // This is a copy, so the comparison after the change is made against the old pixels and not
  // against the view's own buffer.
  const std::vector<uint8_t> before = view->Strip();
  ASSERT_FALSE(before.empty());
  // The middle point drops the curve to 0 at x 255 and the last one raises it to 255 at the same
  // x. The record's second point still has y 255 until the release, so curve[1].y tells the old
  // curve from the new one.
  const POINT moved[] = {{0, 0}, {255, 0}, {255, 255}};
  graph->SetPoints(moved, 3);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kGraphId, PKWCurveGraph::kCodeChanged), (LPARAM)graph->GetHandle());
  EXPECT_NE(view->Strip(), before);
  // After the changed message the record still holds its two old points; the released message
  // below is what copies all three over.
  EXPECT_EQ(p->curveCount, 2);
  EXPECT_EQ(p->curve[1].y, 255);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kGraphId, PKWCurveGraph::kCodeReleased), (LPARAM)graph->GetHandle());
  EXPECT_EQ(p->curveCount, 3);
  EXPECT_EQ(p->curve[1].x, 255);
  EXPECT_EQ(p->curve[1].y, 0);
  // The graph takes at most 32 points.
  EXPECT_EQ(graph->maxPoints, 32u);
}

// Calls BuildStrip directly with constant curve values, so each expected grey depends on one value
// and on whether the drawing colour is used.
TEST_F(AreaOptionViews, TheGradationStripIsACheckerboardOfTheCurveFramedInBlack) {
  using V = PKWGradationOptionView;
  const int width = 12, height = 12;
  const struct {
    int v;
    bool drawing;
    int g1, g2;
  } cases[] = {
      {0, true, 1, 1},         // full drawing colour: near black
      {255, true, 255, 193},   // transparent: white and light grey
      {0, false, 255, 255},    // another colour, no density: white
      {255, false, 255, 193},  // its contrast grows with the value
      {128, true, 129, 98},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "v " << c.v << " drawing " << c.drawing);
    // The curve supplies one value per column; with all twelve equal, cells differ through the
    // checkerboard alone.
    const std::vector<int> values(width, c.v);
    const std::vector<uint8_t> strip = V::BuildStrip(values.data(), width, height, c.drawing);
    ASSERT_EQ(strip.size(), size_t(width * height));
    // The strip has one byte per pixel, row after row: at(6, 1) reads index 1 * 12 + 6 = 18 of
    // 144.
    auto at = [&](int x, int y) { return int(strip[size_t(y) * width + x]); };
    EXPECT_EQ(at(1, 1), c.g1);    // the top-left cell
    EXPECT_EQ(at(6, 1), c.g2);    // the next cell along
    EXPECT_EQ(at(1, 6), c.g2);    // and down
    EXPECT_EQ(at(6, 6), c.g1);
    // The bytes are unsigned, so a sum of 0 means that both opposite edge pixels are 0. The
    // darkest cell above is 1 and can be told from the frame.
    for (int x = 0; x < width; ++x) EXPECT_EQ(at(x, 0) + at(x, height - 1), 0) << x;
    for (int y = 0; y < height; ++y) EXPECT_EQ(at(0, y) + at(width - 1, y), 0) << y;
  }
}

TEST_F(AreaOptionViews, TheToneViewTakesAPresetRulingAndClampsTheAngle) {
  using V = PKWToneOptionView;
  PKTool* tool = Tool(kToolKindGradation);
  ASSERT_NE(tool, nullptr);
  auto* p = dynamic_cast<PKGradationParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  // The tone view is shown in the detailed mode, from the kind's stored list.
  option->detailMode = 1;
  // The detailed mode has to be set before the views are built, as Show is what picks them.
  // Setting it back afterwards leaves this view in use.
  auto* view = Show<V>(tool, 46);
  option->detailMode = 0;
  ASSERT_NE(view, nullptr) << "shown: " << option->GetShownPanels().size();
  const HWND w = view->GetHandle();
  EXPECT_EQ(Text(view->LinesEdit().GetHandle()), "60.0");
  EXPECT_EQ(Text(view->AngleEdit().GetHandle()), "45");
  // A preset fills the edit and the record together, without an edit notification from the test.
  view->ChoosePreset(4);
  EXPECT_EQ(Text(view->LinesEdit().GetHandle()), "42.5");
  EXPECT_DOUBLE_EQ(p->tone.screenRuling, 42.5);
  view->ChoosePreset(11);  // no such entry
  EXPECT_DOUBLE_EQ(p->tone.screenRuling, 42.5);
  // Typed rulings need not match a preset, but they are limited to 85.0.
  Type(w, view->LinesEdit(), "100");
  EXPECT_DOUBLE_EQ(p->tone.screenRuling, 85.0);
  // Both ends of the range are accepted unchanged. Beyond it the angle is clamped and not wrapped:
  // 400 becomes 359, where wrapping would give 40.
  const struct {
    const char* typed;
    int32_t stored;
  } angles[] = {{"0", 0}, {"359", 359}, {"400", 359}, {"120", 120}};
  for (const auto& a : angles) {
    Type(w, view->AngleEdit(), a.typed);
    EXPECT_EQ(p->tone.screenAngle, a.stored) << a.typed;
  }
}

// ---- Selection ----

TEST_F(AreaOptionViews, TheSelectionSettingShowsThePairTheModeAndTheShrinkRow) {
  using V = PKWSelectSettingOptionView;
  PKTool* lasso = Tool(kToolKindSelectLasso);
  ASSERT_NE(lasso, nullptr);
  auto* p = dynamic_cast<PKSelectParam*>(lasso->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  // The record is filled before Show: selectionLock 2 must appear as the third mode button
  // checked, and the growing switch is on to prove that the shrink choice can still disable it.
  p->selectionLock = 2;
  p->effectPowerOn = 1;
  auto* view = Show<V>(lasso, 3);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), std::vector<int>{3});
  HWND w = view->GetHandle();
  EXPECT_EQ(view->ToolButton(0).GetCheck(), 1);  // the lasso first, checked
  EXPECT_EQ(view->ToolButton(1).GetCheck(), 0);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(view->ModeButton(m).GetCheck(), m == 2 ? 1 : 0) << m;
  // Selecting everything inside: no growing or shrinking even with the switch on.
  EXPECT_EQ(view->ShrinkButton(0).GetCheck(), 1);
  EXPECT_TRUE(Visible(w, V::kFirstShrink));
  for (int id : {int(V::kPowerUse), int(V::kPower), int(V::kPowerPopup)}) EXPECT_FALSE(Enabled(w, id)) << id;
  // The buttons of a row have consecutive control ids, so first id plus index addresses one. Index
  // 1 is stored as selectionMode 1, and the same holds for the mode row below, where index 3
  // becomes selectionLock 3.
  Press(w, V::kFirstShrink + 1);
  EXPECT_EQ(p->selectionMode, 1);
  EXPECT_EQ(view->ShrinkButton(1).GetCheck(), 1);
  EXPECT_EQ(view->ShrinkButton(0).GetCheck(), 0);
  for (int id : {int(V::kPowerUse), int(V::kPower), int(V::kPowerPopup)}) EXPECT_TRUE(Enabled(w, id)) << id;
  Press(w, V::kFirstMode + 3);
  EXPECT_EQ(p->selectionLock, 3);
  EXPECT_EQ(view->ModeButton(3).GetCheck(), 1);
  EXPECT_EQ(view->ModeButton(2).GetCheck(), 0);
  Click(w, V::kPowerUse);
  EXPECT_EQ(p->effectPowerOn, 0);
  EXPECT_FALSE(Enabled(w, V::kPower));
  // Switches the amount back on before the typing checks.
  Click(w, V::kPowerUse);
  // The range is -1.0 to 1.0. The empty text comes right after an entry stored as 1.0, so the
  // expected 0.2 is a value of its own and not the previous amount kept.
  const struct {
    const char* typed;
    double stored;
  } typed[] = {{"-0.5", -0.5}, {"-3", -1.0}, {"2", 1.0}, {"", 0.2}};
  for (const auto& t : typed) {
    Type(w, view->PowerEdit(), t.typed);
    EXPECT_DOUBLE_EQ(p->effectPower, t.stored) << t.typed;
  }
  // The shrink row lies one row below the amount's row.
  RECT power{}, shrink{};
  ::GetWindowRect(view->PowerEdit().GetHandle(), &power);
  ::GetWindowRect(view->ShrinkButton(0).GetHandle(), &shrink);
  // Compares the middle of the shrink button with the bottom edge of the amount's edit, so the
  // test does not depend on exact pixel positions.
  EXPECT_GT((shrink.top + shrink.bottom) / 2, power.bottom);
  // Measured now, because showing the wand below rebuilds the views.
  const int lassoHeight = Height(w);

  // The magic wand: no pair, no shrink row, the growing always offered, a shorter view.
  PKTool* wand = Tool(kToolKindSelectMagicwand);
  ASSERT_NE(wand, nullptr);
  // The same pointer, not just equal values: changes made through p below are what the wand's view
  // shows.
  ASSERT_EQ(wand->GetParam(), lasso->GetParam());  // one record for the five tools
  // With the lasso this value disabled the growing controls, so finding them enabled for the wand
  // shows that its view ignores selectionMode.
  p->selectionMode = 0;
  view = Show<V>(wand, 3);
  ASSERT_NE(view, nullptr);
  w = view->GetHandle();
  EXPECT_FALSE(Visible(w, V::kFirstTool));
  EXPECT_FALSE(Visible(w, V::kSecondTool));
  EXPECT_FALSE(Visible(w, V::kFirstShrink));
  EXPECT_TRUE(Enabled(w, V::kPowerUse));
  EXPECT_LT(Height(w), lassoHeight);
}

TEST_F(AreaOptionViews, TheSelectionGeneralViewLocksTheRatioAndRotation) {
  using V = PKWSelectGeneralOptionView;
  PKTool* tool = Tool(kToolKindSelectRect);
  ASSERT_NE(tool, nullptr);
  auto* p = dynamic_cast<PKSelectParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  p->proportionLock = 1;
  p->horizontalRate = 3.0;
  p->verticalRate = 2.0;
  auto* view = Show<V>(tool, 4);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{3, 4}));
  const HWND w = view->GetHandle();
  // The labels, edits and slider buttons of both sides, which are enabled and disabled together by
  // the ratio lock.
  const int ratio[] = {V::kWidthLabel, V::kHeightLabel, V::kWidth, V::kHeight, V::kWidthPopup, V::kHeightPopup};
  for (int id : ratio) EXPECT_TRUE(Enabled(w, id)) << id;
  EXPECT_EQ(Text(view->WidthEdit().GetHandle()), "3.0");
  Click(w, V::kRateLock);
  EXPECT_EQ(p->proportionLock, 0);
  for (int id : ratio) EXPECT_FALSE(Enabled(w, id)) << id;
  // Releasing the lock disables the row but keeps the 3 to 2 ratio for the next time it is locked.
  EXPECT_DOUBLE_EQ(p->horizontalRate, 3.0);
  EXPECT_DOUBLE_EQ(p->verticalRate, 2.0);
  // The row is disabled here, yet the entry still reaches the record, since Type notifies the view
  // directly. The range is 0.1 to 20.0, so 30 is stored as 20.0 and 0 as 0.1.
  Type(w, view->WidthEdit(), "30");
  EXPECT_DOUBLE_EQ(p->horizontalRate, 20.0);
  Type(w, view->HeightEdit(), "0");
  EXPECT_DOUBLE_EQ(p->verticalRate, 0.1);
  // Locking the angle depends on rotation being allowed, so this box stays disabled until kRotate
  // is clicked.
  EXPECT_FALSE(Enabled(w, V::kAngleLock));
  Click(w, V::kRotate);
  EXPECT_EQ(p->enableRotate, 1);
  EXPECT_TRUE(Enabled(w, V::kAngleLock));
  Click(w, V::kAngleLock);
  EXPECT_EQ(p->angleLock, 1);
  Click(w, V::kStartCentre);
  EXPECT_EQ(p->startAtCentre, 1);
}

// ---- Area tools ----

TEST_F(AreaOptionViews, TheAreaShapeButtonsSetTheHeadTypeAndEnableTheSizeRow) {
  using V = PKWFilterToolOptionView;
  PKTool* tool = Tool(kToolKindImageSmooth);
  ASSERT_NE(tool, nullptr);
  auto* p = dynamic_cast<PKImageSmoothParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  // No shape button stands for this value, so all five must stay unchecked. It also splits the
  // controls: the size edit is enabled while the pressure box is not.
  p->headType = 8;  // a straight line, only from a settings file
  auto* view = Show<PKWImageSmoothOptionView>(tool, 16);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{1, 16}));
  const HWND w = view->GetHandle();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(view->ShapeButton(i).GetCheck(), 0) << i;
  EXPECT_TRUE(::IsWindowEnabled(view->HeadSizeEdit().GetHandle()));
  EXPECT_FALSE(Enabled(w, V::kPressure));
  for (int hidden : {1401, 1402, 1407}) EXPECT_FALSE(Visible(w, hidden)) << hidden;
  // Button id, stored head type and whether the size controls apply. Types 0 and 1 use a size,
  // while 4, 5 and 7 do not. The rows alternate between the two groups, so each press after the
  // first has to change the enabled state.
  const struct {
    int button;
    uint32_t type;
    bool size;
  } shapes[] = {{1397, 4, false}, {1394, 0, true}, {1403, 5, false}, {1395, 1, true}, {1404, 7, false}};
  for (const auto& s : shapes) {
    Press(w, s.button);
    EXPECT_EQ(p->headType, s.type) << s.button;
    EXPECT_EQ(::IsWindowEnabled(view->HeadSizeEdit().GetHandle()) != FALSE, s.size) << s.button;
    EXPECT_EQ(::IsWindowEnabled(view->HeadSizePopup().GetHandle()) != FALSE, s.size) << s.button;
    EXPECT_EQ(Enabled(w, V::kPressure), s.size) << s.button;
    EXPECT_EQ(Enabled(w, V::kShowSize), s.size) << s.button;
  }
  // The last press chose type 7, so these boxes and the size edit are disabled. The messages still
  // reach the view, and its handlers store the values whatever the enabled state.
  Click(w, V::kPressure);
  EXPECT_EQ(p->effectPressure, 0);
  Click(w, V::kShowSize);
  EXPECT_EQ(p->syncViewScale, 1);
  Type(w, view->HeadSizeEdit(), "2.5");
  EXPECT_DOUBLE_EQ(p->effectSize.GetData(), 2.5);
  // The size is limited to 10.0 and the level below to 5.
  Type(w, view->HeadSizeEdit(), "20");
  EXPECT_DOUBLE_EQ(p->effectSize.GetData(), 10.0);
  Type(w, view->LevelEdit(), "3");
  EXPECT_EQ(p->smoothLevel, 3);
  Type(w, view->LevelEdit(), "7");
  EXPECT_EQ(p->smoothLevel, 5);
}

TEST_F(AreaOptionViews, TheDustViewClampsTheSpeckSizeAndSetsTheTarget) {
  using V = PKWDustToolOptionView;
  PKTool* tool = Tool(kToolKindDust);
  ASSERT_NE(tool, nullptr);
  auto* p = dynamic_cast<PKDustParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  auto* view = Show<V>(tool, 20);
  ASSERT_NE(view, nullptr);
  const HWND w = view->GetHandle();
  EXPECT_EQ(::SendDlgItemMessageA(w, V::kMode, CB_GETCOUNT, 0, 0), 2);
  // After a reset the second entry is selected, so choosing entry 0 is a real change in the
  // record.
  EXPECT_EQ(::SendDlgItemMessageA(w, V::kMode, CB_GETCURSEL, 0, 0), 1);
  ::SendDlgItemMessageA(w, V::kMode, CB_SETCURSEL, 0, 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(V::kMode, CBN_SELCHANGE), (LPARAM)::GetDlgItem(w, V::kMode));
  EXPECT_EQ(p->dustMode, 0);
  // The largest speck size is 2.0. As with the other edits, the record takes the limit while the
  // edit still begins with the typed 50.
  Type(w, view->DustSizeEdit(), "50");
  EXPECT_DOUBLE_EQ(p->dustSize.GetData(), 2.0);
  EXPECT_EQ(Text(view->DustSizeEdit().GetHandle()).rfind("50", 0), 0u);
  Type(w, view->DustSizeEdit(), "0.5");
  EXPECT_DOUBLE_EQ(p->dustSize.GetData(), 0.5);
}

TEST_F(AreaOptionViews, TheSpeedViewFollowsTheAreaShapeAndItsSwitches) {
  using V = PKWSpeedToolOptionView;
  PKTool* tool = Tool(kToolKindSpeed);
  ASSERT_NE(tool, nullptr);
  auto* p = dynamic_cast<PKSpeedParam*>(tool->GetParam());
  ASSERT_NE(p, nullptr);
  p->Reset();
  // Set before Show, so the first checks see the state the view works out when it is built, before
  // any button is pressed.
  p->headType = 7;  // the rectangle
  auto* view = Show<V>(tool, 47);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{1, 47}));
  const HWND w = view->GetHandle();
  // A row counts as enabled when its edit, its slider button and its label all are.
  auto rowEnabled = [&](int index) {
    return ::IsWindowEnabled(view->Value(index).m_edit.GetHandle()) != FALSE &&
           ::IsWindowEnabled(view->Value(index).m_button.GetHandle()) != FALSE &&
           Enabled(w, view->Value(index).GetLabelId());
  };
  // An area shape: fixed direction and length, whatever the switches hold.
  EXPECT_FALSE(Enabled(w, V::kUseDirection));
  EXPECT_FALSE(Enabled(w, V::kUseLength));
  EXPECT_TRUE(rowEnabled(V::kDirection));
  EXPECT_TRUE(rowEnabled(V::kLength));
  // The round head: the rows follow their switches (both off after reset).
  Press(w, 1394);
  EXPECT_EQ(p->headType, 0u);
  EXPECT_TRUE(Enabled(w, V::kUseDirection));
  EXPECT_FALSE(rowEnabled(V::kDirection));
  EXPECT_FALSE(rowEnabled(V::kLength));
  // These three rows do not depend on the two switches, which are both still off here.
  for (int i : {int(V::kLengthDisorder), int(V::kSpacing), int(V::kSpacingDisorder)}) EXPECT_TRUE(rowEnabled(i)) << i;
  Click(w, V::kUseDirection);
  EXPECT_EQ(p->useDirection, 1);
  EXPECT_TRUE(rowEnabled(V::kDirection));
  // Each switch controls its own row: turning on the direction leaves the length disabled.
  EXPECT_FALSE(rowEnabled(V::kLength));
  Click(w, V::kUseLength);
  EXPECT_EQ(p->useLength, 1);
  EXPECT_TRUE(rowEnabled(V::kLength));
  // Covers inner values and limits: direction stops at -180, length at 0.1 from below, spacing at
  // 10 and the spacing disorder at 100 from above. The "0" is the last entry for the length, so
  // 0.1 is what the record holds when the refresh follows.
  const struct {
    int index;
    const char* typed;
    double PKSpeedParam::*field;
    double stored;
  } typed[] = {{V::kDirection, "-200", &PKSpeedParam::direction, -180.0},
               {V::kDirection, "45.5", &PKSpeedParam::direction, 45.5},
               {V::kLength, "12 mm", &PKSpeedParam::length, 12.0},
               {V::kLength, "0", &PKSpeedParam::length, 0.1},
               {V::kLengthDisorder, "30", &PKSpeedParam::lengthDisorder, 30.0},
               {V::kSpacing, "11", &PKSpeedParam::spacing, 10.0},
               {V::kSpacingDisorder, "150", &PKSpeedParam::spacingDisorder, 100.0}};
  for (const auto& t : typed) {
    Type(w, view->Value(t.index).m_edit, t.typed);
    EXPECT_DOUBLE_EQ(p->*t.field, t.stored) << t.typed;
  }
  option->RefreshViews();
  // The refresh replaces the typed "0" with the clamped length and its unit.
  EXPECT_EQ(Text(view->Value(V::kLength).m_edit.GetHandle()), "0.1 mm");
}

}  // namespace
