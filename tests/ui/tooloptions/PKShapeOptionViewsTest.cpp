// The option views of the shape tools on a page: the general view packs the
// rows its tool carries under the line size and offers the magnet only on a
// vector layer; the line and face views share "AngleLock" and "FillClose" and
// block the fill on vector layers; what is clicked, chosen and typed reaches
// the record the tool draws with.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../tools/VectorPageFixture.h"
#include "KxLength.h"
#include "PKLineTool.h"
#include "PKPolygonTool.h"
#include "PKPolylineTool.h"
#include "PKRectTool.h"
#include "PKShapeParam.h"
#include "PKToolKinds.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKWShapeFaceOptionView.h"
#include "PKWShapeGeneralOptionView.h"
#include "PKWShapeLineOptionView.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace tooltest {
namespace {

using G = PKWShapeGeneralOptionView;
using L = PKWShapeLineOptionView;
using F = PKWShapeFaceOptionView;

class ShapeOptionViews : public VectorPageTest {
protected:
  void SetUp() override {
    VectorPageTest::SetUp();
    palettes = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.toolPalettes = &factory; }));
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    option->detailMode = 1;  // the line and face views are detail views
  }
  void TearDown() override {
    option.reset();
    palettes.reset();
    VectorPageTest::TearDown();
  }
  // The tool of the kind with a fresh record of that kind, made current. The
  // tools shown before stay alive: the palette's views hold them until the
  // next rebuild.
  PKShapeTool& Use(int kind) {
    params.push_back(std::make_unique<PKShapeParam>(kind));
    param = params.back().get();
    switch (kind) {
      case kToolKindShapePolyline: tools.push_back(std::make_unique<PKPolylineTool>()); break;
      case kToolKindShapeRect: tools.push_back(std::make_unique<PKRectTool>()); break;
      case kToolKindShapePolygon: tools.push_back(std::make_unique<PKPolygonTool>()); break;
      default: tools.push_back(std::make_unique<PKLineTool>()); break;
    }
    shape = tools.back().get();
    shape->kind = kind;
    shape->SetParam(param);
    host.tool = shape;
    toolHost.selected = shape;
    return *shape;
  }
  template <class View>
  View* Show(int viewKind) {
    option->RebuildViews(shape);
    return dynamic_cast<View*>(option->GetViewOfKind(viewKind));
  }
  static void Click(HWND view, int id) {
    ::CheckDlgButton(view, id, ::IsDlgButtonChecked(view, id) ? BST_UNCHECKED : BST_CHECKED);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(view, id));
  }
  static void Type(HWND view, KxWEdit& edit, const char* text) {
    ::SetWindowTextA(edit.GetHandle(), text);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(::GetDlgCtrlID(edit.GetHandle()), EN_CHANGE), (LPARAM)edit.GetHandle());
  }
  static void Choose(HWND view, int id, int row) {
    ::SendDlgItemMessageA(view, id, CB_SETCURSEL, row, 0);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), (LPARAM)::GetDlgItem(view, id));
  }
  static int Selected(HWND view, int id) { return (int)::SendDlgItemMessageA(view, id, CB_GETCURSEL, 0, 0); }
  static bool Enabled(HWND view, int id) { return ::IsWindowEnabled(::GetDlgItem(view, id)) != FALSE; }
  static bool Visible(HWND view, int id) {
    return (::GetWindowLongA(::GetDlgItem(view, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  static bool Checked(HWND view, int id) { return ::IsDlgButtonChecked(view, id) == BST_CHECKED; }
  static RECT Place(HWND view, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(view, id), &r);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static double Mm(const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); }

  PKToolPaletteWindows factory;
  std::unique_ptr<PKServicesScope> palettes;
  std::unique_ptr<PKWToolOptionPalette> option;
  std::vector<std::unique_ptr<PKShapeParam>> params;
  std::vector<std::unique_ptr<PKShapeTool>> tools;
  PKShapeParam* param = nullptr;
  PKShapeTool* shape = nullptr;
};

// Line: tapers then magnet under the size; polygon: vertex count only;
// rectangle: magnet only. Each shown row sits 3 pixels under the one above.
TEST_F(ShapeOptionViews, TheGeneralViewPacksTheRowsOfItsToolUnderTheLineSize) {
  OpenPage(false);
  const struct {
    int kind;
    std::vector<int> rows;  // the first control of each shown row, top to bottom
  } cases[] = {{kToolKindShapeLine, {G::kTaperInOn, G::kTaperOutOn, G::kMagnetOn}},
               {kToolKindShapeCurve, {G::kTaperInOn, G::kTaperOutOn, G::kMagnetOn}},
               {kToolKindShapePolygon, {G::kPointsLabel}},
               {kToolKindShapeRect, {G::kMagnetOn}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Use(c.kind);
    G* view = Show<G>(36);
    ASSERT_NE(view, nullptr);
    const HWND v = view->GetHandle();
    EXPECT_NE(view->Preview(), nullptr);
    const RECT size = Place(v, G::kSize);
    const int height = size.bottom - size.top;
    int top = size.bottom + 3;
    for (int id : c.rows) {
      EXPECT_TRUE(Visible(v, id)) << id;
      EXPECT_EQ(Place(v, id).top, top) << id;
      top += height + 3;
    }
    for (int id : {G::kPointsLabel, G::kPoints, G::kTaperInOn, G::kTaperIn, G::kTaperOutOn, G::kMagnetOn,
                   G::kMagnetPower}) {
      bool listed = false;
      for (int r : c.rows) listed |= r == id;
      if (id == G::kPoints) listed = c.kind == kToolKindShapePolygon;
      if (id == G::kTaperIn) listed = c.kind != kToolKindShapePolygon && c.kind != kToolKindShapeRect;
      if (id == G::kMagnetPower) listed = c.kind != kToolKindShapePolygon;
      EXPECT_EQ(Visible(v, id), listed) << id;
    }
  }
}

// On a raster layer the magnet check box shows but cannot be used; on a
// vector layer it can and the strength follows it. Strengths 1-3 are the
// entries; a stored strength outside them leaves the choice as it was.
TEST_F(ShapeOptionViews, TheMagnetIsUsableOnAVectorLayerAndTheStrengthFollowsIt) {
  for (const bool vector : {false, true}) {
    SCOPED_TRACE(vector);
    OpenPage(vector);
    Use(kToolKindShapeLine);
    G* view = Show<G>(36);
    ASSERT_NE(view, nullptr);
    const HWND v = view->GetHandle();
    EXPECT_TRUE(Visible(v, G::kMagnetOn));
    EXPECT_EQ(Enabled(v, G::kMagnetOn), vector);
    EXPECT_FALSE(Enabled(v, G::kMagnetPower));  // the magnet is off
    EXPECT_EQ(Selected(v, G::kMagnetPower), 1);  // "中"
    if (vector) {
      Click(v, G::kMagnetOn);
      EXPECT_EQ(param->general.magnetOn, 1);
      EXPECT_TRUE(Enabled(v, G::kMagnetPower));
      Choose(v, G::kMagnetPower, 2);
      EXPECT_EQ(param->general.magnetPower, 3);
      for (int stored : {0, 4}) {
        param->general.magnetPower = stored;
        option->RefreshViews();
        EXPECT_EQ(Selected(v, G::kMagnetPower), 2) << stored;
      }
      Click(v, G::kMagnetOn);
      EXPECT_EQ(param->general.magnetOn, 0);
      EXPECT_FALSE(Enabled(v, G::kMagnetPower));
    }
    windows.clear();
  }
}

// Typed values land in the record, clamped; an empty edit gives the fallback.
TEST_F(ShapeOptionViews, TheGeneralViewWritesSizeTapersAndVertexCount) {
  Use(kToolKindShapePolygon);
  G* view = Show<G>(36);
  ASSERT_NE(view, nullptr);
  const HWND v = view->GetHandle();
  const struct {
    int edit;
    const char* text;
    double expected;
  } cases[] = {{G::kSize, "2.5", 2.5},   {G::kSize, "30", 10.0},  {G::kSize, "", 0.5},
               {G::kTaperIn, "50", 20.0}, {G::kTaperOut, "7", 7.0}, {G::kPoints, "8", 8},
               {G::kPoints, "40", 32},    {G::kPoints, "1", 3},     {G::kPoints, "", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.edit) + " " + c.text);
    Type(v, view->Edit(c.edit), c.text);
    const double got = c.edit == G::kSize      ? Mm(param->general.brushSize)
                       : c.edit == G::kTaperIn  ? Mm(param->general.taperInLength)
                       : c.edit == G::kTaperOut ? Mm(param->general.taperOutLength)
                                                : double(param->polygonCorners);
    EXPECT_NEAR(got, c.expected, 1e-9);
  }
  Click(v, G::kTaperInOn);
  Click(v, G::kTaperOutOn);
  EXPECT_EQ(param->general.taperInOn, 1);
  EXPECT_EQ(param->general.taperOutOn, 1);
  // A refresh shows the record again and writes nothing back.
  param->general.brushSize = KxLength(1.5, KxLength::kUnitMillimeter, 600.0);
  param->polygonCorners = 6;
  option->RefreshViews();
  EXPECT_EQ(::GetDlgItemInt(v, G::kPoints, nullptr, FALSE), 6u);
  EXPECT_NEAR(Mm(param->general.brushSize), 1.5, 1e-9);
}

// The polyline alone shows "变成曲线" and the fill, which a vector layer
// blocks; every check box writes its field.
TEST_F(ShapeOptionViews, TheLineViewShowsThePolylineOptionsAndBlocksTheFillOnVectorLayers) {
  for (const bool vector : {false, true}) {
    SCOPED_TRACE(vector);
    OpenPage(vector);
    for (int kind : {kToolKindShapeLine, kToolKindShapeCurve, kToolKindShapePolyline}) {
      SCOPED_TRACE(kind);
      Use(kind);
      L* view = Show<L>(37);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{35, 36, 33, 26, 37}));
      const HWND v = view->GetHandle();
      const bool polyline = kind == kToolKindShapePolyline;
      EXPECT_TRUE(Visible(v, L::kAngleLock));
      EXPECT_EQ(Visible(v, L::kSpline), polyline);
      EXPECT_EQ(Visible(v, L::kFillClose), polyline);
      EXPECT_EQ(Enabled(v, L::kFillClose), !(polyline && vector));
      Click(v, L::kAngleLock);
      Click(v, L::kSpline);
      Click(v, L::kFillClose);
      EXPECT_EQ(param->angleLock, 1);
      EXPECT_EQ(param->polylineSpline, 1);
      EXPECT_EQ(param->fillClosed, 1);
      param->angleLock = 0;
      option->RefreshViews();
      EXPECT_FALSE(Checked(v, L::kAngleLock));
      EXPECT_TRUE(Checked(v, L::kFillClose));
    }
    windows.clear();
  }
}

