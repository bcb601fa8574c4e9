// The print-layout control: page areas and sheets laid out from the print
// settings, stored back in millimetres and taken back, rebuilt and rotated,
// and moved and resized with the pointer in free-size mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KxLength.h"
#include "PKBitmap.h"
#include "PKOutputDefaults.h"
#include "PKPrintControl.h"
#include "PKPrintSettings.h"
#include "PageTestSupport.h"
#include "StoryTestSupport.h"
#include "PkOutputDefaultsGuard.h"

using namespace PKTOOL;
using pagetest::PageTest;
using pagetest::Window;

namespace {

KxLength Mm(double v) { return KxLength(v, KxLength::kUnitMillimeter, 0.0); }

class PrintControlTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    control = std::make_unique<PKPrintControl>(doc.get());
    // An A4-like printer page at 300 dpi.
    control->SetPrinterPage(2400, 3400, 300.0);
    s.PrinterWidth = 2400;
    s.PrinterHeight = 3400;
    s.PrinterResolution = 300.0;
    s.Kind = 1;
    s.Details.OutputArea = 2;  // the whole page
  }
  // A merged spread with a finish frame of 80 x 120 mm and a 3 mm bleed.
  void MakeMergedSpread(double gapMm) {
    PKPageInfo& info = *doc->GetPageInfo();
    info.SetSpread(0, 0);
    info.SetFinishDimensions(1);
    info.SetFinishSize(Mm(80), Mm(120));
    info.SetBleed(Mm(3));
    info.SetMerge(1, gapMm);
  }
  Window& ShowLayout() {
    Window& w = Show();
    w.view.printLayoutShown = 1;
    return w;
  }
  void TearDown() override {
    control.reset();
    PageTest::TearDown();
  }
  int Px(double mm) const { return KxLength(mm, KxLength::kUnitMillimeter, 0.0).GetAsPixel(600.0); }

  PKPrintSettings s;
  pktest::PkOutputDefaultsGuard savedDefaults;  // the defaults come back after the test
  std::unique_ptr<PKPrintControl> control;
};

TEST_F(PrintControlTest, MergedSpreadAreasLieTwiceTheGapApart) {
  MakeMergedSpread(5.0);
  s.Side = 2;
  s.Details.OutputArea = 0;
  control->Setup(&s, doc.get());
  const KxRect left = control->GetSide(0).area.Rect(), right = control->GetSide(1).area.Rect();
  EXPECT_EQ(right.left - left.right, 2 * Px(5.0));
  EXPECT_EQ(left.Width(), right.Width());
  // With the bleed taken in, the gap shrinks by the bleed on each side.
  s.Details.OutputArea = 1;
  control->Setup(&s, doc.get());
  EXPECT_EQ(control->GetSide(1).area.Rect().left - control->GetSide(0).area.Rect().right, 2 * Px(5.0 - 3.0));
}

TEST_F(PrintControlTest, SheetSizesByMode) {
  // Actual size: printer pixels at 300 dpi are twice as many page pixels at 600 dpi.
  control->Setup(&s, doc.get());
  ASSERT_EQ(control->GetSide(0).sheets.size(), 1u);
  EXPECT_EQ(control->GetSide(0).sheets[0].Width(), 4800);
  EXPECT_EQ(control->GetSide(0).sheets[0].Height(), 6800);
  EXPECT_FALSE(control->GetSide(1).visible);
  // Fit to paper with a page area wider, for its height, than the printer page:
  // as wide as the area and taller than it.
  *doc->GetPageInfo() = PKPageInfo(600.0, 1300, 1000);
  s.OutputSize = 1;
  control->Setup(&s, doc.get());
  const PKPrintControl::_CTRLINFOS& sheet = control->GetSide(0).sheets[0];
  EXPECT_EQ(sheet.Width(), 1300);
  EXPECT_GT(sheet.Height(), 1000);
  EXPECT_EQ(sheet.Height(), int(3400.0 * 1300 / 2400));
  // Rotation turns the printer page.
  s.OutputSize = 3;
  s.Rotate90 = 1;
  control->Setup(&s, doc.get());
  EXPECT_EQ(control->GetSide(0).sheets[0].Width(), 3400);
}

