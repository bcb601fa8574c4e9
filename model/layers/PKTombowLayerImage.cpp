// The mark image of the crop-mark layer for export and printing.
#include <cstdint>
#include <memory>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKTombowGeometry.h"
#include "PKTombowLayer.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {
namespace {

// Written through the 8-bit image's colour conversions: a fill stores
// 255 - (red byte), a segment stores the colour's ink density.
constexpr uint32_t kFillOutside = 254;        // stored as 1
constexpr uint32_t kSegmentCropMark = 0x02000000u;  // stored as 2
constexpr uint32_t kSegmentFrame = 0x03000000u;     // stored as 3

// Converts millimetres to whole pixels at the given resolution. Each call rounds on its own, so
// converting a sum can differ by a pixel from adding two converted values.
int Px(double mm, double resolution) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution); }

// Drops empty or inverted strips, so callers need no checks of their own: where the page box
// reaches past the image edge, r ends up below l and nothing is filled.
void FillIfAny(KxVOffscreen* image, int l, int t, int r, int b) {
  if (l < r && t < b) image->RectFill(KxRect(l, t, r, b), 0, kFillOutside);
}

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

}  // namespace

// Rebuilds m_image at the size and resolution of pageImage. A hidden layer keeps its old image,
// but past that check the old one is deleted first, so a missing page image or page info leaves
// the layer with none.
void PKTombowLayer::RenderImage(const KxVOffscreen* pageImage, int cropMarks, int basicFrame, int maskOutside,
                                int maskAtFinish, int pageSelector) {
  if (!IsVisible()) return;
  if (m_image) {
    KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
  }
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  if (!pageImage || !m_pageInfo) return;
  // Held by the smart pointer until release() below, so an exception in Create or in the drawing
  // deletes the half-made image and m_image stays null.
  std::unique_ptr<KxVOffscreen, ImageDeleter> image(KxVOffscreen::CreateOffscreen(8));
  image->Create(pool, pageImage->GetWidth(), pageImage->GetHeight(), pageImage->GetResolution());
  {
    PKLockLayerSettings guard(this, 0, 0, 0);
    // The mask goes first: its fills would otherwise wipe out marks lying outside the page.
    if (maskOutside == 1) RenderOutsideMask(image.get(), maskAtFinish);
    RenderMarks(image.get(), cropMarks, basicFrame, pageSelector);
  }
  m_image = image.release();
}

// Fills everything outside the page box, or outside both boxes of a spread. With maskAtFinish 0
// the boxes grow by the bleed: for IW 1000, FW 800 and Bp 30, the single box is 860 wide and runs
// from 70 to 930.
void PKTombowLayer::RenderOutsideMask(KxVOffscreen* image, int maskAtFinish) {
  const PKPageInfo& info = *m_pageInfo;
  const double R = image->GetResolution();
  const int IW = image->GetWidth(), IH = image->GetHeight();
  int FW = info.GetEffectiveFinishWidth().GetAsPixel(R);
  int FH = info.GetEffectiveFinishHeight().GetAsPixel(R);
  const int Bp = info.GetEffectiveBleed().GetAsPixel(R);
  if (!info.IsSpread()) {
    if (maskAtFinish == 0) {
      FW += 2 * Bp;
      FH += 2 * Bp;
    }
    const int x0 = (IW - FW) / 2, y0 = (IH - FH) / 2, x1 = x0 + FW, y1 = y0 + FH;
    FillIfAny(image, 0, 0, x0, IH);
    FillIfAny(image, x1, 0, IW, IH);
    // The top and bottom strips span only the box width, since the side strips already cover the
    // full height.
    FillIfAny(image, x0, 0, x1, y0);
    FillIfAny(image, x0, y1, x1, IH);
    return;
  }
  const int C = IW / 2;
  int y0 = (IH - FH) / 2, y1 = y0 + FH;
  int aL, aR, bL, bR;  // first and second page boxes
  double gapMm = 0;
  // With a merge gap the boxes are set out from the centre, the gap lying on each side of it: C
  // 1000, FW 700 and G 10 give 290 to 990 and 1010 to 1710.
  if (info.GetMergeGapQuery(&gapMm) == 1) {
    const int G = Px(gapMm, R);
    aL = C - G - FW;
    aR = C - G;
    bL = C + G;
    bR = C + G + FW;
  } else {
    // Otherwise each page is centred in its own half: with the same numbers m is 150, giving 150
    // to 850 and 1150 to 1850.
    const int m = (C - FW) / 2;
    aL = m;
    aR = m + FW;
    bL = C + m;
    bR = C + m + FW;
  }
  if (maskAtFinish == 0) {
    aL -= Bp;
    aR += Bp;
    bL -= Bp;
    bR += Bp;
    y0 -= Bp;
    y1 += Bp;
  }
  FillIfAny(image, 0, 0, aL, IH);
  FillIfAny(image, bR, 0, IW, IH);
  FillIfAny(image, aL, 0, bR, y0);
  FillIfAny(image, aL, y1, bR, IH);
  // The bleed can make the boxes meet or overlap at the spine, and then there is no strip between
  // them to fill.
  if (aR < bL) FillIfAny(image, aR, y0, bL, y1);
}

