// Showing a raster layer merged with the work layer's stroke while a tool draws.
#include "PKBitmapLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKBlendUnder32.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr int kEraserToolKind = 18;

// Moves the cursor to (x, y) and answers the address of that pixel in the cursor's block;
// null when the block has no memory (a read lock does not create blocks).
uint8_t* PixelAt(KxVOffscreen* image, int x, int y) {
  // The cursor has to move first, because GetCurrentBlock answers for the block under it.
  image->MoveCursor(x, y);
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  // The column is counted in bits and cut to whole bytes: at 2 bits, column 12 of the block is
  // byte 3. At 1 or 2 bits the address is that of the byte holding the pixel, so callers pass an x
  // on a byte boundary.
  return base + ptrdiff_t(y - block.top) * image->GetBlockRowBytes() +
         ((ptrdiff_t(x - block.left) * image->GetBitCount()) >> 3);
}

// Floor of a / b for b > 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Built on FloorDiv so that negative values also round upward, for example 5 / 2 to 3 and -5 / 2
// to -2.
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

// One row of a block piece where both blocks exist. t this layer, w the work layer, o the
// merged image; count pixels (1 and 2 bits: whole bytes from the rounded-down left edge).
void MergeRow(int depth, bool erase, const uint8_t* t, const uint8_t* w, uint8_t* o, int count) {
  switch (depth) {
    case 1:
      for (int i = 0, n = (count + 7) / 8; i < n; ++i) o[i] = erase ? uint8_t(~w[i] & t[i]) : uint8_t(w[i] | t[i]);
      break;
    case 2:
      for (int i = 0, n = (count + 3) / 4; i < n; ++i) {
        // A byte holds four pixels. The cases where the stroke byte is all clear or all set, or
        // this layer's byte is empty, are settled without building a mask.
        if (w[i] == 0) {
          o[i] = t[i];
        } else if (w[i] == 0xFF) {
          o[i] = erase ? 0 : 0xFF;
        } else if (t[i] == 0) {
          o[i] = erase ? 0 : w[i];
        } else {
          // Keep mask: 11 in each pixel whose work pixel is transparent (high bit clear).
          const uint8_t high = w[i] & 0xAA;
          // For a work byte 11 00 00 10, high is 10 00 00 10 and keep becomes 00 11 11 00. The two
          // middle pixels stay from this layer and the outer two are replaced or cleared.
          const uint8_t keep = uint8_t(~(high | (high >> 1)));
          o[i] = erase ? uint8_t(t[i] & keep) : uint8_t((t[i] & keep) | w[i]);
        }
      }
      break;
    case 8:
      for (int i = 0; i < count; ++i) {
        if (erase) {
          // Erasing limits the value to what the stroke leaves over: 200 under a stroke of 100
          // becomes 155, while under a stroke of 30 it stays 200.
          o[i] = w[i] == 0 ? t[i] : std::min<uint8_t>(t[i], uint8_t(255 - w[i]));
        } else {
          const uint8_t v = std::max(t[i], w[i]);
          if (v) o[i] = v;
        }
      }
      break;
    case 16:
      for (int i = 0; i < count; ++i) {
        // BlendUnder16 works in place, so it gets a copy and this layer's own row stays unchanged.
        uint8_t px[2] = {t[2 * i], t[2 * i + 1]};
        BlendUnder16(px, w + 2 * i);
        o[2 * i] = px[0];
        o[2 * i + 1] = px[1];
      }
      break;
    case 32:
      for (int i = 0; i < count; ++i) {
        uint32_t tv, wv;
        // Copying through memcpy reads the pixel words without any demand on the alignment of the
        // byte pointers.
        std::memcpy(&tv, t + 4 * i, 4);
        std::memcpy(&wv, w + 4 * i, 4);
        const uint32_t out = BlendUnder32(tv, wv);
        std::memcpy(o + 4 * i, &out, 4);
      }
      break;
    default:
      break;
  }
}

// Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits and take 2 bytes.
int RowBytes(int depth, int count) { return (count * depth + 7) / 8; }

// Raw pixel access through the cursor for the per-pixel merge; 16- and 32-bit pixels are
// colour words and count as empty when their alpha is 0.
uint32_t ReadPixel(KxVOffscreen* image, int depth) {
  switch (depth) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    case 8: return image->Get8BitColor();
    default: return image->Get32BitColor();
  }
}

bool IsEmpty(uint32_t value, int depth) { return depth >= 16 ? (value >> 24) == 0 : value == 0; }

