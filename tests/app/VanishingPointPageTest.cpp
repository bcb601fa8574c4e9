// Vanishing-point lines in the running program: Filter > vanishing point
// previews them in a work layer above the current layer and shows their page
// in the property palette; clicks on the page place the points, a picked
// point takes its own step, the layer page's OK draws the rays into the layer
// as one undo step with the settings attached, Cancel changes nothing. The
// recorded step draws its own points at once when it runs without its page.
#include <memory>

#include "InkPageApp.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKBitmapLayer.h"
#include "PKCommandHost.h"
#include "PKCommandTable.h"
#include "PKFilter.h"
#include "PKFilterControl.h"
#include "PKFilterVanishingPoint.h"
#include "PKFilterVanishingPointCommand.h"
#include "PKPageDocument.h"
#include "PKToolPaletteWindows.h"
#include "PKUndoManager.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyLayerDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "PKWVanishingPointDlg.h"
#include "win32/codepage.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

// A button's click as its parent hears it.
WPARAM Clicked(int id) { return WPARAM((uint32_t(BN_CLICKED) << 16) | uint32_t(id & 0xFFFF)); }

class VanishingPointPage : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("rays");
    if (HasFatalFailure()) return;
    doc->GetActiveLayerArray()->SetCurrentLayerByPointer(ink, 0, 0);
    palettes = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { pkWirePalettes(s); }));
    palette = std::make_unique<PKWPropertyPalette>();
    palette->Create(nullptr);
    ASSERT_NE(palette->GetHandle(), nullptr);
    // The palette shows the current layer, as it does in the program.
    palette->Update(0);
    Pump();
    kept = GetLastUsedVanishingPoint();
    ResetLastUsedVanishingPoint();
    GetLastUsedVanishingPoint().LineWidth = 0.5;
  }
  void TearDown() override {
    GetLastUsedVanishingPoint() = kept;
    palette.reset();
    palettes.reset();
    InkPageApp::TearDown();
  }
  PKWPropertyContainerDlg* LayerPage() const {
    PKWPropertyView* view = palette->GetFirstView();
    return view ? dynamic_cast<PKWPropertyContainerDlg*>(view->GetPageAt(0)) : nullptr;
  }
  PKWVanishingPointDlg* PointPage() const {
    PKWPropertyContainerDlg* layers = LayerPage();
    if (!layers) return nullptr;
    const int tab = layers->FindTabByKind(PKWPropertyLayerDlg::kPageVanishing);
    return dynamic_cast<PKWVanishingPointDlg*>(layers->GetPageAt(tab));
  }
  void PressLayerPageButton(int id) const {
    ::SendMessageA(LayerPage()->GetHandle(), WM_COMMAND, id, 0);
    Pump();
  }
  // A click of the on-canvas control at a page point.
  void ClickAt(int x, int y) const {
    PKFilterControl* control = doc->GetFilterControl();
    control->OnPointerDown(KxPoint(x, y), 0);
    control->OnPointerUp(KxPoint(x, y), 0);
    Pump();
  }
  static int InkOf(PKLayer* layer, int x, int y) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }
  static long InkSum(PKLayer* layer) {
    long sum = 0;
    for (int y = 0; y < 300; y += 2)
      for (int x = 0; x < 400; x += 2) sum += InkOf(layer, x, y);
    return sum;
  }

  std::unique_ptr<PKServicesScope> palettes;
  std::unique_ptr<PKWPropertyPalette> palette;
  _VANISHINGPOINT_DATA kept{};
};