TEST_F(PrintControlTest, SplitSheetsAtTheCornersStoredAndTakenBack) {
  s.OutputSize = 3;  // printer pixels as page pixels: 2400 x 3400 sheets on a 1200 x 1600 page
  *doc->GetPageInfo() = PKPageInfo(600.0, 3000, 4000);
  s.Separate = 1;
  s.SeparateCount = 4;
  control->Attach(&s, doc.get());
  control->RebuildSheets(1);
  const auto& sheets = control->GetSide(0).sheets;
  ASSERT_EQ(sheets.size(), 4u);
  EXPECT_EQ(sheets[0].Rect(), KxRect(0, 0, 2400, 3400));
  EXPECT_EQ(sheets[1].Rect(), KxRect(600, 600, 3000, 4000));
  EXPECT_EQ(sheets[2].Rect(), KxRect(0, 600, 2400, 4000));
  EXPECT_EQ(sheets[3].Rect(), KxRect(600, 0, 3000, 3400));
  // Stored in millimetres: centre and size of each.
  EXPECT_EQ(s.LeftPaper[1].Enable, 1);
  EXPECT_NEAR(s.LeftPaper[1].CenterX, 1800 * 25.4 / 600, 1e-9);
  EXPECT_NEAR(s.LeftPaper[1].Width, 2400 * 25.4 / 600, 1e-9);
  EXPECT_NEAR(s.LeftPage.Height, 4000 * 25.4 / 600, 1e-9);

  // The page keeps them through its page file; a new control takes them back.
  doc->SetOutputSettings(s);
  doc->SetNoThumbnail(1);
  storytest::TempFolder dir;
  KxFilePath path(dir.P("p.qpg").c_str());
  ASSERT_EQ(doc->OnSaveDocument(&path), 1);
  PKPageDocument back;
  back.OnOpenDocument(path);
  PKPrintSettings again;
  back.GetOutputSettings(again);
  again.Details.OutputArea = 2;
  PKPrintControl restored(&back);
  restored.SetPrinterPage(2400, 3400, 300.0);
  restored.Attach(&again, &back);
  ASSERT_EQ(restored.GetSide(0).sheets.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(restored.GetSide(0).sheets[size_t(i)].Rect(), sheets[size_t(i)].Rect()) << i;
}

TEST_F(PrintControlTest, RestoreReadsAsManySheetRecordsAsAreWanted) {
  MakeMergedSpread(0.0);
  s.Side = 2;
  s.Separate = 0;
  for (PKPrintPlacement* side : {s.LeftPaper, s.RightPaper}) {
    side[0] = {1, 50.0, 60.0, 40.0, 50.0};
    side[1] = {1, 90.0, 60.0, 40.0, 50.0};
  }
  control->Attach(&s, doc.get());
  ASSERT_EQ(control->GetSide(0).sheets.size(), 1u);
  ASSERT_EQ(control->GetSide(1).sheets.size(), 1u);
  EXPECT_EQ(control->GetSide(0).sheets[0].Width(), Px(40.0) / 2 * 2);
  // Another printer page: nothing is taken back.
  control->SetPrinterPage(2000, 3400, 300.0);
  control->Attach(&s, doc.get());
  EXPECT_NE(control->GetSide(0).sheets[0].Width(), Px(40.0) / 2 * 2);
}

TEST_F(PrintControlTest, RotatingAndSplittingRebuildTheSheets) {
  s.OutputSize = 3;
  *doc->GetPageInfo() = PKPageInfo(600.0, 1000, 8000);  // narrower and taller than a sheet
  control->Attach(&s, doc.get());
  s.Separate = 1;
  s.SeparateCount = 3;
  control->RebuildSheets(0);
  const auto& sheets = control->GetSide(0).sheets;
  ASSERT_EQ(sheets.size(), 3u);
  // Stacked top to bottom, centred across the page.
  EXPECT_EQ(sheets[0].Rect().top, 0);
  EXPECT_EQ(sheets[2].Rect().bottom, 8000);
  EXPECT_EQ(sheets[1].Rect().left, 500 - 1200);
  control->RotateSheets();
  EXPECT_EQ(control->GetSide(0).sheets[0].Width(), 3400);
  EXPECT_EQ(s.LeftPaper[2].Enable, 1);
  EXPECT_EQ(s.LeftPaper[3].Enable, 0);
}

TEST_F(PrintControlTest, FreeSizeCornersKeepTheirLimits) {
  ShowLayout();
  s.OutputSize = 6;
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  control->Attach(&s, doc.get());
  // A sheet's corner dragged to 40 pixels from its anchor: 100 wide, in the printer's proportions.
  KxRect sheet = control->GetSide(0).sheets[0].Rect();
  ASSERT_EQ(control->OnPointerDown(KxPoint(sheet.right, sheet.bottom), 0), 1);
  ASSERT_EQ(control->OnPointerDrag(KxPoint(sheet.left + 40, sheet.top + 40), nullptr), 1);
  EXPECT_EQ(control->GetSide(0).sheets[0].Rect(), KxRect(sheet.left, sheet.top, sheet.left + 100, sheet.top + 141));
  EXPECT_EQ(control->OnPointerUp(KxPoint(sheet.left + 40, sheet.top + 40), 0), 1);

  // A page-area corner dragged past the opposite one stops 100 pixels from it.
  // In free size the page area is the stored one.
  const PKPrintPlacement wholePage = {1, 1200 * 12.7 / 600, 1600 * 12.7 / 600, 1200 * 25.4 / 600, 1600 * 25.4 / 600};
  const KxPoint far[4] = {{5000, 5000}, {5000, -5000}, {-5000, -5000}, {-5000, 5000}};
  const KxRect expected[4] = {{1100, 1500, 1200, 1600}, {1100, 0, 1200, 100}, {0, 0, 100, 100}, {0, 1500, 100, 1600}};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    s.LeftPage = wholePage;
    control->Attach(&s, doc.get());
    ASSERT_EQ(control->GetSide(0).area.Rect(), KxRect(0, 0, 1200, 1600));
    const auto& corner = control->GetSide(0).area.corners[c];
    ASSERT_EQ(control->OnPointerDown(KxPoint(corner.x, corner.y), 0), 1);
    ASSERT_EQ(control->OnPointerDrag(far[c], nullptr), 1);
    EXPECT_EQ(control->GetSide(0).area.Rect(), expected[c]);
    int cursor = 0;
    EXPECT_EQ(control->OnPointerHover(far[c], &cursor, nullptr), 1);
    EXPECT_EQ(cursor, c % 2 == 0 ? PKPrintControl::kCursorSizeNWSE : PKPrintControl::kCursorSizeNESW);
    control->OnPointerUp(far[c], 0);
  }
}

