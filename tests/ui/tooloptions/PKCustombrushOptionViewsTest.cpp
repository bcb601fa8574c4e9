// The custom brush's option views, headless: which views the option palette
// shows for the brush's style, what typing into their edits stores in the
// brush's record (clamped, the fallback when empty, nothing while they are
// refreshed), which controls the style and the pen's drives leave usable,
// the head turned in the preview, the brush-pattern buttons and the label
// buttons' control dialog pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxString.h"
#include "KxWFBResource.h"
#include "PKPalettesTemplates.h"
#include "PKBrushAirbrushParam.h"
#include "PKBrushColorParam.h"
#include "PKBrushShapeParam.h"
#include "PKBrushStrokeParam.h"
#include "PKCustombrushParam.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWBrushControlDlg.h"
#include "PKWCustombrushAirbrushOptionView.h"
#include "PKWCustombrushColorOptionView.h"
#include "PKWCustombrushGeneralOptionView.h"
#include "PKWCustombrushShapeOptionView.h"
#include "PKWCustombrushStrokeOptionView.h"
#include "PKWToolOptionPalette.h"
#include "PkModalDriver.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;

PKTool* CustombrushTestMakeTool(int) { return new PKTool; }

// The option palette as the program makes it, showing a custom brush.
class CustombrushViews : public ::testing::Test {
protected:
  CustombrushViews()
      : service(std::make_unique<PKToolManager>(&CustombrushTestMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {}

  void SetUp() override {
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    ASSERT_TRUE(option->GetHandle());
    option->Show(1, 1);
    tool = service.GetManager().FindTool(kToolKindCustombrush);
    if (!tool) tool = service.GetManager().CreateTool(kToolKindCustombrush);
    ASSERT_NE(tool, nullptr);
    brush = dynamic_cast<PKCustombrushParam*>(tool->GetParam());
    ASSERT_NE(brush, nullptr);
  }

  // Shows the brush with the style; the views of the option palette follow.
  void Show(int style) {
    brush->brushStyle = style;
    option->RebuildViews(tool);
  }
  template <class View>
  View* ViewOf(int kind) {
    return dynamic_cast<View*>(option->GetViewOfKind(kind));
  }
  // Types the text into the view's edit as the user would (the change
  // notification follows).
  static void Type(PKWToolOptionView* view, KxWEdit& edit, const char* text) {
    ::SetWindowTextA(edit.GetHandle(), text);
    ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(::GetDlgCtrlID(edit.GetHandle()), EN_CHANGE),
                   (LPARAM)edit.GetHandle());
  }
  static std::string Text(HWND window) {
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
  }
  static std::string Caption(const KxWFlatButton& button) {
    const KxWFlatButton::_RESOURCEINFO* item = button.GetItem(0);
    return item && item->resource && item->resource->m_strCaption.GetStr() ? item->resource->m_strCaption.GetStr() : "";
  }
  static bool Enabled(PKWToolOptionView* view, int id) { return ::IsWindowEnabled(::GetDlgItem(view->GetHandle(), id)); }

  PKToolService service;
  PKToolPaletteWindows factory;
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
  PKTool* tool = nullptr;
  PKCustombrushParam* brush = nullptr;
};

TEST_F(CustombrushViews, ThePaletteShowsTheBrushsOwnViewsByItsStyle) {
  Show(PKCustombrushParam::kStylePen);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{24, 32, 34}));
  EXPECT_NE(ViewOf<PKWCustombrushGeneralOptionView>(32), nullptr);
  EXPECT_NE(ViewOf<PKWCustombrushColorOptionView>(34), nullptr);
  Show(PKCustombrushParam::kStyleStamp);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{24, 32, 34, 30}));
  EXPECT_NE(ViewOf<PKWCustombrushStrokeOptionView>(30), nullptr);
  Show(PKCustombrushParam::kStyleAirbrush);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{24, 32, 34, 31}));
  auto* air = ViewOf<PKWCustombrushAirbrushOptionView>(31);
  ASSERT_NE(air, nullptr);
  KxString caption, density;
  LoadPalettesString(caption, 5203);
  EXPECT_STREQ(air->GetTitle().GetStr(), caption.GetStr());
  // The label buttons name their value with a colon.
  LoadPalettesString(density, 5278);
  density += ":";
  EXPECT_EQ(Caption(air->LabelButton(PKWCustombrushAirbrushOptionView::kDensityLabel)), density.GetStr());
}