TEST_F(VanishingPointPage, ClicksPlaceThePointsAPickedPointTakesItsStepAndOkDrawsIntoTheLayerAsOneStep) {
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const long before = InkSum(ink);
  ASSERT_EQ(window->OnCommand(kCmdFilterVanishingPoint), 1);
  Pump();
  PKWVanishingPointDlg* page = PointPage();
  ASSERT_NE(page, nullptr) << "the property palette shows no vanishing-point page";
  EXPECT_TRUE(::IsWindowVisible(page->GetHandle()));
  PKFilterVanishingPoint* filter = page->GetFilter();
  ASSERT_NE(filter, nullptr);
  PKBitmapLayer* work = filter->GetTargetLayer();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers + 1);
  EXPECT_FALSE(ink->IsVisible());
  EXPECT_EQ(InkSum(work), before) << "rays drawn before any point was placed";
  HWND h = page->GetHandle();
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, PKWVanishingPointDlg::kAngleEdit)));
  EXPECT_EQ(page->GetModeButton(PKWVanishingPointDlg::kPlaceButton)->GetCheck(), 1);

  // Two clicks place two points with the default step; rays are drawn.
  ClickAt(60, 250);
  ClickAt(330, 60);
  ASSERT_EQ(filter->settings.PointCount, 2);
  EXPECT_EQ(filter->settings.Points[0][0], 60);
  EXPECT_EQ(filter->settings.Points[1][1], 60);
  EXPECT_DOUBLE_EQ(filter->settings.PointAngles[1], 10.0);
  const long drawn = InkSum(work);
  EXPECT_GT(drawn, before);
  EXPECT_EQ(InkSum(ink), before) << "the previewed layer changed before OK";
  // The last click left point 1 picked: the step edit is on and shows its step.
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, PKWVanishingPointDlg::kAngleEdit)));
  // With "all points" off, a new step goes to the picked point only; later
  // points take it too.
  ::CheckDlgButton(h, PKWVanishingPointDlg::kApplyAllCheck, BST_UNCHECKED);
  ::SendMessageA(h, WM_COMMAND, Clicked(PKWVanishingPointDlg::kApplyAllCheck), 0);
  EXPECT_EQ(filter->settings.ApplyAll, 0);
  ::SetDlgItemTextA(h, PKWVanishingPointDlg::kAngleEdit, "30.00");
  page->OnAngleChanged();
  EXPECT_DOUBLE_EQ(filter->settings.PointAngles[0], 10.0);
  EXPECT_DOUBLE_EQ(filter->settings.PointAngles[1], 30.0);
  EXPECT_DOUBLE_EQ(filter->settings.LineAngle, 30.0);
  const long fewer = InkSum(work);
  EXPECT_LT(fewer, drawn) << "the picked point did not redraw with fewer rays";
  // A width inside the range is taken as typed (the page's own width limits, not its
  // window's minimum width).
  ::SetDlgItemTextA(h, PKWVanishingPointDlg::kWidthEdit, "0.3");
  EXPECT_DOUBLE_EQ(filter->settings.LineWidth, 0.3);
  // A width typed above 1.0 is used as 1.0.
  ::SetDlgItemTextA(h, PKWVanishingPointDlg::kWidthEdit, "4.0");
  EXPECT_DOUBLE_EQ(filter->settings.LineWidth, 1.0);
  const long wide = InkSum(work);
  EXPECT_GT(wide, fewer);

  // OK: the rays go into the layer as one step; the layer keeps the settings.
  PressLayerPageButton(PKWPropertyChildDlg::kDecideButton);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_TRUE(ink->IsVisible());
  EXPECT_EQ(PointPage(), nullptr);
  EXPECT_EQ(InkSum(ink), wide) << "the layer does not hold what the preview showed";
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  PKFilter* attached = static_cast<PKBitmapLayer*>(ink)->GetEffectLine();
  ASSERT_NE(attached, nullptr);
  ASSERT_EQ(attached->GetKind(), uint32_t(PKFilter::kVanishingPoint));
  EXPECT_EQ(static_cast<PKFilterVanishingPoint*>(attached)->settings.PointCount, 2);
  EXPECT_DOUBLE_EQ(GetLastUsedVanishingPoint().LineAngle, 30.0) << "OK keeps the step for the next time";
  EXPECT_EQ(GetLastUsedVanishingPoint().PointCount, 0) << "points are never carried to the next effect";
  doc->Undo();
  EXPECT_EQ(InkSum(doc->GetCurrentLayer()), before);
}