// The ratio lock enables the whole ratio row, rotation enables the 45-degree
// step; both keep the values of what they disable. The fill is blocked on a
// vector layer.
TEST_F(ShapeOptionViews, TheFaceViewEnablesRatioAndStepsByTheirSwitches) {
  OpenPage(true);
  Use(kToolKindShapeRect);
  param->proportionLock = 1;
  param->horizontalRate = 2.0;
  param->angleLock = 1;
  F* view = Show<F>(38);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{35, 36, 33, 26, 38}));
  const HWND v = view->GetHandle();
  const int row[] = {F::kHorzLabel, F::kVertLabel, F::kHorzRate, F::kVertRate, F::kHorzPopup, F::kVertPopup};
  for (int id : row) EXPECT_TRUE(Enabled(v, id)) << id;
  EXPECT_TRUE(Visible(v, F::kFillClose));
  EXPECT_FALSE(Enabled(v, F::kFillClose));
  Click(v, F::kRateLock);
  EXPECT_EQ(param->proportionLock, 0);
  for (int id : row) EXPECT_FALSE(Enabled(v, id)) << id;
  EXPECT_EQ(param->horizontalRate, 2.0);
  Click(v, F::kEnableRotate);
  EXPECT_EQ(param->enableRotate, 0);
  EXPECT_FALSE(Enabled(v, F::kAngleLock));
  EXPECT_TRUE(Checked(v, F::kAngleLock));
  EXPECT_EQ(param->angleLock, 1);
  Click(v, F::kStartCenter);
  EXPECT_EQ(param->startAtCentre, 1);
  const struct {
    KxWEdit& edit;
    const char* text;
    const double& field;
    double expected;
  } typed[] = {{view->HorzEdit(), "30", param->horizontalRate, 20.0},
               {view->VertEdit(), "0.5", param->verticalRate, 0.5},
               {view->VertEdit(), "", param->verticalRate, 1.0}};
  for (const auto& t : typed) {
    Type(v, t.edit, t.text);
    EXPECT_NEAR(t.field, t.expected, 1e-9) << t.text;
  }
  // The line view over the same record shows the shared angle lock.
  Use(kToolKindShapeLine);
  param->angleLock = 1;
  L* line = Show<L>(37);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(Checked(line->GetHandle(), L::kAngleLock));
}

