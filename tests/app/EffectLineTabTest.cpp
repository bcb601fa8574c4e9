// Effect lines a layer carries, in the running program: once applied, the
// layer shows a tab of their kind on the property palette's layer page.
// Choosing it edits the lines again as the filter menu does: a work layer
// above the layer previews them and its page shows; OK draws them into the
// layer as one more undo step, Cancel leaves the layer and its lines alone.
#include <memory>

#include "PaletteInkPageApp.h"
#include "PKBitmapLayer.h"
#include "PKFilter.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterVanishingPoint.h"
#include "PKPageDocument.h"
#include "PKToolPaletteWindows.h"
#include "PKUndoManager.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyLayerDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyTabCtrl.h"
#include "PKWPropertyView.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

class EffectLineTab : public apptest::PaletteInkPageApp {
protected:
  void SetUp() override { OpenWithPalette("carried"); }
  // The user clicks a tab of the layer page: the tab control asks the page
  // and tells it.
  void ChooseTab(int index) const {
    PKWPropertyTabCtrl& tabs = LayerPage()->GetTabs();
    tabs.m_nPreviousSelection = (int)::SendMessageA(tabs.GetHandle(), TCM_GETCURSEL, 0, 0);
    ::SendMessageA(tabs.GetHandle(), TCM_SETCURSEL, (WPARAM)index, 0);
    tabs.OnSelChanged();
    Pump();
  }
  PKFilter* CarriedLines() const { return static_cast<PKBitmapLayer*>(ink)->GetEffectLine(); }
};

TEST_F(EffectLineTab, TheTabOfLinesALayerCarriesEditsThemAgainInAWorkLayer) {
  struct Case {
    uint32_t lines;
    uint32_t tab;
    int ok;
  };
  const Case cases[] = {
      {PKFilter::kConcentrateLine, PKWPropertyLayerDlg::kPageConcentration, 1},
      {PKFilter::kVanishingPoint, PKWPropertyLayerDlg::kPageVanishing, 0},
      {PKFilter::kStreamLine, PKWPropertyLayerDlg::kPageStream, 0},
  };
  // Settings whose lines land on this small page (lines that would change no
  // pixel of the layer are not applied): concentration lines from near the
  // middle, and one vanishing point in it.
  const _CONCENTRATELINE_DATA keptLines = ConcentrateLineLastUsed();
  const _VANISHINGPOINT_DATA keptPoints = GetLastUsedVanishingPoint();
  ConcentrateLineLastUsed().LagCheck = 1;
  ConcentrateLineLastUsed().LineLag = 1.0;
  ConcentrateLineLastUsed().LineLength = 5.0;
  _VANISHINGPOINT_DATA& points = GetLastUsedVanishingPoint();
  points.PointCount = 1;
  points.Points[0][0] = 200;
  points.Points[0][1] = 150;
  points.PointAngles[0] = points.LineAngle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // Lines applied for good: the layer carries them, no page is open.
    doc->GetActiveLayerArray()->SetCurrentLayerByPointer(ink, 0, 0);
    window->BeginEffectLines(static_cast<int>(c.lines), 1, 0);
    Pump();
    ASSERT_NE(CarriedLines(), nullptr);
    ASSERT_EQ(CarriedLines()->GetKind(), c.lines);
    const int layers = doc->GetActiveLayerArray()->GetCount();
    const int steps = doc->GetUndoManager()->GetUndoCount();
    palette->ShowLayerSettings(ink, 0);
    Pump();
    PKWPropertyContainerDlg* page = LayerPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetTargetLayer(), ink);
    const int tab = page->FindTabByKind(c.tab);
    ASSERT_GT(tab, 0) << "the layer carrying the lines has no tab of their kind";

    ChooseTab(tab);
    // The edit runs in a work layer above the hidden layer; its page shows.
    EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers + 1) << "no work layer began the edit";
    EXPECT_FALSE(ink->IsVisible());
    PKLayer* work = page->GetTargetLayer();
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work, ink);
    const int shown = page->FindTabByKind(c.tab);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(page->GetCurrentTab(), shown);
    PKWPropertyChildDlg* linesPage = page->GetPageAt(shown);
    ASSERT_NE(linesPage, nullptr);
    EXPECT_FALSE(linesPage->IsErrorPage()) << "the chosen tab shows the error page";
    EXPECT_TRUE(::IsWindowVisible(linesPage->GetHandle()));

    // An edit that changes the lines (wider ones) before OK: OK draws them anew.
    if (c.ok && c.lines == PKFilter::kConcentrateLine)
      static_cast<PKFilterConcentrateLine*>(static_cast<PKBitmapLayer*>(work)->GetEffectLine())->settings.LineWidth *= 4;
    ::SendMessageA(page->GetHandle(), WM_COMMAND,
                   c.ok ? PKWPropertyChildDlg::kDecideButton : PKWPropertyChildDlg::kCancelButton, 0);
    Pump();
    EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
    EXPECT_TRUE(ink->IsVisible());
    EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + c.ok);
    ASSERT_NE(CarriedLines(), nullptr) << "the layer lost its lines";
    EXPECT_EQ(CarriedLines()->GetKind(), c.lines);
    EXPECT_EQ(page->GetCurrentTab(), 0);
  }
  ConcentrateLineLastUsed() = keptLines;
  GetLastUsedVanishingPoint() = keptPoints;
}

}  // namespace