TEST_F(CustombrushViews, TheSizeEditStoresClampedFallbackAndKeepsTheTypedText) {
  Show(PKCustombrushParam::kStyleStamp);
  auto* view = ViewOf<PKWCustombrushGeneralOptionView>(32);
  ASSERT_NE(view, nullptr);
  const int unit = brush->general.brushSize.GetUnit();
  const struct {
    const char* typed;
    double stored;
  } cases[] = {{"2.5", 2.5}, {"500", 100.0}, {"abc", 0.1}, {"", 3.0}, {"0.01", 0.1}};
  for (const auto& c : cases) {
    Type(view, view->SizeEdit(), c.typed);
    EXPECT_DOUBLE_EQ(brush->general.brushSize.GetData(), c.stored) << c.typed;
    EXPECT_EQ(Text(view->SizeEdit().GetHandle()), c.typed);  // corrected only when the edit is left
    EXPECT_EQ(brush->general.brushSize.GetUnit(), unit);
  }
  // The preview follows the size (in millimetres without a page window) and
  // draws the brush's current pattern.
  Type(view, view->SizeEdit(), "40");
  ASSERT_NE(view->Preview(), nullptr);
  EXPECT_EQ(view->Preview()->radius, 20);
  EXPECT_EQ(view->Preview()->pattern, brush->patternCount > 0 ? &brush->patterns[0] : nullptr);
}

TEST_F(CustombrushViews, ARefreshShowsTheRecordAndNeverWritesItBack) {
  Show(PKCustombrushParam::kStyleAirbrush);
  // Values outside the edits' ranges would come back clamped if the edits'
  // change notifications reached the record during the refresh.
  brush->general.brushSize.Set(250.0, KxLength::kUnitKeep, 0.0);
  brush->airbrush.density = 40;
  brush->shape.orientationStep = 0.0;
  brush->color.opacity = 0;
  option->RefreshViews();
  EXPECT_DOUBLE_EQ(brush->general.brushSize.GetData(), 250.0);
  EXPECT_EQ(brush->airbrush.density, 40);
  EXPECT_EQ(brush->color.opacity, 0);
  auto* air = ViewOf<PKWCustombrushAirbrushOptionView>(31);
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(Text(air->Edit(PKWCustombrushAirbrushOptionView::kDensity).GetHandle()), "40");
}

TEST_F(CustombrushViews, TheStyleAndThePensDrivesDecideWhichControlsAreUsable) {
  using S = PKWCustombrushStrokeOptionView;
  using A = PKWCustombrushAirbrushOptionView;
  // The views made once, then refreshed for each style.
  brush->brushStyle = PKCustombrushParam::kStyleStamp;
  auto stroke = std::make_unique<S>();
  auto air = std::make_unique<A>();
  ASSERT_TRUE(stroke->CreateView(option->GetHandle()) && air->CreateView(option->GetHandle()));
  stroke->tool = air->tool = tool;
  brush->stroke.intervalControl.drive = kDrivePressure;
  brush->airbrush.sprayControl.drive = kDriveTilt;
  brush->airbrush.densityControl.drive = 0;
  const struct {
    int style;
    bool stroke, air;
  } styles[] = {{0, true, true}, {1, false, false}, {2, true, false}, {3, true, true}};
  for (const auto& s : styles) {
    brush->brushStyle = s.style;
    stroke->RefreshGuarded();
    air->RefreshGuarded();
    for (int id : {S::kInterval, S::kIntervalPopup, S::kIntervalLabel, S::kMinimum, S::kMinimumPopup})
      EXPECT_EQ(Enabled(stroke.get(), id), s.stroke) << "style " << s.style << " stroke " << id;
    for (int id : {A::kSpray, A::kSprayPopup, A::kSprayLabel, A::kDensity, A::kSprayMinimum, A::kSprayMinimumPopup})
      EXPECT_EQ(Enabled(air.get(), id), s.air) << "style " << s.style << " airbrush " << id;
    // The density drives nothing: its minimum stays off.
    EXPECT_FALSE(Enabled(air.get(), A::kDensityMinimum));
    EXPECT_FALSE(Enabled(air.get(), A::kDensityMinimumPopup));
  }
  // An interval no input drives has no minimum to set.
  brush->brushStyle = PKCustombrushParam::kStyleStamp;
  brush->stroke.intervalControl.drive = 0;
  stroke->RefreshGuarded();
  EXPECT_TRUE(Enabled(stroke.get(), S::kInterval));
  EXPECT_FALSE(Enabled(stroke.get(), S::kMinimum));
  EXPECT_FALSE(Enabled(stroke.get(), S::kMinimumPopup));
  // The typed values reach the record.
  Type(stroke.get(), stroke->Edit(S::kInterval), "7.5");
  Type(stroke.get(), stroke->Edit(S::kMinimum), "0");
  EXPECT_DOUBLE_EQ(brush->stroke.interval.GetData(), 7.5);
  EXPECT_EQ(brush->stroke.intervalMinimum, 1);
  Type(air.get(), air->Edit(A::kSpray), "0.5");
  Type(air.get(), air->Edit(A::kDensity), "20");
  Type(air.get(), air->Edit(A::kSprayMinimum), "30");
  Type(air.get(), air->Edit(A::kDensityMinimum), "");
  EXPECT_DOUBLE_EQ(brush->airbrush.spraySize.GetData(), 1.0);
  EXPECT_EQ(brush->airbrush.density, 16);
  EXPECT_EQ(brush->airbrush.spraySizeMinimum, 30);
  EXPECT_EQ(brush->airbrush.densityMinimum, 100);
}

