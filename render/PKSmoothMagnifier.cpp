/*
 * Enlarges a 1-bit or 2-bit layer into a 2-bit destination by turning layer pixels into square
 * cells shaped with triangle patterns. MagnifySmoothToTwoTone finds the layer area that has
 * blocks, copies it into separate black and white maps, and hands each pixel's 3x3 neighbourhood
 * to PKBitmapLayer::BuildSmoothCell with the patterns for the cell size. The finished cells pass
 * through TwoTonePainter, which clips, applies the mask and leaves pixels already drawn alone.
 * Cell sizes without a pattern fall back to pixel repetition through the same painter.
 */
#include "PKSmoothMagnifier.h"

#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace PKTOOL {

namespace {

constexpr int kMinPattern = 2;
constexpr int kMaxPattern = 8;

// The triangle patterns, '#' = 1, rows separated by '/', top row first.
const char* const kCornerText[] = {
    "#./..",
    "#../.../...",
    "##../#.../..../....",
    "##.../#..../...../...../.....",
    "###.../##..../#...../....../....../......",
    "###..../##...../#....../......./......./......./.......",
    "####..../###...../##....../#......./......../......../......../........",
};
const char* const kSideText[] = {
    "#./..",
    "#../#../...",
    "##../##../#.../#...",
    "##.../##.../#..../#..../#....",
    "###.../##..../##..../#...../#...../#.....",
    "###..../###..../##...../##...../#....../#....../#......",
    "####..../###...../###...../##....../##....../#......./#......./#.......",
};

// Indexed directly by cell size, so entries 0 and 1 stay empty. Each vector holds s * s bytes row
// by row: "#./.." for size 2 becomes 1, 0, 0, 0. A text with a missing or extra sign would shift
// all rows after it.
struct Patterns {
  std::array<std::vector<uint8_t>, kMaxPattern + 1> corner, side;
  Patterns() {
    for (int s = kMinPattern; s <= kMaxPattern; ++s) {
      corner[s] = parse(kCornerText[s - kMinPattern]);
      side[s] = parse(kSideText[s - kMinPattern]);
    }
  }
  static std::vector<uint8_t> parse(const char* text) {
    std::vector<uint8_t> out;
    for (const char* c = text; *c; ++c)
      if (*c != '/') out.push_back(*c == '#' ? 1 : 0);
    return out;
  }
};

// Parsed on first use and kept until the program ends, so pointers into the vectors stay valid
// between calls.
const Patterns& patterns() {
  static const Patterns p;
  return p;
}

constexpr uint8_t kTransparent = 0;
constexpr uint8_t kWhite = 2;
constexpr uint8_t kBlack = 3;

// The destination side of one call: the clipped request rectangle, the locked destination and
// mask, and the paint rule (first painter wins; the mask exchanges black and white).
class TwoTonePainter {
public:
  TwoTonePainter(KxVOffscreen* dst, KxVOffscreen* mask, const RECT& clip) : m_dst(dst), m_mask(mask), m_clip(clip) {}

  // True when the s by s cell at (x0, y0) lies wholly outside the clip, whose right and bottom are
  // exclusive.
  bool Misses(int x0, int y0, int s) const {
    return x0 >= m_clip.right || y0 >= m_clip.bottom || x0 + s <= m_clip.left || y0 + s <= m_clip.top;
  }

  // Transparent must be turned away before the mask step, which makes black out of every value
  // that is not black and would fill the empty parts of a cell.
  void Paint(int x, int y, uint8_t value) {
    if (value == kTransparent || x < m_clip.left || x >= m_clip.right || y < m_clip.top || y >= m_clip.bottom)
      return;
    m_dst->MoveCursor(x, y);
    // Holds for pixels drawn before this call as well as for those of earlier cells, so painting
    // order decides where cells overlap.
    if (m_dst->Get2BitColor() != kTransparent) return;
    if (m_mask) {
      m_mask->MoveCursor(x, y);
      if (m_mask->Get8BitColor() & 1) value = value == kBlack ? kWhite : kBlack;
    }
    m_dst->Set2BitColor(value);
  }

private:
  KxVOffscreen* m_dst;
  KxVOffscreen* m_mask;
  RECT m_clip;
};

}  // namespace

