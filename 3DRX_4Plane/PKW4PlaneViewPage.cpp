// The page picture behind the perspective pane: the reduced page image brought up to date
// block by block for the visible area, then sampled in 16.16 fixed point into the empty
// pixels of the paper area.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PK3D4PlanReduce.h"
#include "PKW4PlaneViewSplit.h"

namespace PKTOOL {

namespace {

using ReduceBlockFn = void (*)(const RECT&, KxVOffscreen*, KxVOffscreen*);
// Indexed by preview level: level 0 reduces to a half, level 4 to a thirty-second.
const ReduceBlockFn kReduce[5] = {ReduceBlockHalf, ReduceBlockQuarter, ReduceBlockEighth, ReduceBlockSixteenth,
                                  ReduceBlockThirtySecond};

// RoundHalfUp takes a pointer, so this copy lets expressions be rounded.
int Round(double v) { return RoundHalfUp(&v); }

}  // namespace

// Writes into rows, which is indexed in pane coordinates. onPaper gives the same area in paper
// pixels, so its left top corner must match that of inPane.
void PKW4PlaneViewSplit::SamplePagePicture(uint8_t* rows, int stride, const RECT& inPane, const RECT& onPaper) {
  if (!m_owner || m_zoom <= 0) return;
  const int level = m_owner->GetPreviewLevel();
  const double percent = m_owner->GetPreviewLevelPercent();
  KxVOffscreen* full = m_owner->GetPagePreview();
  // A level outside 0 to 4 samples the full page image directly, with no blocks to bring up to
  // date.
  KxVOffscreen* image = level >= 0 && level < 5 ? m_owner->GetViewImage(level) : full;
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  // Image pixels per screen pixel: a 50 percent image at zoom 2 gives 50 / 200 = 0.25.
  const double q = percent / (m_zoom * 100.0);
  try {
    if (level >= 0 && level < 5 && percent != 100.0 && full) {
      std::vector<int>* done = m_owner->GetViewImageBlocks(level);
      const KxRect visible(Round(onPaper.left * q), Round(onPaper.top * q), Round(onPaper.right * q),
                           Round(onPaper.bottom * q));
      int across = 0, down = 0;
      image->GetBlockCount(&across, &down);
      int c0, c1, r0, r1;
      if (done && image->GetBlockAreaIndex(visible, c0, c1, r0, r1)) {
        for (int r = std::max(r0, 0); r <= r1 && r < down; ++r)
          for (int c = std::max(c0, 0); c <= c1 && c < across; ++c) {
            const size_t index = size_t(r) * across + c;
            // The flags run row by row: with 10 blocks across, row 2, column 3 is flag 23. A block
            // is reduced once and then skipped.
            if (index >= done->size() || (*done)[index]) continue;
            const RECT block = {c * KxVOffscreen::kBlockEdge, r * KxVOffscreen::kBlockEdge,
                                std::min(image->GetWidth(), (c + 1) * KxVOffscreen::kBlockEdge),
                                std::min(image->GetHeight(), (r + 1) * KxVOffscreen::kBlockEdge)};
            // The flag is set after the reduction, so a block whose reduction throws stays due for
            // the next call.
            kReduce[level](block, full, image);
            (*done)[index] = 1;
          }
      }
    }
    const float* depth = m_canvas[0].GetDepthBuffer();
    const int width = m_canvas[0].width;
    // With q = 0.25 the step is 16384, so four screen pixels share one image pixel.
    const int64_t step = int64_t(q * 65536.0);
    const int64_t x0 = int64_t(Round(onPaper.left * q)) << 16, y0 = int64_t(Round(onPaper.top * q)) << 16;
    const int depthBits = image->GetBitCount();
    const bool density = depthBits <= 16;
    KxVOffscreenAutoLock lock(image, 0);
    int64_t fy = y0;
    for (int y = inPane.top; y < inPane.bottom; ++y, fy += step) {
      const int iy = int(fy >> 16);
      if (iy >= image->GetHeight()) break;
      uint8_t* row = rows + size_t(y) * stride;
      const float* d = depth + size_t(y) * width;
      int64_t fx = x0;
      for (int x = inPane.left; x < inPane.right; ++x, fx += step) {
        // Depth 1.0 marks a pixel no object has covered. The loop header still advances fx, so
        // skipped pixels keep the picture aligned.
        if (d[x] != 1.0f) continue;
        const int ix = int(fx >> 16);
        if (ix >= image->GetWidth()) break;
        image->MoveCursor(ix, iy);
        if (density) {
          // 1 to 8 bits hold the density itself; 16 bits grey and coverage.
          const int v = depthBits <= 8 ? image->Get8BitColor() : KxVOffscreen::Density(image->Get16BitColor());
          // Density is turned into brightness: 100 gives 155, and 255 or more gives black. Density
          // 0 leaves the pane's own pixel.
          if (v) row[x] = uint8_t(255 - std::min(v, 255));
          continue;
        }
        const uint32_t colour = image->Get32BitColor();
        // A zero top byte leaves the pixel alone; otherwise the low byte is stored without
        // blending.
        if (colour >> 24) {
          row[x] = uint8_t(colour & 0xFF);
        }
      }
    }
  } catch (...) {
    // The sampling ends; what is composed so far is shown.
  }
}

}  // namespace PKTOOL
