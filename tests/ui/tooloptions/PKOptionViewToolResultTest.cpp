// The option views drive their tools: with "闭合间隙" checked in the fill
// view the fill stays inside an outline with a small break, unchecked the
// paint runs out through it; with "全部的图层作为对象" unchecked in the colour
// pick view the pick sees the current layer under a black one.
#include <gtest/gtest.h>

#include <memory>

#include "../../tools/ToolTestSupport.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKColorPickParam.h"
#include "PKColorPickTool.h"
#include "PKLayerArray.h"
#include "PKFillParam.h"
#include "PKFillTool.h"
#include "PKToolKinds.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKWColorPickOptionView.h"
#include "PKWFillOptionView.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace tooltest {
namespace {

// Runs the fill tool through its option view. TearDown destroys the palette before it withdraws
// the service scope, because the palette came from the factory that the scope publishes, and the
// base fixture goes last.
class FillViewResult : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    palettes = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.toolPalettes = &factory; }));
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    tool.kind = kToolKindFill;
    tool.SetParam(&param);
  }
  void TearDown() override {
    option.reset();
    palettes.reset();
    ToolViewTest::TearDown();
  }
  // A square outline (100, 100)-(300, 300) with walls 4 pixels thick and its
  // right wall open over 3 rows, on an 8-bit layer.
  pwtest::TestPageWindow& OpenBrokenOutline() {
    pwtest::TestPageWindow& w = OpenWithDepth(8);
    KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
    const uint32_t ink = 0xFF000000u;
    // The fill leaves this outline only through the gap in its right wall: that wall is drawn as
    // rows 100 to 197 and 201 to 299, so rows 198, 199 and 200 stay open.
    image->RectFill(KxRect(100, 100, 300, 104), 0, ink);
    image->RectFill(KxRect(100, 296, 300, 300), 0, ink);
    image->RectFill(KxRect(100, 100, 104, 300), 0, ink);
    image->RectFill(KxRect(296, 100, 300, 198), 0, ink);
    image->RectFill(KxRect(296, 201, 300, 300), 0, ink);
    // The backup is made once all five rectangles are drawn, so it covers the finished outline.
    // Move it earlier and it would lack walls.
    w.view.GetDocument()->BackupLayer(w.view.GetCurrentLayer());
    host.tool = &tool;
    toolHost.selected = &tool;
    toolHost.undoTime = 0;
    return w;
  }
  bool Painted(pwtest::TestPageWindow& w, int x, int y) {
    // Reads a one-pixel rectangle and accepts only the full value 255, so a partly covered pixel
    // counts as unpainted.
    return ReadPixels(w.view.GetCurrentLayer()->GetImage(), KxRect(x, y, x + 1, y + 1))[0] == 255u;
  }

  // Declared before the scope and the palette, so it outlives both, since the services hold its
  // address.
  PKToolPaletteWindows factory;
  std::unique_ptr<PKServicesScope> palettes;
  std::unique_ptr<PKWToolOptionPalette> option;
  PKFillParam param;
  PKFillTool tool;
};