TEST_F(VanishingPointPage, DeletingThePickedPointKeepsTheOthersInOrderAndCancelChangesNothing) {
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const long before = InkSum(ink);
  ASSERT_EQ(window->OnCommand(kCmdFilterVanishingPoint), 1);
  Pump();
  PKWVanishingPointDlg* page = PointPage();
  ASSERT_NE(page, nullptr);
  PKFilterVanishingPoint* filter = page->GetFilter();
  ClickAt(50, 50);
  ClickAt(200, 150);
  ClickAt(350, 250);
  ASSERT_EQ(filter->settings.PointCount, 3);
  // Pick the middle point again (hand mode: a click only picks), delete it.
  ::SendMessageA(page->GetHandle(), WM_COMMAND, Clicked(PKWVanishingPointDlg::kHandButton), 0);
  EXPECT_EQ(doc->GetFilterControl()->GetClickToPlace(), 0);
  ClickAt(200, 150);
  ClickAt(120, 120);  // nothing there in hand mode: no new point
  ClickAt(200, 150);
  ASSERT_EQ(filter->settings.PointCount, 3);
  ::SendMessageA(page->GetHandle(), WM_COMMAND, Clicked(PKWVanishingPointDlg::kDeletePointButton), 0);
  ASSERT_EQ(filter->settings.PointCount, 2);
  EXPECT_EQ(filter->settings.Points[0][0], 50);
  EXPECT_EQ(filter->settings.Points[1][0], 350);
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_TRUE(ink->IsVisible());
  EXPECT_EQ(InkSum(ink), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
  EXPECT_EQ(static_cast<PKBitmapLayer*>(ink)->GetEffectLine(), nullptr);
  EXPECT_EQ(doc->GetFilterControl()->GetFilter(), nullptr);
}

// The two mode buttons: placement pressed twice stays placement; once the
// window is going, a late button notification changes nothing.
TEST_F(VanishingPointPage, TheModeButtonsSwitchClickToPlaceUntilTheWindowGoes) {
  ASSERT_EQ(window->OnCommand(kCmdFilterVanishingPoint), 1);
  Pump();
  PKWVanishingPointDlg* page = PointPage();
  ASSERT_NE(page, nullptr);
  PKFilterControl* control = doc->GetFilterControl();
  EXPECT_EQ(control->GetClickToPlace(), 1);
  EXPECT_EQ(control->IsDragLocked(), 0);
  for (int id : {PKWVanishingPointDlg::kHandButton, PKWVanishingPointDlg::kPlaceButton,
                 PKWVanishingPointDlg::kPlaceButton}) {
    ::SendMessageA(page->GetHandle(), WM_COMMAND, Clicked(id), 0);
    EXPECT_EQ(control->GetClickToPlace(), id == PKWVanishingPointDlg::kPlaceButton ? 1 : 0);
  }
  EXPECT_EQ(page->GetModeButton(PKWVanishingPointDlg::kPlaceButton)->GetCheck(), 1);
  EXPECT_EQ(page->GetModeButton(PKWVanishingPointDlg::kHandButton)->GetCheck(), 0);
  // Points can still be placed and dragged in placement mode.
  ClickAt(100, 100);
  EXPECT_EQ(page->GetFilter()->settings.PointCount, 1);
  page->OnDestroy();
  page->OnDragModeCommand(PKWVanishingPointDlg::kHandButton);
  EXPECT_EQ(control->GetClickToPlace(), 1);
  EXPECT_EQ(page->GetModeButton(PKWVanishingPointDlg::kHandButton)->GetCheck(), 0);
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(PointPage(), nullptr);
}

// A recorded step played without its page draws its own points at once, as
// one undo step, and nothing is left to edit.
TEST_F(VanishingPointPage, APlayedStepDrawsItsPointsWithoutThePage) {
  PKActionPalette* actions = pkGetCommandHost()->GetActionPalette();
  ASSERT_NE(actions, nullptr);
  auto* action = new PKAction();
  action->name = "played rays";
  actions->GetCurrentSet()->AddAction(action);
  auto* step = new PKFilterVanishingPointCommand();
  EXPECT_EQ(step->CanEditSettings(), 0);
  PKFilterVanishingPointCommandSettingsData* record = step->GetSettingsData();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetLineCount(), 0);
  record->data.PointCount = 1;
  record->data.Points[0][0] = 200;
  record->data.Points[0][1] = 150;
  record->data.PointAngles[0] = 90.0;
  record->data.LineWidth = 0.3;
  EXPECT_EQ(record->GetLineCount(), 2);
  KxString line;
  record->Describe(line, 1);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "1 - 角度 : 90.0°");
  step->SetDialogFlag(0);
  auto* item = new PKActionItem();
  item->SetCommand(step);
  action->AddItem(item);
  actions->Select(actions->GetCurrentSet()->GetCount() - 1, -1);
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  actions->PlayActions();
  Pump();
  EXPECT_EQ(PointPage(), nullptr);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  // The four rays of the point: right, up, left, down.
  EXPECT_GT(InkOf(ink, 390, 150), 0);
  EXPECT_GT(InkOf(ink, 200, 10), 0);
  EXPECT_GT(InkOf(ink, 10, 150), 0);
  EXPECT_GT(InkOf(ink, 200, 290), 0);
  EXPECT_EQ(InkOf(ink, 300, 50), 0);
  PKFilter* attached = static_cast<PKBitmapLayer*>(ink)->GetEffectLine();
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->GetKind(), uint32_t(PKFilter::kVanishingPoint));
}

}  // namespace
