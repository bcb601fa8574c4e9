// Concentration lines in the running program: Filter > concentration lines
// previews them in a work layer above the current layer and shows their page
// in the property palette; a changed width redraws the preview, the layer
// page's OK draws the lines into the layer as one undo step with the filter
// attached, Cancel leaves the page as it was. The recorded step runs the same
// way with its own settings.
#include <memory>
#include <string>

#include "PaletteInkPageApp.h"
#include "PKAppCommandHost.h"
#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandTable.h"
#include "PKFilter.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterConcentrateLineCommand.h"
#include "PKPageDocument.h"
#include "PKToolPaletteWindows.h"
#include "PKUndoManager.h"
#include "PKWConcentrateLineDlg.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyLayerDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

class ConcentrationLinePage : public apptest::PaletteInkPageApp {
protected:
  void SetUp() override {
    // Hidden, and never shown a layer yet.
    OpenWithPalette("lines");
    if (HasFatalFailure()) return;
    kept = ConcentrateLineLastUsed();
    // Lines round the middle of the 400 x 300 page, starting 2 mm out.
    _CONCENTRATELINE_DATA& used = ConcentrateLineLastUsed();
    used.LagCheck = 1;
    used.LineLag = 2.0;
    used.LineLength = 10.0;
    used.LineWidth = 0.25;
    used.Angle = 10.0;
    used.OverSampling = 0;
    used.LengthCheck = 0;
  }
  void TearDown() override {
    ConcentrateLineLastUsed() = kept;
    PaletteInkPageApp::TearDown();
  }
  // The concentration-line page the palette shows; null when none.
  PKWConcentrateLineDlg* LinePage() const {
    return TabPage<PKWConcentrateLineDlg>(PKWPropertyLayerDlg::kPageConcentration);
  }
  PKBitmapLayer* WorkLayer() const {
    PKWConcentrateLineDlg* page = LinePage();
    return page && page->GetFilter() ? page->GetFilter()->GetTargetLayer() : nullptr;
  }

  _CONCENTRATELINE_DATA kept{};
};

TEST_F(ConcentrationLinePage, TheMenuShowsThePageAWiderLineRedrawsAndOkDrawsIntoTheLayerAsOneStep) {
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const long before = InkSum(ink);
  ASSERT_EQ(window->OnCommand(kCmdFilterConcentrateLine), 1);
  Pump();
  PKWConcentrateLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr) << "the property palette shows no concentration-line page";
  EXPECT_TRUE(::IsWindowVisible(page->GetHandle()));
  PKBitmapLayer* work = WorkLayer();
  ASSERT_NE(work, nullptr);
  EXPECT_NE(work, ink);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers + 1) << "no work layer above the current layer";
  EXPECT_FALSE(ink->IsVisible());
  // The page put the centre in the middle of the view and drew the preview.
  const _CONCENTRATELINE_DATA& s = page->GetFilter()->settings;
  EXPECT_GT(s.CenterX, 0);
  EXPECT_GT(s.CenterY, 0);
  const long thin = InkSum(work);
  EXPECT_GT(thin, before) << "no preview in the work layer";
  EXPECT_EQ(InkSum(ink), before) << "the previewed layer changed before OK";
  // A wider line typed into the width field redraws the preview.
  HWND width = ::GetDlgItem(page->GetHandle(), 1077);
  ::SetWindowTextA(width, "2.0");
  ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(1077, EN_KILLFOCUS), (LPARAM)width);
  EXPECT_DOUBLE_EQ(page->GetFilter()->settings.LineWidth, 2.0);
  EXPECT_EQ(page->IsChanged(), 1);
  const long wide = InkSum(work);
  EXPECT_GT(wide, thin) << "the wider lines were not drawn";
  // OK: the lines go into the layer as one step, the layer keeps them.
  PressLayerPageButton(PKWPropertyChildDlg::kDecideButton);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_TRUE(ink->IsVisible());
  EXPECT_EQ(LinePage(), nullptr);
  EXPECT_EQ(InkSum(ink), wide) << "the layer does not hold what the preview showed";
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  PKFilter* attached = static_cast<PKBitmapLayer*>(ink)->GetEffectLine();
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->GetKind(), uint32_t(PKFilter::kConcentrateLine));
  EXPECT_DOUBLE_EQ(ConcentrateLineLastUsed().LineWidth, 2.0) << "OK keeps the settings for the next time";
  // The menu on that layer edits its own lines again, around their centre.
  const int32_t centreX = s.CenterX;
  ConcentrateLineLastUsed().LineWidth = 0.5;
  ASSERT_EQ(window->OnCommand(kCmdFilterConcentrateLine), 1);
  Pump();
  ASSERT_NE(LinePage(), nullptr);
  EXPECT_DOUBLE_EQ(LinePage()->GetFilter()->settings.LineWidth, 2.0);
  EXPECT_EQ(LinePage()->GetFilter()->settings.CenterX, centreX);
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  doc->Undo();
  EXPECT_EQ(InkSum(doc->GetCurrentLayer()), before);
}

