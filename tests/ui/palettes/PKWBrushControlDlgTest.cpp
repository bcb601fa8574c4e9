// The brush control dialog, headless: which pages a brush gets, the source
// lists, the shared pressure curve across pages, and what OK and Cancel
// leave in the brush.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxString.h"
#include "PKBrushControlCurves.h"
#include "PKBrushParam.h"
#include "PKCustombrushParam.h"
#include "PKToolKinds.h"
#include "PKWBrushControlChildDlg.h"
#include "PKWBrushControlDlg.h"
#include "PKWCurveGraph.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace {

using namespace PKTOOL;

std::vector<int> PageNumbers(const PKWBrushControlDlg& dialog) {
  std::vector<int> out;
  for (PKWBrushControlChildDlg* page : dialog.GetPages()) out.push_back(page->GetPageNumber());
  return out;
}

// The rows of a page's source list, as the sources they stand for.
std::vector<uint32_t> Sources(PKWBrushControlChildDlg* page) {
  std::vector<uint32_t> out;
  HWND list = ::GetDlgItem(page->GetHandle(), PKWBrushControlChildDlg::kSourceList);
  const int rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < rows; ++i) out.push_back(static_cast<uint32_t>(::SendMessageA(list, LB_GETITEMDATA, i, 0)));
  return out;
}

// Picks the row of a source as the user does.
void Choose(PKWBrushControlChildDlg* page, uint32_t source) {
  const std::vector<uint32_t> rows = Sources(page);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == source) {
      HWND list = ::GetDlgItem(page->GetHandle(), PKWBrushControlChildDlg::kSourceList);
      ::SendMessageA(list, LB_SETCURSEL, i, 0);
      ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(PKWBrushControlChildDlg::kSourceList, LBN_SELCHANGE),
                     (LPARAM)list);
      return;
    }
  ADD_FAILURE() << "source " << source << " is not offered";
}

void ShowTab(PKWBrushControlDlg& dialog, int index) {
  dialog.GetTab().SelectPage(index);
  NMHDR note{dialog.GetTab().GetHandle(), static_cast<UINT_PTR>(PKWBrushControlDlg::kTab),
             static_cast<UINT>(TCN_SELCHANGE)};
  ::SendMessageA(dialog.GetHandle(), WM_NOTIFY, PKWBrushControlDlg::kTab, (LPARAM)&note);
}

TEST(BrushControlDialog, PagesFollowTheBrushsValues) {
  PKBrushParam pen(kToolKindPen), airbrush(kToolKindAirbrush);
  PKCustombrushParam custom;
  for (auto [record, want] : {std::pair<PKBrushParam*, std::vector<int>>{&pen, {3}},
                              std::pair<PKBrushParam*, std::vector<int>>{&airbrush, {3, 5, 6}},
                              std::pair<PKBrushParam*, std::vector<int>>{&custom, {0, 1, 2, 3, 4, 5, 6}}}) {
    PKWBrushControlDlg dialog(3, record);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(PageNumbers(dialog), want);
    // The first page asked for is shown.
    ASSERT_NE(dialog.VisiblePage(), nullptr);
    EXPECT_EQ(dialog.VisiblePage()->GetPageNumber(), 3);
    dialog.Destroy();
  }
  // The size page offers none, pressure, tilt, stroke speed and random, in that order.
  PKWBrushControlDlg dialog(0, &custom);
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_EQ(Sources(dialog.GetPages()[0]),
            (std::vector<uint32_t>{0, kDrivePressure, kDriveTilt, kDriveStrokeSpeed, kDriveRandom}));
  dialog.Destroy();
}