TEST_F(CustombrushViews, TheHeadViewEditsTheShapeAndFollowsTheHeadTurnedInItsPreview) {
  ToolOptionStateList* stored = GetToolOptionStates(kToolKindCustombrush);
  ASSERT_NE(stored, nullptr);
  stored->RemoveAll();
  for (int kind : {24, 32, 29, 34}) AddToolOptionState(*stored, kind, 0);
  option->detailMode = 1;
  Show(PKCustombrushParam::kStylePen);
  using V = PKWCustombrushShapeOptionView;
  auto* view = ViewOf<V>(29);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Preview() && view->PatternButton());
  PKBrushShapeParam& shape = brush->shape;
  // Range and step only while the direction is driven, the minimum only while
  // the thickness is.
  shape.roundnessControl.drive = 0;
  shape.orientationControl.drive = kDriveRandom;
  option->RefreshViews();
  EXPECT_FALSE(Enabled(view, V::kThicknessMinimum));
  EXPECT_FALSE(Enabled(view, V::kThicknessMinimumPopup));
  EXPECT_TRUE(Enabled(view, V::kRange));
  EXPECT_TRUE(Enabled(view, V::kStepPopup));
  Type(view, view->Edit(V::kThickness), "40");
  EXPECT_EQ(shape.roundness, 40);
  EXPECT_DOUBLE_EQ(view->Preview()->thickness, 0.4);
  Type(view, view->Edit(V::kRange), "200");
  Type(view, view->Edit(V::kStep), "");
  Type(view, view->Edit(V::kThicknessMinimum), "25");
  EXPECT_DOUBLE_EQ(shape.orientationRange, 180.0);
  EXPECT_DOUBLE_EQ(shape.orientationStep, 3.0);
  EXPECT_EQ(shape.roundnessMinimum, 25);
  // A drag in the preview turns the head: the edit, the record and the preview follow.
  view->Preview()->SetDirection(123.4);
  ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(V::kPreview, PKWPenHeadCtrl::kCodeDirection),
                 (LPARAM)view->Preview()->GetHandle());
  EXPECT_EQ(Text(view->Edit(V::kDirection).GetHandle()), "123.4");
  EXPECT_NEAR(shape.orientation, 123.4, 1e-9);
  EXPECT_NEAR(view->Preview()->GetDirection(), 123.4, 1e-9);
  // In the detailed mode the head view names the pattern, and the opacity view
  // hides its own pattern button.
  auto* color = ViewOf<PKWCustombrushColorOptionView>(34);
  ASSERT_NE(color, nullptr);
  EXPECT_FALSE(::GetWindowLongA(color->PatternButton().GetHandle(), GWL_STYLE) & WS_VISIBLE);
  option->detailMode = 0;
  stored->RemoveAll();
}

TEST_F(CustombrushViews, TheOpacityViewStoresTheOpacityAndNamesTheCurrentPattern) {
  option->detailMode = 0;
  brush->patternCount = 1;
  brush->patterns[0].SetName("Leaf");
  Show(PKCustombrushParam::kStyleStamp);
  auto* view = ViewOf<PKWCustombrushColorOptionView>(34);
  ASSERT_NE(view, nullptr);
  HWND button = view->PatternButton().GetHandle();
  EXPECT_TRUE(::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(Caption(view->PatternButton()), "Leaf");
  Type(view, view->OpacityEdit(), "35");
  EXPECT_EQ(brush->color.opacity, 35);
  Type(view, view->OpacityEdit(), "0");
  EXPECT_EQ(brush->color.opacity, 1);
  // No layer: the opacity controls stay as they are.
  view->OnLayerChanged(nullptr);
  EXPECT_TRUE(Enabled(view, PKWCustombrushColorOptionView::kOpacity));
  brush->patternCount = 0;
}

TEST_F(CustombrushViews, EachLabelButtonOpensTheControlDialogOnItsPage) {
  Show(PKCustombrushParam::kStyleAirbrush);
  const struct {
    int kind, id, page;
  } labels[] = {{32, PKWCustombrushGeneralOptionView::kSizeLabel, 0},
                {34, PKWCustombrushColorOptionView::kOpacityLabel, 1},
                {31, PKWCustombrushAirbrushOptionView::kSprayLabel, 5},
                {31, PKWCustombrushAirbrushOptionView::kDensityLabel, 6}};
  for (const auto& l : labels) {
    PKWToolOptionView* view = option->GetViewOfKind(l.kind);
    ASSERT_NE(view, nullptr) << l.kind;
    int shownPage = -1;
    PkModalDriver driver;
    driver
        .Then([&](HWND active) {
          HWND tab = active ? ::GetDlgItem(active, PKWBrushControlDlg::kTab) : nullptr;
          if (!tab) return false;
          shownPage = static_cast<int>(::SendMessageA(tab, TCM_GETCURSEL, 0, 0));
          return true;
        })
        .Press(IDCANCEL);
    ::SendMessageA(view->GetHandle(), WM_COMMAND, MAKELONG(l.id, BN_CLICKED),
                   (LPARAM)::GetDlgItem(view->GetHandle(), l.id));
    EXPECT_EQ(shownPage, l.page) << l.id;
  }
}

}  // namespace