// Gives s * s bytes, or null outside 2 to 8; the magnifier takes null as its signal to repeat
// pixels.
const uint8_t* SmoothCornerPattern(int s) {
  return s >= kMinPattern && s <= kMaxPattern ? patterns().corner[s].data() : nullptr;
}

const uint8_t* SmoothSidePattern(int s) {
  return s >= kMinPattern && s <= kMaxPattern ? patterns().side[s].data() : nullptr;
}

void MagnifySmoothToTwoTone(const PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                            const PKDrawRequest& request) {
  KxVOffscreen* src = layer.GetImage();
  if (!src || !dst || dst->GetBitCount() != 2) return;
  const int depth = src->GetBitCount();
  if (depth != 1 && depth != 2) return;
  const double R = layer.GetResolution(), D = dst->GetResolution();
  double H = layer.GetBaseResolution();
  // H is a divisor below; with H = R the position offset counts directly in layer pixels.
  if (H <= 0) H = R;
  // A cell wider than a whole block is no output ratio anyone asks for; it also keeps the
  // cell arithmetic inside int.
  if (!(R > 0) || !(D > 0) || D / R >= KxVOffscreen::kBlockEdge) return;
  const double m = D / R, k = R / D;
  // One more than the whole part of m, so neighbouring cells leave no gap: at m = 2.5, s is 3 and
  // columns 0 to 3 start at 0, 2, 5 and 7. Whole ratios overlap by a pixel (m = 3 gives s = 4).
  // Below m = 1, s is 1 and several layer pixels may compete for one destination pixel.
  const int s = int(m + 1.0);

  const RECT clip{std::max<LONG>(request.left, 0), std::max<LONG>(request.top, 0),
                  std::min<LONG>(request.right, dst->GetWidth()), std::min<LONG>(request.bottom, dst->GetHeight())};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;

  // Layer offset in layer pixels, as the block walkers compute it.
  const int a = int(std::trunc((double(layer.GetPosition().x) - request.originX) / H * R));
  const int b = int(std::trunc((double(layer.GetPosition().y) - request.originY) / H * R));
  // Inverse of the cell placement (x + a) * m. With k = 0.4, a = 0 and a clip from 0 to 100, the
  // columns run from 0 to int(0.4 * 101) - 1 = 39.
  const KxRect source(int(k * clip.left) - a, int(k * clip.top) - b, int(k * (clip.right + 1)) - a - 1,
                      int(k * (clip.bottom + 1)) - b - 1);
  KxTArray<RECT> pieces;
  if (!src->GetBlockArea(source, pieces, 1)) return;
  // Bounding box of the pieces whose block exists; it may also span gaps between them.
  KxRect used;
  bool any = false;
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const RECT& pc = pieces[i];
    if (pc.left >= pc.right || pc.top >= pc.bottom || !src->GetBlockExist(pc.left, pc.top)) continue;
    if (!any) {
      used = KxRect(pc.left, pc.top, pc.right, pc.bottom);
      any = true;
    } else {
      used = KxRect(std::min<LONG>(used.left, pc.left), std::min<LONG>(used.top, pc.top),
                    std::max<LONG>(used.right, pc.right), std::max<LONG>(used.bottom, pc.bottom));
    }
  }
  if (!any) return;

  KxVOffscreenAutoLock dstLock(dst, 1);
  KxVOffscreenAutoLock srcLock(src, 0);
  KxVOffscreenAutoLock maskLock;
  if (mask) maskLock.Lock(mask, 0);

  // Work area: the used area with room for the cells that reach into it from outside.
  const int g = int(k + 2.5);
  const int left = std::max<int>(used.left - g, 0), top = std::max<int>(used.top - g, 0);
  const int right = std::min<int>(used.right + g, src->GetWidth());
  const int bottom = std::min<int>(used.bottom + g, src->GetHeight());
  if (left >= right || top >= bottom) return;

  // Black and white maps over the work area and a one-pixel border; positions outside the
  // image count as neither.
  const int mw = right - left + 2, mh = bottom - top + 2;
  std::vector<uint8_t> black(size_t(mw) * mh, 0), white(size_t(mw) * mh, 0);
  bool seen = false;
  for (int y = top - 1; y <= bottom; ++y) {
    if (y < 0 || y >= src->GetHeight()) continue;
    for (int x = left - 1; x <= right; ++x) {
      if (x < 0 || x >= src->GetWidth()) continue;
      src->MoveCursor(x, y);
      // A 2-bit value of 1 enters neither map and so counts as transparent.
      const uint8_t v = depth == 1 ? (src->Get1BitColor() ? kBlack : 0) : src->Get2BitColor();
      const size_t at = size_t(y - top + 1) * mw + (x - left + 1);
      if (v == kBlack) black[at] = 1;
      if (v == kWhite) white[at] = 1;
      seen = seen || v == kBlack || v == kWhite;
    }
  }
  if (!seen) return;

  const uint8_t* cornerMask = SmoothCornerPattern(s);
  const uint8_t* sideMask = SmoothSidePattern(s);
  const bool smooth = cornerMask != nullptr;
  std::vector<uint8_t> blackCell(smooth ? size_t(s) * s : 0), whiteCell(blackCell.size());
  TwoTonePainter painter(dst, mask, clip);
  uint8_t nb[9], nw[9];
  for (int y = top; y < bottom; ++y) {
    const int y0 = int((y + b) * m);
    for (int x = left; x < right; ++x) {
      const int x0 = int((x + a) * m);
      if (painter.Misses(x0, y0, s)) continue;
      int sb = 0, sw = 0;
      for (int r = 0; r < 3; ++r) {
        // The map's one-pixel border cancels the -1 of the upper left neighbour, so no bounds test
        // is needed and index 4 is the pixel itself.
        const size_t row = size_t(y - top + r) * mw + (x - left);
        for (int c = 0; c < 3; ++c) {
          nb[r * 3 + c] = black[row + c];
          nw[r * 3 + c] = white[row + c];
          sb += nb[r * 3 + c];
          sw += nw[r * 3 + c];
        }
      }
      // A transparent pixel with a set neighbour goes on, since smoothing may fill part of its
      // cell.
      if (sb == 0 && sw == 0) continue;
      if (!smooth) {
        // Pixel repetition: a black or white pixel fills its whole cell.
        const uint8_t v = nb[4] ? kBlack : nw[4] ? kWhite : kTransparent;
        if (v == kTransparent) continue;
        for (int v2 = 0; v2 < s; ++v2)
          for (int u = 0; u < s; ++u) painter.Paint(x0 + u, y0 + v2, v);
        continue;
      }
      if (sb > 0) PKBitmapLayer::BuildSmoothCell(nb, blackCell.data(), s, cornerMask, sideMask);
      if (sw > 0) PKBitmapLayer::BuildSmoothCell(nw, whiteCell.data(), s, cornerMask, sideMask);
      for (int v2 = 0; v2 < s; ++v2)
        for (int u = 0; u < s; ++u) {
          const size_t i = size_t(v2) * s + u;
          // A colour absent from the neighbourhood was not rebuilt, so its buffer still holds an
          // earlier cell and must not be read.
          const int code = (sb > 0 ? blackCell[i] : 0) + 2 * (sw > 0 ? whiteCell[i] : 0);
          // 1 black, 2 white, 3 both: black wins.
          painter.Paint(x0 + u, y0 + v2, code == 0 ? kTransparent : code == 2 ? kWhite : kBlack);
        }
    }
  }
}

}  // namespace PKTOOL