TEST_F(PrintControlTest, PointerOnlyWithTheLayoutShownAndSpaceUp) {
  control->Attach(&s, doc.get());
  const KxRect sheet = control->GetSide(0).sheets[0].Rect();
  const KxPoint onEdge(sheet.left, (sheet.top + sheet.bottom) / 2);
  Window& w = Show();
  EXPECT_EQ(control->OnPointerDown(onEdge, 0), 0);  // layout not shown
  w.view.printLayoutShown = 1;
  BYTE keys[256] = {};
  keys[VK_SPACE] = 0x80;
  SetKeyboardState(keys);
  EXPECT_EQ(control->OnPointerDown(onEdge, 0), 0);  // left to the view
  keys[VK_SPACE] = 0;
  SetKeyboardState(keys);
  // An edge moves the sheet.
  ASSERT_EQ(control->OnPointerDown(onEdge, 0), 1);
  ASSERT_EQ(control->OnPointerDrag(KxPoint(onEdge.x + 30, onEdge.y - 20), nullptr), 1);
  EXPECT_EQ(control->GetSide(0).sheets[0].Rect(), KxRect(sheet.left + 30, sheet.top - 20, sheet.right + 30, sheet.bottom - 20));
  EXPECT_EQ(control->OnPointerUp(KxPoint(onEdge.x + 30, onEdge.y - 20), 0), 1);
  EXPECT_NEAR(s.LeftPaper[0].CenterX, ((sheet.left + sheet.right) / 2.0 + 30) * 25.4 / 600, 1e-9);
  // Fit to paper takes no pointer.
  s.OutputSize = 1;
  EXPECT_EQ(control->OnPointerDown(onEdge, 0), 0);
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the sheet moved by its edge ends
// where the button went up, and the settings keep that place.
TEST_F(PrintControlTest, TheReleasePointIsTheDragsLastStep) {
  control->Attach(&s, doc.get());
  const KxRect sheet = control->GetSide(0).sheets[0].Rect();
  const KxPoint onEdge(sheet.left, (sheet.top + sheet.bottom) / 2);
  Window& w = Show();
  w.view.printLayoutShown = 1;
  ASSERT_EQ(control->OnPointerDown(onEdge, 0), 1);
  ASSERT_EQ(control->OnPointerDrag(KxPoint(onEdge.x + 10, onEdge.y - 5), nullptr), 1);
  EXPECT_EQ(control->OnPointerUp(KxPoint(onEdge.x + 30, onEdge.y - 20), 0), 1);
  EXPECT_EQ(control->GetSide(0).sheets[0].Rect(), KxRect(sheet.left + 30, sheet.top - 20, sheet.right + 30, sheet.bottom - 20));
  EXPECT_NEAR(s.LeftPaper[0].CenterX, ((sheet.left + sheet.right) / 2.0 + 30) * 25.4 / 600, 1e-9);
}

// A page edit view with a 32-bit display buffer of the page's size.
struct BandView : PKPageEditViewBase {
  mutable PKBitmap band;
  PKBitmap* GetDisplayBitmap() const override { return &band; }
};

TEST_F(PrintControlTest, OverlayShadesThePageAndClearsThePrintedPart) {
  *doc->GetPageInfo() = PKPageInfo(600.0, 200, 300);
  control->SetPrinterPage(100, 100, 600.0);
  s.PrinterWidth = s.PrinterHeight = 100;
  s.PrinterResolution = 600.0;
  BandView view;
  view.band.Create(200, 300, 32);
  PKPageWindowBase window(doc.get(), &view);
  control->Attach(&s, doc.get());
  ASSERT_EQ(control->GetSide(0).sheets[0].Rect(), KxRect(50, 100, 150, 200));
  auto pixel = [&](int x, int y) { return view.band.GetPixel(x, y); };
  control->DrawOverlayOnView(&view);
  EXPECT_EQ(pixel(10, 10), 0u) << "nothing drawn while the layout is hidden";

  // A pixel the page drew already (coverage 255) stays as it was.
  view.band.FillRect(KxRect(0, 0, 1, 1), 0xFF0000FFu, 0);
  view.printLayoutShown = 1;
  control->DrawOverlayOnView(&view);
  EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);
  // Outside the sheet the bare paper is shaded grey, inside the printed part it stays white.
  EXPECT_EQ(pixel(10, 10) & 0xFFFFFFu, 0x545454u);
  EXPECT_EQ(pixel(100, 150) & 0xFFFFFFu, 0xFFFFFFu);
  // The sheet's left edge, one pixel left of it, is green.
  const uint32_t edge = pixel(49, 150);
  EXPECT_GT((edge >> 8) & 0xFF, edge & 0xFF);
  EXPECT_GT((edge >> 8) & 0xFF, (edge >> 16) & 0xFF);
}

}  // namespace