// Crop marks are converted at the layer resolution, shifted to their page and
// scaled to the output (truncated), so they sit where the view shows them; the
// basic frame is converted at the output resolution directly.
void PKTombowLayer::RenderMarks(KxVOffscreen* image, int cropMarks, int basicFrame, int pageSelector) {
  const PKTombowGeometry geo(*m_pageInfo);
  const double L = m_resolution > 0 ? m_resolution : m_pageInfo->GetBaseResolution();
  const double R = image->GetResolution();
  const double scale = R / L;
  // This is the loop's end, not a count. On a spread, selector 0 draws page 0, selector 1 draws
  // page 1, and other values draw both.
  const int pages = (geo.spread && pageSelector != 0) ? 2 : 1;
  const int first = pageSelector == 1 ? 1 : 0;
  const int bothPages = geo.spread && pageSelector != 0 && pageSelector != 1;
  const int shiftPx = Px(geo.pageShift, L);
  auto out = [&](double mm, int shift) { return static_cast<int>((Px(mm, L) + shift) * scale); };
  if (cropMarks == 1) {
    for (int page = first; page < pages; ++page) {
      PKTombowMarkGroup groups[8];
      const int n = geo.CollectGroups(page, bothPages, groups);
      const int shift = page * shiftPx;
      for (int i = 0; i < n; ++i) {
        const PKTombowMarkGroup& g = groups[i];
        for (int j = 0; j < g.count; ++j) {
          const PKTombowMarkLine& ln = g.lines[j];
          // Groups on the spine side lose their horizontal lines at finish level here, whereas the
          // view draws them at reduced strength.
          if (g.spineSide && ln.finishLevelHorizontal) continue;
          image->DrawSegment(out(ln.x1, shift), out(ln.y1, 0), out(ln.x2, shift), out(ln.y2, 0), 1, kSegmentCropMark,
                             0, 0);
        }
      }
    }
  }
  if (basicFrame == 1) {
    double l, t, r, b;
    geo.GetFrameRect(&l, &t, &r, &b);
    for (int page = first; page < pages; ++page) {
      // The second page mirrors the offset: with pageShift 210 and frameOffset 3 the frames move
      // by 3 and 207 mm.
      const double dx = page == 0 ? geo.frameOffset : geo.pageShift - geo.frameOffset;
      const int L1 = Px(l + dx, R), T1 = Px(t, R), R1 = Px(r + dx, R), B1 = Px(b, R);
      image->DrawSegment(L1, T1, R1, T1, 1, kSegmentFrame, 0, 0);
      image->DrawSegment(R1, T1, R1, B1, 1, kSegmentFrame, 0, 0);
      image->DrawSegment(R1, B1, L1, B1, 1, kSegmentFrame, 0, 0);
      image->DrawSegment(L1, B1, L1, T1, 1, kSegmentFrame, 0, 0);
    }
  }
}

}  // namespace PKTOOL