TEST_F(ConcentrationLinePage, CancelTakesTheWorkLayerAwayAndChangesNothing) {
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const long before = InkSum(ink);
  ASSERT_EQ(window->OnCommand(kCmdFilterConcentrateLine), 1);
  Pump();
  PKWConcentrateLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr);
  // Leaving the width field as it shows 0.25 keeps 0.25.
  HWND width = ::GetDlgItem(page->GetHandle(), 1077);
  ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(1077, EN_KILLFOCUS), (LPARAM)width);
  EXPECT_DOUBLE_EQ(page->GetFilter()->settings.LineWidth, 0.25);
  EXPECT_EQ(page->IsChanged(), 0);
  // A variation typed as 0.5 switches its check box on.
  HWND variation = ::GetDlgItem(page->GetHandle(), 1360);
  ::SetWindowTextA(variation, "0.5");
  ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(1360, EN_KILLFOCUS), (LPARAM)variation);
  EXPECT_EQ(::IsDlgButtonChecked(page->GetHandle(), 1254), BST_CHECKED);
  EXPECT_EQ(page->GetFilter()->settings.LengthCheck, 1);
  // A layer that is not 2-bit offers black, transparent and black
  // background: the third is paste mode 3.
  HWND colours = ::GetDlgItem(page->GetHandle(), PKWConcentrateLineDlg::kColorCombo);
  ASSERT_EQ(::SendMessageA(colours, CB_GETCOUNT, 0, 0), 3);
  ::SendMessageA(colours, CB_SETCURSEL, 2, 0);
  ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(PKWConcentrateLineDlg::kColorCombo, CBN_SELCHANGE),
                 (LPARAM)colours);
  EXPECT_EQ(page->GetFilter()->settings.Color, 3);
  // Drawing the outline: the fixed distance is switched off.
  ASSERT_EQ(page->GetFilter()->settings.LagCheck, 1);
  ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(PKWConcentrateLineDlg::kDrawLagButton, BN_CLICKED),
                 (LPARAM)::GetDlgItem(page->GetHandle(), PKWConcentrateLineDlg::kDrawLagButton));
  EXPECT_EQ(page->GetFilter()->GetEditMode(), PKFilterConcentrateLine::kEditDrawLag);
  EXPECT_EQ(page->GetFilter()->settings.LagCheck, 0);
  EXPECT_EQ(::IsDlgButtonChecked(page->GetHandle(), PKWConcentrateLineDlg::kLagCheck), BST_UNCHECKED);
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_TRUE(ink->IsVisible());
  EXPECT_EQ(InkSum(ink), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
  EXPECT_EQ(static_cast<PKBitmapLayer*>(ink)->GetEffectLine(), nullptr);
  EXPECT_EQ(ConcentrateLineLastUsed().LengthCheck, 0) << "Cancel kept the changed settings";
}

// The width field shows the width as stored (0.25 mm, not 0.2); a width
// typed as 0.25 stays 0.25 through OK and when the lines are edited again.
TEST_F(ConcentrationLinePage, TheWidthFieldShowsTheStoredWidthThroughOkAndReopening) {
  auto widthText = [this] {
    char text[32] = {};
    ::GetDlgItemTextA(LinePage()->GetHandle(), 1077, text, sizeof text);
    return std::string(text);
  };
  auto typeWidth = [this](const char* text) {
    HWND width = ::GetDlgItem(LinePage()->GetHandle(), 1077);
    ::SetWindowTextA(width, text);
    ::SendMessageA(LinePage()->GetHandle(), WM_COMMAND, MAKELONG(1077, EN_KILLFOCUS), (LPARAM)width);
  };
  ASSERT_EQ(window->OnCommand(kCmdFilterConcentrateLine), 1);
  Pump();
  ASSERT_NE(LinePage(), nullptr);
  EXPECT_EQ(widthText(), "0.25 mm");
  typeWidth("1.5");
  EXPECT_DOUBLE_EQ(LinePage()->GetFilter()->settings.LineWidth, 1.5);
  typeWidth("0.25");
  EXPECT_EQ(widthText(), "0.25 mm");
  pkSaveWindowPng(LinePage()->GetHandle(), (std::string(PK_BINARY_DIR) + "/concentration_line_page.png").c_str());
  EXPECT_DOUBLE_EQ(LinePage()->GetFilter()->settings.LineWidth, 0.25);
  PressLayerPageButton(PKWPropertyChildDlg::kDecideButton);
  ASSERT_EQ(LinePage(), nullptr);
  EXPECT_DOUBLE_EQ(ConcentrateLineLastUsed().LineWidth, 0.25);
  PKFilter* attached = static_cast<PKBitmapLayer*>(ink)->GetEffectLine();
  ASSERT_NE(attached, nullptr);
  // The lines of the layer edited again: their own width, shown as it is.
  ConcentrateLineLastUsed().LineWidth = 1.0;
  ASSERT_EQ(window->OnCommand(kCmdFilterConcentrateLine), 1);
  Pump();
  ASSERT_NE(LinePage(), nullptr);
  EXPECT_EQ(widthText(), "0.25 mm");
  typeWidth(widthText().substr(0, 4).c_str());
  EXPECT_DOUBLE_EQ(LinePage()->GetFilter()->settings.LineWidth, 0.25);
  EXPECT_EQ(LinePage()->IsChanged(), 0);
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
}

// The recorded step, run outside playback, opens the page with its own
// settings (they become the last-used ones).
TEST_F(ConcentrationLinePage, TheRecordedStepOpensThePageWithItsSettings) {
  PKFilterConcentrateLineCommand command;
  EXPECT_EQ(command.CanEditSettings(), 0);
  PKFilterConcentrateLineCommandSettingsData* record = command.GetSettingsData();
  ASSERT_NE(record, nullptr);
  record->data = ConcentrateLineLastUsed();
  record->data.LineLength = 33.0;
  PKCommandContext context;
  context.document = doc;
  context.window = PKTOOL::PKAppCommandHost::HandleOf(window);
  EXPECT_EQ(command.Execute(&context), 1);
  Pump();
  PKWConcentrateLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(page->GetFilter()->settings.LineLength, 33.0);
  char text[32] = {};
  ::GetDlgItemTextA(page->GetHandle(), 1255, text, sizeof text);
  EXPECT_EQ(std::string(text).substr(0, 4), "33.0");
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(LinePage(), nullptr);
}

}  // namespace