// The fill check box of the face view decides whether the rectangle the
// tool draws on a raster layer is filled inside.
TEST_F(ShapeOptionViews, TheInsideFillCheckDecidesWhetherTheRectangleIsFilled) {
  for (const bool fill : {true, false}) {
    SCOPED_TRACE(fill);
    pwtest::TestPageWindow& w = OpenPage(false);
    Use(kToolKindShapeRect);
    param->general.brushSize = KxLength(1.0, KxLength::kUnitMillimeter, 600.0);
    param->enableRotate = 0;
    param->fillClosed = fill ? 0 : 1;  // the click turns it round
    F* view = Show<F>(38);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(view->GetHandle(), F::kFillClose));
    Click(view->GetHandle(), F::kFillClose);
    ASSERT_EQ(param->fillClosed, fill ? 1 : 0);
    const KxPoint a = w.view.PageToWindowPoint(100, 100), b = w.view.PageToWindowPoint(500, 400);
    w.view.OnLButtonDown(a.x, a.y, 0);
    w.view.OnPointerMove((a.x + b.x) / 2, (a.y + b.y) / 2);
    w.view.OnPointerMove(b.x, b.y);
    w.view.OnLButtonUp(b.x, b.y);
    PKLayer* layer = w.view.GetCurrentLayer();
    EXPECT_GT(CountInk(layer->GetImage(), KxRect(95, 240, 106, 260)), 0);  // the left side
    EXPECT_EQ(CountInk(layer->GetImage(), KxRect(290, 240, 310, 260)) > 0, fill);
    windows.clear();
  }
}

}  // namespace
}  // namespace tooltest