void WritePixel(KxVOffscreen* image, int depth, uint32_t value) {
  switch (depth) {
    case 1: image->Set1BitColor(uint8_t(value)); break;
    case 2: image->Set2BitColor(uint8_t(value)); break;
    case 8: image->Set8BitColor(uint8_t(value)); break;
    default: image->Set32BitColor(value); break;
  }
}

}  // namespace

// Merges the part in view into a temporary image, puts that in place of m_image, draws through the
// usual DrawIntoOverMask and then puts the real image back. If the merge or that drawing throws,
// both layers are drawn separately instead.
void PKBitmapLayer::DrawWithWorkLayer(PKLayer* work, KxVOffscreen* destination, KxVOffscreen* mask,
                                      PKPageViewBase* view, const PKDrawRequest& request) {
  KxVOffscreen* stroke = work ? work->GetImage() : nullptr;
  RECT extent{};
  // Without a stroke there is nothing to merge, so this layer is drawn alone and no temporary
  // image is made.
  if (!stroke || !stroke->GetExtentBlock(extent)) {
    DrawIntoOverMask(destination, mask, view, request);
    return;
  }
  if (!m_image) {
    work->DrawIntoOverMask(destination, mask, view, request);
    return;
  }
  if (!destination) return;
  const PKAppHost* app = pkGetAppHost();
  const bool erase = app->GetCurrentArgb() == 0 || app->GetActiveToolKind() == kEraserToolKind;

  // Keeps the real image at hand, since m_image points to the merged one for a while and every way
  // out after that must restore it.
  KxVOffscreen* own = m_image;
  KxVOffscreen* merged = nullptr;
  try {
    const int step = GetResolutionStep(destination->GetResolution());
    const double r = m_resolution;
    const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
    // Written as a negated comparison so that NaN is refused too. The throw lands in the handler
    // at the end, which falls back to separate drawing.
    if (!(r > 0) || !(high > 0)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    // This layer's page position relative to the request's origin, in layer pixels. Position 300,
    // origin 60, r 150 and high 600 give 240 * 150 / 600 = 60.
    const int ox = int(std::trunc((double(m_position.x) - request.originX) * r / high));
    const int oy = int(std::trunc((double(m_position.y) - request.originY) * r / high));
    KxRect area;
    if (step == 0) {
      area = KxRect(request.left - ox, request.top - oy, request.right - ox, request.bottom - oy);
    } else if (step >= 1 && step <= 3) {
      const int n = 1 << step, mx = ox * n, my = oy * n;
      // Here one layer pixel covers n destination pixels. Rounding outward keeps partly visible
      // pixels: with n 4 and ox 0, the request 5 to 9 becomes 1 to 3.
      area = KxRect(FloorDiv(request.left - mx, n), FloorDiv(request.top - my, n), CeilDiv(request.right - mx, n),
                    CeilDiv(request.bottom - my, n));
    } else if (step <= -1 && step >= -5) {
      const int k = 1 << -step, qx = FloorDiv(ox, k), qy = FloorDiv(oy, k);
      // Here k layer pixels fall on one destination pixel, and qx has lost its fraction. The
      // margin of k on each side makes up for that: with ox 10, k 4 and left 10, the exact start
      // is 30 and the area starts at 28.
      area = KxRect((request.left - qx) * k - k, (request.top - qy) * k - k, (request.right - qx) * k + k,
                    (request.bottom - qy) * k + k);
    } else {
      DrawInto(destination, view, request);
      work->DrawInto(destination, view, request);
      return;
    }

    KxVirtualMemory* pool = kxGetVirtualMemory();
    if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
    const int depth = own->GetBitCount();
    merged = KxVOffscreen::CreateOffscreen(depth);
    if (!merged) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    // Same depth, size and resolution as the real image, so it can stand in for it when drawing
    // and pixel rows can be copied byte for byte.
    merged->Create(pool, own->GetWidth(), own->GetHeight(), own->GetResolution());

    KxTArray<RECT> pieces;
    own->GetBlockArea(area, pieces, 1);
    {
      // The locks live in a scope of their own so that they are released before the merged image
      // is drawn and deleted.
      KxVOffscreenAutoLock ownLock(own, 0);
      KxVOffscreenAutoLock strokeLock(stroke, 0);
      KxVOffscreenAutoLock mergedLock(merged, 1);
      const KxPoint here = GetPositionInLayerPixels(), there = work->GetPositionInLayerPixels();
      // Only with equal positions and depths does one pair of coordinates name the same pixel in
      // both images, which the row-wise merge needs.
      const bool aligned = work->GetPosition() == m_position && stroke->GetBitCount() == depth;
      for (int i = 0; i < pieces.GetSize(); ++i) {
        const RECT& pc = pieces[i];
        if (pc.left >= pc.right || pc.top >= pc.bottom) continue;
        const bool ownBlock = own->GetBlockExist(pc.left, pc.top) != 0;
        if (aligned) {
          // Same grid: whole block rows at a time.
          const bool strokeBlock = pc.left < stroke->GetWidth() && pc.top < stroke->GetHeight() &&
                                   stroke->GetBlockExist(pc.left, pc.top);
          // Nothing to show here: there is no content of this layer, and the stroke is either
          // absent or only erases.
          if (!ownBlock && (!strokeBlock || erase)) continue;
          // Moves the left edge back to a byte boundary, for example 13 to 8 at 1 bit and 13 to 12
          // at 2 bits. The count starts from there, so the extra pixels are merged as well.
          const int left = depth == 1 ? pc.left & ~7 : depth == 2 ? pc.left & ~3 : pc.left;
          const int count = pc.right - left;
          uint8_t* o = PixelAt(merged, left, pc.top);
          const uint8_t* t = ownBlock ? PixelAt(own, left, pc.top) : nullptr;
          const uint8_t* w = strokeBlock ? PixelAt(stroke, left, pc.top) : nullptr;
          if (!o) continue;
          const int ob = merged->GetBlockRowBytes(), tb = own->GetBlockRowBytes(), wb = stroke->GetBlockRowBytes();
          for (int y = 0; y < pc.bottom - pc.top; ++y) {
            uint8_t* orow = o + ptrdiff_t(y) * ob;
            if (t && w) MergeRow(depth, erase, t + ptrdiff_t(y) * tb, w + ptrdiff_t(y) * wb, orow, count);
            else if (t) std::memcpy(orow, t + ptrdiff_t(y) * tb, size_t(RowBytes(depth, count)));
            else if (w) std::memcpy(orow, w + ptrdiff_t(y) * wb, size_t(RowBytes(depth, count)));
          }
          continue;
        }
        // Different positions or depths: pixel by pixel, the work layer read where this
        // layer's pixel lies on the page.
        const int dx = here.x - there.x, dy = here.y - there.y;
        uint32_t clear = 0;
        merged->GetClearColor(&clear);
        const uint32_t transparent = depth >= 16 ? clear : 0;
        for (int y = pc.top; y < pc.bottom; ++y) {
          for (int x = pc.left; x < pc.right; ++x) {
            const int wx = x + dx, wy = y + dy;
            uint32_t wv = 0;
            // Page places outside the stroke image keep the value 0, so this layer shows there
            // unchanged.
            if (wx >= 0 && wy >= 0 && wx < stroke->GetWidth() && wy < stroke->GetHeight()) {
              stroke->MoveCursor(wx, wy);
              wv = ReadPixel(stroke, depth);
            }
            uint32_t tv = 0;
            if (ownBlock) {
              own->MoveCursor(x, y);
              tv = ReadPixel(own, depth);
            }
            bool write = false;
            uint32_t out = 0;
            if (ownBlock && depth == 8) {
              if (erase) out = wv == 0 ? tv : std::min<uint32_t>(tv, 255 - wv);
              else out = std::max(tv, wv);
              write = out != 0;
            } else if (!IsEmpty(wv, depth)) {
              out = erase ? transparent : wv;
              // Erasing where this layer has no block would change nothing, so the pixel is not
              // written.
              write = !erase || ownBlock;
            } else if (ownBlock && !IsEmpty(tv, depth)) {
              out = tv;
              write = true;
            }
            // Pixels without a result are left alone, so the merged image is not given blocks just
            // to hold empty pixels.
            if (!write) continue;
            merged->MoveCursor(x, y);
            WritePixel(merged, depth, out);
          }
        }
      }
    }

    SetImage(merged);
    try {
      DrawIntoOverMask(destination, mask, view, request);
    } catch (...) {
      // The real image goes back before the error travels on, so m_image does not stay on the
      // temporary one.
      SetImage(own);
      throw;
    }
    // Restoring must come before the delete below, or m_image would point to a deleted image.
    SetImage(own);
    KxVOffscreen::DeleteOffscreen(merged);
    return;
  } catch (...) {
    // Errors from before the swap also arrive here; setting the real image again then leaves
    // m_image as it was.
    SetImage(own);
    if (merged) KxVOffscreen::DeleteOffscreen(merged);
  }
  // The merge failed: show both layers, one after the other.
  DrawInto(destination, view, request);
  work->DrawInto(destination, view, request);
}

}  // namespace PKTOOL
