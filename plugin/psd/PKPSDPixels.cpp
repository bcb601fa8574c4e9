// How the pixels of a working image reach a new layer or the merged picture.
//
// Working images hold colour words 0xAABBGGRR (16-bit: grey in r, g and b;
// 1-bit: opaque black for ink, 0 for none). The threshold rules call a pixel
// dark when its largest component is at most the threshold, and test alpha
// and whiteness against 210.
#include <algorithm>
#include <cmath>

#include "KxProgressBar.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKPSDFile.h"
#include "PKPsdModule.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr int kOpaqueEnough = 210;
constexpr uint32_t kTransferText = 2030;  // "图像输入中..."

inline int A(uint32_t c) { return int(c >> 24); }
inline int R(uint32_t c) { return int(c & 0xFF); }
inline int G(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int B(uint32_t c) { return int((c >> 16) & 0xFF); }
inline uint32_t Word(int a, int r, int g, int b) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(g) << 8) | uint32_t(r);
}

// A source pixel as a colour word; 0 where the image has no block.
uint32_t SourceColor(KxVOffscreen* work, int x, int y) {
  work->MoveCursor(x, y);
  return work->Get32BitColor();
}

// Calls visit(x0, y0, x1, y1) for each block that exists in image (clipped).
template <typename Visit>
void ForEachBlock(KxVOffscreen* image, Visit visit) {
  const int w = image->GetWidth(), h = image->GetHeight();
  for (int by = 0; by < h; by += KxVOffscreen::kBlockEdge)
    for (int bx = 0; bx < w; bx += KxVOffscreen::kBlockEdge)
      if (image->GetBlockExist(bx, by))
        visit(bx, by, std::min(bx + KxVOffscreen::kBlockEdge, w), std::min(by + KxVOffscreen::kBlockEdge, h));
}

void PollAbort() {
  if (qzAbort()) kxThrowError(KXERR_USER_ABORT);
}

}  // namespace

void PKPSDFile::ConvertPixel(KxVOffscreen* image, int x, int y, const tagPSDIMPORTLAYERINFO& record, int a, int r,
                             int g, int b, int whiteTransparent) {
  image->MoveCursor(x, y);
  const int ink = 255 - (r + 4 * g + 2 * b) / 7;
  const int dark = std::max({r, g, b}) <= record.threshold;
  const int white = r >= kOpaqueEnough && g >= kOpaqueEnough && b >= kOpaqueEnough;
  switch (record.depth) {
    case 32: {
      // The colour laid over white by its alpha: c' = 255 - (255 - c) x a / 255,
      // rounded to the nearest. Scaling by ((a + 1) x 255) >> 8 and shifting by 8
      // instead would lighten every component of an opaque pixel by one
      // (0x102030 would come in as 0x112131), so a picture imported into a
      // template layer would not give back the colours it was made with. An
      // opaque pixel stays exactly as it is; a fully transparent one becomes
      // white (with the alpha 1 below).
      auto over = [a](int c) { return std::max(255 - ((255 - c) * a + 127) / 255, 0); };
      image->Set32BitColor(Word(255 - (((255 - a) * 255) >> 8), over(r), over(g), over(b)));
      break;
    }
    case 24:
      image->Set24BitColor(Word(255, r, g, b));
      break;
    case 8:
      image->Set32BitColor(Word(a, r, g, b));
      break;
    case 2: {
      const uint8_t paper = whiteTransparent ? KxVOffscreen::cbTransmit2Bit : KxVOffscreen::cbWhite2Bit;
      uint8_t v = KxVOffscreen::cbTransmit2Bit;
      if (record.method == kMethodDither) {
        if (KxVOffscreen::GetDitherValue255(a, x, y))
          v = KxVOffscreen::GetDitherValue255(ink, x, y) ? KxVOffscreen::cbBlack2Bit : paper;
      } else if (a >= kOpaqueEnough) {
        v = white ? paper : dark ? KxVOffscreen::cbBlack2Bit : paper;
      }
      image->Set2BitColor(v);
      break;
    }
    default: {  // 1 bit: ink or transparent
      int on = 0;
      if (record.method == kMethodDither)
        on = KxVOffscreen::GetDitherValue255(a, x, y) && KxVOffscreen::GetDitherValue255(ink, x, y);
      else
        on = a >= kOpaqueEnough && !white && dark;
      image->Set1BitColor(uint8_t(on));
      break;
    }
  }
}