TEST(BrushControlDialog, OneCurveServesEveryPageAndOnlyOkWritesTheBrush) {
  PKCustombrushParam custom;
  custom.general.sizeControl.drive = 0x0005;  // the value's own bits, no source
  custom.pressureCount = 12;                  // more points than a curve holds
  for (int i = 0; i < PKBrushParam::kMaxCurvePoints; ++i) custom.pressureCurve[i] = POINT{i * 30, i * 30};
  const POINT bent[] = {{0, 0}, {100, 200}, {255, 255}};
  for (int ok : {0, 1}) {
    PKWBrushControlDlg dialog(0, &custom);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(PKBrushControlCurves::Get(kDrivePressure)->count, 8);
    PKWBrushControlChildDlg* size = dialog.GetPages()[0];
    PKWBrushControlChildDlg* opacity = dialog.GetPages()[1];
    // Pressure drives the size; the graph shows the brush's curve and takes an edit.
    Choose(size, kDrivePressure);
    ASSERT_NE(size->GetGraph(), nullptr);
    EXPECT_EQ(size->GetWorking().drive, 0x0005u | kDrivePressure);
    size->GetGraph()->SetPoints(bent, 3);
    ::SendMessageA(size->GetHandle(), WM_COMMAND, MAKELONG(PKWBrushControlChildDlg::kGraphId, PKWCurveGraph::kCodeReleased),
                   (LPARAM)size->GetGraph()->GetHandle());
    // The opacity page's pressure graph shows the edited curve.
    ShowTab(dialog, 1);
    Choose(opacity, kDrivePressure);
    POINT shown[8] = {};
    ASSERT_NE(opacity->GetGraph(), nullptr);
    ASSERT_EQ(opacity->GetGraph()->GetPoints(shown, 8), 3);
    EXPECT_EQ(shown[1].x, 100);
    EXPECT_EQ(shown[1].y, 200);
    // Random on the opacity page has no curve; back to pressure, the curve is the shared one.
    Choose(opacity, kDriveRandom);
    EXPECT_EQ(opacity->GetGraph(), nullptr);
    Choose(opacity, kDrivePressure);
    ASSERT_EQ(opacity->GetGraph()->GetPoints(shown, 8), 3);
    if (ok) {
      ASSERT_EQ(dialog.OnOK(), 1);
      EXPECT_EQ(custom.general.sizeControl.drive, 0x0005u | kDrivePressure);
      EXPECT_EQ(custom.color.opacityControl.drive, kDrivePressure);
      EXPECT_EQ(custom.pressureCount, 3);
      EXPECT_EQ(custom.pressureCurve[1].x, 100);
      EXPECT_EQ(custom.pressureCurve[3].x, 0);  // slots past the count are cleared
    } else {
      // Cancel: the brush keeps its controls and its curve.
      EXPECT_EQ(custom.general.sizeControl.drive, 0x0005u);
      EXPECT_EQ(custom.pressureCount, 12);
    }
    dialog.Destroy();
  }
}

// A page coming back into view shows the shared curve another page changed
// meanwhile, for pressure and for tilt; a page being hidden is left as it is.
TEST(BrushControlDialog, APageShownAgainShowsTheCurveChangedElsewhere) {
  PKCustombrushParam custom;
  const POINT bent[] = {{0, 0}, {60, 190}, {255, 255}};
  for (uint32_t source : {kDrivePressure, kDriveTilt}) {
    PKWBrushControlDlg dialog(0, &custom);
    ASSERT_TRUE(dialog.Create(nullptr));
    PKWBrushControlChildDlg* size = dialog.GetPages()[0];
    PKWBrushControlChildDlg* opacity = dialog.GetPages()[1];
    Choose(size, source);
    ASSERT_NE(size->GetGraph(), nullptr);
    POINT shown[8] = {};
    ShowTab(dialog, 1);
    Choose(opacity, source);
    opacity->GetGraph()->SetPoints(bent, 3);
    ::SendMessageA(opacity->GetHandle(), WM_COMMAND,
                   MAKELONG(PKWBrushControlChildDlg::kGraphId, PKWCurveGraph::kCodeReleased),
                   (LPARAM)opacity->GetGraph()->GetHandle());
    // Hidden, the size page still shows what it had.
    ::SendMessageA(size->GetHandle(), WM_SHOWWINDOW, FALSE, 0);
    const int count = size->GetGraph()->GetPoints(shown, 8);
    EXPECT_FALSE(count == 3 && shown[1].x == 60 && shown[1].y == 190);
    ShowTab(dialog, 0);
    ASSERT_EQ(size->GetGraph()->GetPoints(shown, 8), 3) << source;
    EXPECT_EQ(shown[1].x, 60);
    EXPECT_EQ(shown[1].y, 190);
    dialog.Destroy();
  }
}

}  // namespace
