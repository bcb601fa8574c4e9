#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKWChangeTombowDlg.h"
#include "PKWTombowMergeDlg.h"
#include "PkModalDriver.h"
#include "TemplateLibrary.h"

using namespace PKTOOL;
using pktest::PageOf;

namespace {

PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
  return [itemId, act](HWND active) {
    if (!active || !GetDlgItem(active, itemId)) return false;
    act(active);
    return true;
  };
}

using CropMarkDialogs = pktest::DialogTest;

TEST_F(CropMarkDialogs, MergeGapIsClampedBetweenMinus10AndTwiceTheBleed) {
  struct Case {
    const char* typed;
    double gap;
  };
  const Case cases[] = {{"4.5", 4.5}, {"25", 10}, {"-10", -10}, {"-20", -10}, {"", 0}};
  for (const Case& c : cases) {
    PKWTombowMergeDlg dialog(5.0);
    dialog.m_dGap = 3;
    std::string shown;
    int hasButton = 0;
    PkModalDriver driver;
    driver
        .Then(When(PKWTombowMergeDlg::kGapId,
                   [&](HWND d) {
                     shown = pktest::ItemText(d, PKWTombowMergeDlg::kGapId);
                     hasButton = GetDlgItem(d, PKWTombowMergeDlg::kSliderButtonId) != nullptr;
                     SetDlgItemTextA(d, PKWTombowMergeDlg::kGapId, c.typed);
                   }))
        .Press(IDOK);
    EXPECT_EQ(dialog.DoModal(nullptr), 1) << c.typed;
    EXPECT_DOUBLE_EQ(dialog.m_dGap, c.gap) << c.typed;
    EXPECT_EQ(shown.substr(0, 3), "3.0") << c.typed;
    EXPECT_TRUE(hasButton);
  }
}

TEST_F(CropMarkDialogs, PaperGuideKeepsThePaperAndFollowsTheBleed) {
  PKPageInfo page = PageOf(210, 297);
  PKWChangeTombowDlg dialog(page);
  int paperEnabled = -1, resolutionEnabled = -1, bleedEnabled = -1, structureRadio = -1;
  double previewBleed = -1;
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        if (!d || !dialog.Input().GetHandle()) return false;
        HWND input = dialog.Input().GetHandle();
        paperEnabled = IsWindowEnabled(dialog.Input().LengthEdit(PKWPageInputCtrl::kPaperW).GetHandle());
        resolutionEnabled = IsWindowEnabled(GetDlgItem(input, PKWPageInputCtrl::kResolutionBox));
        bleedEnabled = IsWindowEnabled(dialog.Input().LengthEdit(PKWPageInputCtrl::kBleed).GetHandle());
        structureRadio = GetDlgItem(input, PKWPageInputCtrl::kSpreadRadio) != nullptr;
        pktest::TypeInto(dialog.Input().LengthEdit(PKWPageInputCtrl::kBleed).GetHandle(), "0.3");
        previewBleed = dialog.Preview().GetPageInfo().GetBleed().GetAs(KxLength::kUnitMillimeter);
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_FALSE(paperEnabled);
  EXPECT_FALSE(resolutionEnabled);
  EXPECT_TRUE(bleedEnabled);
  EXPECT_EQ(structureRadio, 0);
  EXPECT_NEAR(previewBleed, 3, 1e-9);  // typed in the panel's unit, centimetres
  EXPECT_NEAR(dialog.m_pageInfo.GetBleed().GetAs(KxLength::kUnitMillimeter), 3, 1e-9);
  EXPECT_DOUBLE_EQ(dialog.m_pageInfo.GetPageWidth().GetAs(KxLength::kUnitMillimeter), 210);
}

// The panel keeps its own size at its place holder's corner; the preview
// fills the rest of the row, 12 pixels from the panel and from the edge.
TEST_F(CropMarkDialogs, PanelAndPreviewTakeTheirPlacesSideBySide) {
  PKWChangeTombowDlg dialog(PageOf(210, 297));
  RECT place{}, input{}, preview{}, client{};
  int placesVisible = -1;
  auto inDialog = [](HWND d, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(d, &corners[0]);
    ScreenToClient(d, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  };
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        if (!d || !dialog.Input().GetHandle()) return false;
        place = inDialog(d, GetDlgItem(d, PKWChangeTombowDlg::kInputPlaceId));
        input = inDialog(d, dialog.Input().GetHandle());
        preview = inDialog(d, dialog.Preview().GetHandle());
        GetClientRect(d, &client);
        placesVisible = IsWindowVisible(GetDlgItem(d, PKWChangeTombowDlg::kInputPlaceId)) +
                        IsWindowVisible(GetDlgItem(d, PKWChangeTombowDlg::kPreviewPlaceId));
        return true;
      })
      .Press(IDCANCEL);
  dialog.DoModal(nullptr);
  EXPECT_EQ(placesVisible, 0);
  EXPECT_EQ(input.left, place.left);
  EXPECT_EQ(input.top, place.top);
  EXPECT_GT(input.right, input.left);
  EXPECT_EQ(preview.left, input.right + 12);
  EXPECT_EQ(preview.right, client.right - 12);
  EXPECT_EQ(preview.top, input.top);
  EXPECT_EQ(preview.bottom, input.bottom);
}

}  // namespace
