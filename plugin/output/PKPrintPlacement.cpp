/*
 * Works out the millimetre rectangles of a page's sides and of the printer sheets that carry them.
 * SourceOf measures one side from the story's geometry, the size mode turns that into a scale, and
 * SideRect asks the page for the side's rectangle at that scale. If the side fits the paper or
 * splitting is off, one sheet is centred on it; otherwise Tiles lays up to four sheets over it.
 * The side, size mode and printer resolution are read from the output settings, so the caller must
 * fill those before the call.
 */
#include "PKPrintOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxLength.h"
#include "KxRect.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKStoryDocument.h"

namespace PKTOOL {

namespace {

double Mm(const KxLength& length, double resolution) { return PixelsToMm(length.GetAsPixel(resolution), resolution); }

struct SourceSize {
  int width = 0, height = 0;  // pixels at the story's resolution
  double widthMm = 0, heightMm = 0;
  int crop = 0, bleed = 0;
};

// Measures one side, not a whole spread. Area 2 takes the full page and halves a spread's width,
// area 1 adds the bleed at both edges of the finish size, and other areas take the finish size
// alone: a finish width of 2000 with a bleed of 30 gives 2060 for area 1. SideRect hands crop and
// bleed on to GetPixelRects, so the rectangle is cut to the same area as the size measured here.
SourceSize SourceOf(const PKPageInfo& info, int area) {
  const double rs = info.GetBaseResolution();
  SourceSize s;
  if (area == 2) {
    s.width = info.GetPagePixelWidth() / (info.IsSpread() ? 2 : 1);
    s.height = info.GetPagePixelHeight();
  } else {
    const int bleed = area == 1 ? 2 * info.GetEffectiveBleed().GetAsPixel(rs) : 0;
    s.width = info.GetEffectiveFinishWidth().GetAsPixel(rs) + bleed;
    s.height = info.GetEffectiveFinishHeight().GetAsPixel(rs) + bleed;
    s.crop = 1;
    s.bleed = area == 1 ? 1 : 0;
  }
  s.widthMm = PixelsToMm(s.width, rs);
  s.heightMm = PixelsToMm(s.height, rs);
  return s;
}

PKPrintPlacement Placement(double cx, double cy, double w, double h) {
  PKPrintPlacement p;
  p.Enable = 1;
  p.CenterX = cx;
  p.CenterY = cy;
  p.Width = w;
  p.Height = h;
  return p;
}

// The rectangle of one side at scale E, or false when the page has no such side.
bool SideRect(const PKPageInfo& page, double scale, int side, const SourceSize& src, KxRect& out) {
  int hasLeft = 0, hasRight = 0;
  KxRect left, right;
  page.GetPixelRects(scale, side, src.crop, src.bleed, &hasLeft, &left, &hasRight, &right);
  if (side == 1) {
    if (!hasRight) return false;
    out = right;
  } else {
    if (!hasLeft) return false;
    out = left;
  }
  return true;
}

// Tiles of w x h covering R: c columns and r rows with equal overlaps, in the
// order each layout is numbered.
std::vector<KxRect> Tiles(const KxRect& R, int c, int r, int w, int h) {
  std::vector<KxRect> tiles;
  if (c == 2 && r == 2) {
    // The four sheets are pinned to R's corners, so no overlap has to be computed: with R 1500
    // wide and w 1000, the columns run from 0 to 1000 and from 500 to 1500. The order is top left,
    // bottom right, bottom left, top right, and a tile's index becomes its place in the paper
    // array.
    tiles.push_back(KxRect(R.left, R.top, R.left + w, R.top + h));
    tiles.push_back(KxRect(R.right - w, R.bottom - h, R.right, R.bottom));
    tiles.push_back(KxRect(R.left, R.bottom - h, R.left + w, R.bottom));
    tiles.push_back(KxRect(R.right - w, R.top, R.right, R.top + h));
  } else if (c >= 2) {
    // Side by side from R's left edge: together they span R's width exactly.
    const int overlap = (c * w - R.Width()) / (c - 1);
    const int top = R.top + (R.Height() - h) / 2;
    for (int k = 0; k < c; ++k) {
      // Two tiles of 1000 over a width of 1800 overlap by 200, so they start at 0 and 800 and the
      // second ends at 1800.
      const int left = R.left + k * (w - overlap);
      tiles.push_back(KxRect(left, top, left + w, top + h));
    }
  } else if (r >= 2) {
    // Only a single column gets here. Three tiles of 1000 over a height of 2200 overlap by 400 and
    // start at 0, 600 and 1200.
    const int overlap = (r * h - R.Height()) / (r - 1);
    const int left = R.left + (R.Width() - w) / 2;
    for (int k = 0; k < r; ++k) {
      const int top = R.top + k * (h - overlap);
      tiles.push_back(KxRect(left, top, left + w, top + h));
    }
  } else {
    // One tile: centred on the page, what lies outside the paper is cut.
    const int left = R.left + (R.Width() - w) / 2, top = R.top + (R.Height() - h) / 2;
    tiles.push_back(KxRect(left, top, left + w, top + h));
  }
  return tiles;
}

}  // namespace

double PixelsToMm(double pixels, double resolution) { return resolution > 0 ? pixels * 25.4 / resolution : 0.0; }

void ComputePrintPlacement(const PKPageInfo& story, const PKPageInfo& page, PKPrintSettings& out,
                           const PKPrintSettings& in) {
  // Area 3 is placed as area 1. The mapped value stays in out, so whoever renders from out
  // afterwards sees 1.
  out.Details.OutputArea = in.Details.OutputArea == 3 ? 1 : in.Details.OutputArea;
  const int area = out.Details.OutputArea;
  const double rs = story.GetBaseResolution();
  const double rp = page.GetBaseResolution();
  const SourceSize src = SourceOf(story, area);
  // Written as a negated comparison so that a NaN resolution is turned away too.
  if (!(rs > 0) || !(rp > 0) || src.width <= 0 || src.height <= 0) return;

  double scale = 100.0;
  switch (out.OutputSize) {
    case 0:
      // Keeps the physical size: a story at 300 printed at 600 is scaled to 200 percent.
      scale = in.PrinterResolution / rs * 100.0;
      break;
    case 1:
      // The smaller ratio wins so that both dimensions fit: 2000 x 3000 on paper of 1000 x 1200
      // gives 0.5 and 0.4, hence 40 percent and 800 x 1200.
      scale = std::min(double(in.PrinterWidth) / src.width, double(in.PrinterHeight) / src.height) * 100.0;
      break;
    case 2: case 4: case 5: case 6:
      return;
    default:
      scale = 100.0;
      break;
  }
  if (!(scale > 0)) return;
  const int K = int(src.width * scale / 100.0), J = int(src.height * scale / 100.0);
  // Rectangles come back in scaled pixels, so they are divided by an equally scaled resolution.
  // The scale cancels out and the page record is in the page's own millimetres.
  const double pageRes = rp * scale / 100.0;
  const double paperW = PixelsToMm(in.PrinterWidth, in.PrinterResolution);
  const double paperH = PixelsToMm(in.PrinterHeight, in.PrinterResolution);

  const bool left = out.Side == 0 || out.Side == 2;
  const bool right = out.Side == 1 || out.Side == 2;
  auto sides = [&](auto each) {
    if (left) each(0, out.LeftPage, out.LeftPaper);
    if (right) each(1, out.RightPage, out.RightPaper);
  };
  // The page record of a side from its rectangle; merged spreads printed whole
  // are pulled together by the merge gap.
  auto pageRecord = [&](int side, const KxRect& R) {
    double cx = PixelsToMm((R.left + R.right) / 2, pageRes), cy = PixelsToMm((R.top + R.bottom) / 2, pageRes);
    if (page.IsSpread() && page.GetMerge() == 1 && out.Side == 2 && area == 2) {
      const double bleed = Mm(page.GetEffectiveBleed(), rp);
      const double onePage = Mm(page.GetPageWidth(), rp) / 2;
      const double crop = Mm(page.GetEffectiveFinishWidth(), rp);
      // The margin between finish edge and half-page edge, less the wanted gap. With a half page
      // of 200 mm, a finish width of 180, a bleed of 3 and a gap of 2 it is 3 + (200 - 186) / 2 -
      // 2 = 8, so each side moves 8 mm towards the other.
      const double g = bleed + (onePage - (2 * bleed + crop)) / 2 - page.GetMergeGap();
      cx += side == 0 ? g : -g;
    }
    return Placement(cx, cy, src.widthMm, src.heightMm);
  };

  if (in.Separate == 0 || (in.PrinterWidth >= K && in.PrinterHeight >= J)) {
    out.Separate = 0;
    out.Rotate90 = 0;
    sides([&](int side, PKPrintPlacement& record, PKPrintPlacement* papers) {
      KxRect R;
      // A side the page does not have keeps its records as the caller left them.
      if (!SideRect(page, scale, side, src, R)) return;
      record = pageRecord(side, R);
      papers[0] = Placement(record.CenterX, record.CenterY, paperW, paperH);
    });
    return;
  }

  out.Separate = 1;
  int c = 1, r = 1;
  out.Rotate90 = 0;
  const int pw = in.PrinterWidth, ph = in.PrinterHeight;
  // Looks for the fewest columns that are wider than the page, trying upright paper before turned
  // paper at each count. For a page of 1500 x 1800, paper of 1000 x 1600 is too narrow upright but
  // wide enough turned, giving one column, two rows and Rotate90. If even four columns are too
  // narrow, one upright sheet remains.
  for (int i : {1, 2, 4}) {
    if (pw > 0 && int64_t(pw) * i > K) {
      c = i;
      // Adding 0.9 rounds up unless the excess is under a tenth of a sheet: 1.3 sheets become 2
      // rows. The cap of 4 / i keeps columns times rows at four or fewer.
      r = std::min(int(double(J) / std::max(ph, 1) + 0.9), 4 / i);
      out.Rotate90 = 0;
      break;
    }
    if (ph > 0 && int64_t(ph) * i > K) {
      c = i;
      r = std::min(int(double(J) / std::max(pw, 1) + 0.9), 4 / i);
      out.Rotate90 = 1;
      break;
    }
  }
  // A page only a little taller than the paper rounds to no rows: it still
  // needs one, or nothing would print.
  r = std::max(r, 1);
  out.SeparateCount = c * r;
  const int tw = out.Rotate90 ? ph : pw, th = out.Rotate90 ? pw : ph;
  sides([&](int side, PKPrintPlacement& record, PKPrintPlacement* papers) {
    KxRect R;
    if (!SideRect(page, scale, side, src, R)) return;
    record = pageRecord(side, R);
    const std::vector<KxRect> tiles = Tiles(R, c, r, tw, th);
    for (size_t k = 0; k < tiles.size() && k < 4; ++k) {
      const KxRect& t = tiles[k];
      // This divides by the resolution in out, not the one in in; if out's were still 0,
      // PixelsToMm would answer 0 for every value here.
      papers[k] = Placement(PixelsToMm((t.left + t.right) / 2, out.PrinterResolution),
                            PixelsToMm((t.top + t.bottom) / 2, out.PrinterResolution),
                            PixelsToMm(t.Width(), out.PrinterResolution), PixelsToMm(t.Height(), out.PrinterResolution));
    }
  });
}

void ComputePrintPlacement(const PKPageInfo& story, PKPageDocument* page, PKPrintSettings& out,
                           const PKPrintSettings& in) {
  if (page) ComputePrintPlacement(story, *page->GetPageInfo(), out, in);
}

void ComputePrintPlacement(PKStoryDocument* story, PKPageDocument* page, PKPrintSettings& out,
                           const PKPrintSettings& in) {
  if (story && page) ComputePrintPlacement(story->GetPageInfo(), *page->GetPageInfo(), out, in);
}

}  // namespace PKTOOL