void PKPSDFile::TransferImage(PKLayer* layer, KxVOffscreen* work, double pictureWidthInch, double pictureHeightInch,
                              const tagPSDIMPORTLAYERINFO& record) {
  auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer);
  KxVOffscreen* image = bitmap ? bitmap->GetImage() : nullptr;
  if (!image || !work) kxThrowError(KXERR_INVALID_PARAMETER);
  const double resolution = image->GetResolution();
  const int sw = work->GetWidth(), sh = work->GetHeight();
  const int dw = int(std::lround(pictureWidthInch * resolution)), dh = int(std::lround(pictureHeightInch * resolution));
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const int iw = image->GetWidth(), ih = image->GetHeight();
  const int white = s_whiteTransparent;
  work->Optimize();
  KxVOffscreenAutoLock from(work, 0);
  KxVOffscreenAutoLock to(image, 1);

  auto convert = [&](int x, int y, uint32_t c) { ConvertPixel(image, x, y, record, A(c), R(c), G(c), B(c), white); };

  // One step per source block (same size) or per destination row.
  const KxString text = LoadPsdString(kTransferText);
  KxProgressBar progress;
  if (sw == dw && sh == dh) {
    int blocks = 0;
    ForEachBlock(work, [&](int, int, int, int) { ++blocks; });
    progress.Create(blocks, text.GetStr());
    ForEachBlock(work, [&](int x0, int y0, int x1, int y1) {
      for (int y = y0; y < std::min(y1, ih); ++y)
        for (int x = x0; x < std::min(x1, iw); ++x) convert(x, y, SourceColor(work, x, y));
      progress.Step();
      PollAbort();
    });
    return;
  }
  const int rows = std::min(dh, ih);
  progress.Create(std::max(rows, 0), text.GetStr());
  if (sw >= dw || sh >= dh) {
    // Reducing (in at least one direction): the mean over each pixel's box.
    for (int y = 0; y < rows; ++y) {
      const int sy = qzMulDiv(y, sh, dh);
      int sy1 = sy;
      if (sh > dh && qzMulDiv(y + 1, sh, dh) <= sh) sy1 = std::max(sy, qzMulDiv(y + 1, sh, dh) - 1);
      for (int x = 0; x < std::min(dw, iw); ++x) {
        const int sx = qzMulDiv(x, sw, dw);
        int sx1 = sx;
        if (sw > dw && qzMulDiv(x + 1, sw, dw) <= sw) sx1 = std::max(sx, qzMulDiv(x + 1, sw, dw) - 1);
        int64_t sa = 0, sr = 0, sg = 0, sb = 0, n = 0;
        for (int v = sy; v <= sy1 && v < sh; ++v)
          for (int u = sx; u <= sx1 && u < sw; ++u) {
            const uint32_t c = SourceColor(work, u, v);
            sa += A(c), sr += R(c), sg += G(c), sb += B(c), ++n;
          }
        if (n) convert(x, y, Word(int(sa / n), int(sr / n), int(sg / n), int(sb / n)));
      }
      progress.Step();
      PollAbort();
    }
  } else {
    // Enlarging: only destination pixels whose source block exists.
    for (int y = 0; y < rows; ++y) {
      const int sy = qzMulDiv(y, sh, dh);
      for (int x = 0; x < std::min(dw, iw); ++x) {
        const int sx = qzMulDiv(x, sw, dw);
        if (!work->GetBlockExist(sx, sy)) continue;
        convert(x, y, SourceColor(work, sx, sy));
      }
      progress.Step();
      PollAbort();
    }
  }
}

void PKPSDFile::CompositeLayerImage(KxVOffscreen* merged, int x, int y, KxVOffscreen* work, int whiteTransparent) {
  const int mw = merged->GetWidth(), mh = merged->GetHeight();
  const int depth = merged->GetBitCount();
  // Arithmetic shift: a negative product rounds towards minus infinity.
  auto blend = [](int d, int s, int a) { return d + ((a * (s - d)) >> 8); };
  ForEachBlock(work, [&](int x0, int y0, int x1, int y1) {
    for (int sy = y0; sy < y1; ++sy) {
      const int dy = y + sy;
      if (dy < 0 || dy >= mh) continue;
      for (int sx = x0; sx < x1; ++sx) {
        const int dx = x + sx;
        if (dx < 0 || dx >= mw) continue;
        const uint32_t s = SourceColor(work, sx, sy);
        merged->MoveCursor(dx, dy);
        if (depth == 1) {
          if (A(s))
            merged->Set1BitColor(1);
          else if (!whiteTransparent)
            merged->Set1BitColor(0);
          continue;
        }
        const int a = A(s);
        if (a == 0) continue;
        if (depth == 8) {
          if (a == 255) {
            if (!(whiteTransparent && R(s) == 255)) merged->Set24BitColor(Word(255, R(s), R(s), R(s)));
          } else {
            const int d = R(merged->Get24BitColor());
            const int v = blend(d, R(s), a);
            merged->Set24BitColor(Word(255, v, v, v));
          }
        } else {
          if (a == 255) {
            if (!(whiteTransparent && (s & 0x00FFFFFFu) == 0x00FFFFFFu)) merged->Set32BitColor(s);
          } else {
            const uint32_t d = merged->Get32BitColor();
            merged->Set32BitColor(Word(255, blend(R(d), R(s), a), blend(G(d), G(s), a), blend(B(d), B(s), a)));
          }
        }
      }
    }
    PollAbort();
  });
}

}  // namespace PKTOOL
