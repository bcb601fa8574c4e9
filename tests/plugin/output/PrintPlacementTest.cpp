// Where a story page lies on the paper: the scale of each size mode, the
// output area, and the split of a page larger than the paper onto sheets.
#include <gtest/gtest.h>

#include <cmath>

#include "KxLength.h"
#include "PKPageInfo.h"
#include "PKPrintOps.h"

using namespace PKTOOL;

namespace {

// A single page without crop marks: its finish size is the page.
PKPageInfo Page(double res, int w, int h) {
  PKPageInfo info(res, w, h);
  info.SetFinishDimensions(0);
  return info;
}

PKPrintSettings Job(int mode, int pw, int ph, double res, int separate = 0) {
  PKPrintSettings s;
  s.OutputSize = mode;
  s.PrinterWidth = pw;
  s.PrinterHeight = ph;
  s.PrinterResolution = res;
  s.Separate = separate;
  s.Side = 0;
  s.Details.OutputArea = 2;
  return s;
}

double Mm(double px, double res) { return px * 25.4 / res; }

TEST(PrintPlacement, SelectionAreaPrintsWithTheBleed) {
  const PKPageInfo info = Page(100, 200, 300);
  PKPrintSettings in = Job(3, 1000, 1000, 100);
  in.Details.OutputArea = 3;
  PKPrintSettings out = in;
  ComputePrintPlacement(info, info, out, in);
  EXPECT_EQ(out.Details.OutputArea, 1);
}

TEST(PrintPlacement, SizeModesScaleThePage) {
  struct Case {
    int mode;
    int pw, ph;
    double printerRes;
    double pageWidthMm;  // the page record's size is the source size
    double centreXmm;    // at page resolution x scale
  } cases[] = {
      // Actual size at the story's own resolution: 100 %, centre of 200 px at 100 dpi.
      {0, 1000, 1000, 100, Mm(200, 100), Mm(100, 100)},
      // Fit: a page twice the paper prints at 50 %; the centre is in page pixels at 50 dpi.
      {1, 100, 150, 300, Mm(200, 100), Mm(50, 50)},
      // Actual pixels.
      {3, 1000, 1000, 600, Mm(200, 100), Mm(100, 100)},
  };
  const PKPageInfo info = Page(100, 200, 300);
  for (const Case& c : cases) {
    PKPrintSettings in = Job(c.mode, c.pw, c.ph, c.printerRes);
    PKPrintSettings out = in;
    ComputePrintPlacement(info, info, out, in);
    ASSERT_EQ(out.LeftPage.Enable, 1) << c.mode;
    EXPECT_NEAR(out.LeftPage.Width, c.pageWidthMm, 0.01) << c.mode;
    EXPECT_NEAR(out.LeftPage.CenterX, c.centreXmm, 0.01) << c.mode;
    EXPECT_EQ(out.Separate, 0);
    EXPECT_EQ(out.LeftPaper[0].Enable, 1);
    EXPECT_NEAR(out.LeftPaper[0].Width, Mm(c.pw, c.printerRes), 0.01);
    EXPECT_EQ(out.RightPage.Enable, 0);  // only the side asked for
  }
}

TEST(PrintPlacement, SheetModesLeaveTheRecordsAlone) {
  const PKPageInfo info = Page(100, 200, 300);
  for (int mode : {2, 4, 5, 6}) {
    PKPrintSettings in = Job(mode, 100, 100, 100, 1);
    PKPrintSettings out = in;
    ComputePrintPlacement(info, info, out, in);
    EXPECT_EQ(out.LeftPage.Enable, 0) << mode;
    EXPECT_EQ(out.Separate, 1) << mode;
  }
}

TEST(PrintPlacement, LargePagesSplitIntoColumnsWithEqualOverlaps) {
  struct Case {
    int pageW, pageH;
    int columns, count, rotate;
  } cases[] = {
      {150, 100, 2, 2, 0},  // 1.5 times the paper's width: two columns
      {250, 100, 4, 4, 0},  // three columns are never used: four
      {90, 190, 1, 2, 0},   // narrower but taller: two rows in one column
  };
  for (const Case& c : cases) {
    const PKPageInfo info = Page(100, c.pageW, c.pageH);
    PKPrintSettings in = Job(3, 100, 100, 100, 1);
    PKPrintSettings out = in;
    ComputePrintPlacement(info, info, out, in);
    EXPECT_EQ(out.Separate, 1) << c.pageW;
    EXPECT_EQ(out.SeparateCount, c.count) << c.pageW;
    EXPECT_EQ(out.Rotate90, c.rotate) << c.pageW;
    // The tiles together span the page: the first starts at its left (top)
    // edge and the last ends at its right (bottom) edge.
    const PKPrintPlacement& firstTile = out.LeftPaper[0];
    const PKPrintPlacement& lastTile = out.LeftPaper[c.count - 1];
    if (c.columns > 1) {
      EXPECT_NEAR(firstTile.CenterX - firstTile.Width / 2, 0.0, 0.3) << c.pageW;
      EXPECT_NEAR(lastTile.CenterX + lastTile.Width / 2, Mm(c.pageW, 100), 0.3) << c.pageW;
    } else {
      EXPECT_NEAR(firstTile.CenterY - firstTile.Height / 2, 0.0, 0.3) << c.pageH;
      EXPECT_NEAR(lastTile.CenterY + lastTile.Height / 2, Mm(c.pageH, 100), 0.3) << c.pageH;
    }
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(out.LeftPaper[k].Enable, 1) << k;
  }
}

TEST(PrintPlacement, LayoutsTheSearchLeavesOpenStillGetSheets) {
  struct Case {
    int pageW, pageH, count;
  } cases[] = {
      {90, 104, 1},  // a little taller than the paper: one column, one row, one centred tile
      {150, 5, 2},   // a thin strip: the row count rounds to none, which would print nothing
  };
  for (const Case& c : cases) {
    const PKPageInfo info = Page(100, c.pageW, c.pageH);
    PKPrintSettings in = Job(3, 100, 100, 100, 1);
    PKPrintSettings out = in;
    ComputePrintPlacement(info, info, out, in);
    EXPECT_EQ(out.SeparateCount, c.count) << c.pageW;
    for (int k = 0; k < c.count; ++k) {
      EXPECT_EQ(out.LeftPaper[k].Enable, 1) << c.pageW << " " << k;
      EXPECT_TRUE(std::isfinite(out.LeftPaper[k].CenterX) && std::isfinite(out.LeftPaper[k].CenterY));
    }
  }
  // The one tile of the first case is centred on the page.
  const PKPageInfo info = Page(100, 90, 104);
  PKPrintSettings in = Job(3, 100, 100, 100, 1);
  PKPrintSettings out = in;
  ComputePrintPlacement(info, info, out, in);
  EXPECT_NEAR(out.LeftPaper[0].CenterY, Mm(52, 100), 0.3);
}

TEST(PrintPlacement, FittingToAPrinterOfNoSizePlacesNothing) {
  const PKPageInfo info = Page(100, 200, 300);
  PKPrintSettings in = Job(1, 0, 0, 0);
  PKPrintSettings out = in;
  ComputePrintPlacement(info, info, out, in);
  EXPECT_EQ(out.LeftPage.Enable, 0);
}

}  // namespace