TEST_F(FillViewResult, TheGapCheckInTheOptionViewDecidesWhetherTheFillLeaks) {
  for (const bool closeGap : {true, false}) {
    SCOPED_TRACE(closeGap);
    // The record starts with the opposite of the wanted value, so the right value can only come
    // from the view's click handler. For closeGap true it starts at 0 and the click has to make it
    // 1.
    param.flood.closeGapOn = closeGap ? 0 : 1;  // the click below turns it round
    option->RebuildViews(&tool);
    auto* view = dynamic_cast<PKWFillOptionView*>(option->GetViewOfKind(21));
    ASSERT_NE(view, nullptr);
    // CheckDlgButton changes the box without notifying the parent, so BN_CLICKED is sent by hand
    // afterwards. The order matters, as the handler should find the box already in its new state.
    const HWND v = view->GetHandle();
    ::CheckDlgButton(v, PKWFillOptionView::kCloseGapUse, closeGap ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessageA(v, WM_COMMAND, MAKELONG(PKWFillOptionView::kCloseGapUse, BN_CLICKED),
                   (LPARAM)::GetDlgItem(v, PKWFillOptionView::kCloseGapUse));
    pwtest::TestPageWindow& w = OpenBrokenOutline();
    // The mouse handlers take window points, so the page position is converted first. (200, 200)
    // is the middle of the outline, well clear of the walls.
    const KxPoint p = w.view.PageToWindowPoint(200, 200);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
    EXPECT_TRUE(Painted(w, 200, 200));
    // (600, 600) lies outside the outline, so paint there must have passed through the gap. The
    // check at (200, 200) shows that the fill ran at all; without it a fill that did nothing would
    // pass the closed case.
    EXPECT_EQ(Painted(w, 600, 600), !closeGap);
    // Drops this pass's page, so the reference w must not be used beyond here.
    windows.clear();
  }
}

class ColorPickViewResult : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    palettes = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.toolPalettes = &factory; }));
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
    tool.kind = kToolKindColorPick;
    tool.SetParam(&param);
  }
  void TearDown() override {
    option.reset();
    palettes.reset();
    ToolViewTest::TearDown();
  }
  // The paper, a current 8-bit layer with 40 % grey over (100, 100)-(300, 300)
  // and solid black over (200, 200)-(400, 400) on a layer above it.
  pwtest::TestPageWindow& OpenLayers() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
    PKLayer* grey = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    KxVOffscreen* image = grey->GetImage();
    image->RectFill(KxRect(100, 100, 300, 300), 0, 0xFF000000u);
    {
      // The lock is confined to this block, so it is released before the layer goes into the
      // document.
      KxVOffscreenAutoLock lock(image, 1);
      for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x) {
          image->MoveCursor(x, y);
          // 40 % of 255 is 102, the density the second pick expects.
          image->Set8BitColor(102);
        }
    }
    doc->GetLayers().InsertLayer(grey, 1, -1);
    PKLayer* black = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    black->GetImage()->RectFill(KxRect(200, 200, 400, 400), 0, 0xFF000000u);
    doc->GetLayers().InsertLayer(black, 1, -1);
    // Makes the grey layer current although the black one lies above it, so the two settings of
    // the check box give different picks.
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    pwtest::TestPageWindow& w = Open(doc);
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }

  PKToolPaletteWindows factory;
  std::unique_ptr<PKServicesScope> palettes;
  std::unique_ptr<PKWToolOptionPalette> option;
  PKColorPickParam param;
  PKColorPickTool tool;
};

TEST_F(ColorPickViewResult, TheAllLayersCheckInTheOptionViewDecidesWhatIsPicked) {
  // Set before the views are built, so the check box should come up checked; the assertion below
  // confirms that the view read the record.
  param.allLayers = 1;
  option->RebuildViews(&tool);
  auto* view = dynamic_cast<PKWColorPickOptionView*>(option->GetViewOfKind(22));
  ASSERT_NE(view, nullptr);
  const HWND v = view->GetHandle();
  ASSERT_EQ(::IsDlgButtonChecked(v, PKWColorPickOptionView::kAllLayers), (UINT)BST_CHECKED);
  pwtest::TestPageWindow& w = OpenLayers();
  // (250, 250) lies in the overlap of the grey square, 100 to 300, and the black one, 200 to 400.
  // Outside the overlap the two picks could not be told apart this way.
  const KxPoint p = w.view.PageToWindowPoint(250, 250);
  w.view.OnLButtonDown(p.x, p.y, 0);
  w.view.OnLButtonUp(p.x, p.y);
  EXPECT_NEAR(tool.GetLastResult().density, 255, 3);  // the black on top
  ::CheckDlgButton(v, PKWColorPickOptionView::kAllLayers, BST_UNCHECKED);
  ::SendMessageA(v, WM_COMMAND, MAKELONG(PKWColorPickOptionView::kAllLayers, BN_CLICKED),
                 (LPARAM)::GetDlgItem(v, PKWColorPickOptionView::kAllLayers));
  // The same point is clicked again with only the check box changed, so a different density comes
  // from that option. 102 and 255 are much further apart than the tolerance of 3.
  w.view.OnLButtonDown(p.x, p.y, 0);
  w.view.OnLButtonUp(p.x, p.y);
  EXPECT_NEAR(tool.GetLastResult().density, 102, 3);  // the current grey under it
}

}  // namespace
}  // namespace tooltest
