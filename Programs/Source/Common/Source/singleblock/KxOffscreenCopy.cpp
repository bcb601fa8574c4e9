// Copies between single-block images, masks by colour, raw byte copies,
// inversion and the content extent.
#include <algorithm>
#include <cstring>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxOffscreenLock.h"

namespace {

// Clips an area of width x height at the given origins to every image; false
// when nothing remains. origins and images have count entries.
bool clipArea(KxOffscreen* const* images, POINT* origins, int count, int& width, int& height) {
  // Holds one entry per image, so count must not exceed 3; the callers here pass 2 or 3.
  RECT bounds[3];
  for (int i = 0; i < count; ++i) images[i]->GetRect(bounds[i]);
  return KxOffscreen::CalcSafetyArea(bounds, origins, count, width, height) != 0;
}

// Raw copies address whole units: bytes for 1-bit images (8 pixels), pixels
// otherwise. Clips the unit area to both images; false when nothing remains.
struct RawArea {
  // dstX, srcX and units count units, not pixels, so at depth 1 they are byte positions; dstY,
  // srcY and rows count pixel rows. Use the fields only after clipRaw has returned true.
  int dstX, dstY, srcX, srcY, units, rows, unitBytes;
};
// Bytes are moved without conversion, so both images must have the same depth. At depth 1 the bit
// offset inside a byte is dropped, not shifted: x = 13 with width 10 becomes byte 1 and 2 units,
// which is pixels 8 to 23.
bool clipRaw(KxOffscreen* dst, KxOffscreen* src, int dstX, int dstY, int width, int height, int srcX, int srcY,
             RawArea& a) {
  const int depth = dst->GetBitCount();
  if (depth != src->GetBitCount() || width <= 0 || height <= 0) return false;
  RECT bounds[2];
  POINT origins[2];
  if (depth == 1) {
    bounds[0] = RECT{0, 0, (dst->GetWidth() + 7) / 8, dst->GetHeight()};
    bounds[1] = RECT{0, 0, (src->GetWidth() + 7) / 8, src->GetHeight()};
    origins[0] = POINT{dstX >> 3, dstY};
    origins[1] = POINT{srcX >> 3, srcY};
    a.units = (width + 7) / 8;
    a.unitBytes = 1;
  } else {
    dst->GetRect(bounds[0]);
    src->GetRect(bounds[1]);
    origins[0] = POINT{dstX, dstY};
    origins[1] = POINT{srcX, srcY};
    a.units = width;
    a.unitBytes = dst->GetPixelSize();
  }
  a.rows = height;
  // Clipping may move the origins as well as shrink units and rows, so the fields below are taken
  // from origins and not from the arguments.
  if (!KxOffscreen::CalcSafetyArea(bounds, origins, 2, a.units, a.rows)) return false;
  a.dstX = origins[0].x;
  a.dstY = origins[0].y;
  a.srcX = origins[1].x;
  a.srcY = origins[1].y;
  return true;
}

// unitX is a byte index at depth 1 and a pixel index otherwise. The factors are widened before
// multiplying so that the offset into a large image does not overflow int.
uint8_t* unitAddress(KxOffscreen* image, int unitX, int y, int unitBytes) {
  return image->GetBaseAddress() + static_cast<intptr_t>(y) * image->GetRowBytes() +
         static_cast<intptr_t>(unitX) * unitBytes;
}

}  // namespace

// Mode 1 merges the source into what is already there; any other mode replaces it. Depths may
// differ, because the cursors convert each pixel to the target's depth. Matching 1-bit positions
// and 8-bit pairs skip the conversion and move bytes.
void KxOffscreen::Copy(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY, int mode) {
  if (!src || !IsReady() || !src->IsReady()) return;
  KxOffscreen* images[2] = {this, src};
  POINT origins[2] = {{dstX, dstY}, {srcX, srcY}};
  if (!clipArea(images, origins, 2, width, height)) return;
  const int dstDepth = GetBitCount(), srcDepth = src->GetBitCount();
  KxOffscreenCursor d(this, origins[0].x, origins[0].y), s(src, origins[1].x, origins[1].y);
  for (int j = 0; j < height; ++j) {
    // d and s stay at the start of the row while these copies run along it, so one NextCursorY on
    // each is enough to reach the next row.
    KxOffscreenCursor dc(d), sc(s);
    if (mode == 1) {
      // The merge keeps the smaller stored number. In the ink depths that is the lighter value, so
      // 8-bit 200 with 50 gives 50; in the colour depths it is the darker one per channel.
      for (int i = 0; i < width; ++i, dc.NextCursorX(), sc.NextCursorX()) {
        switch (dstDepth) {
          case 1:
            // Clearing where the source is 0 is a bitwise AND: ink survives where both images have
            // it.
            if (sc.Get1BitPixel() == 0) dc.Set1BitPixel(0);
            break;
          case 8:
            *dc.GetCurAddress() = std::min(*dc.GetCurAddress(), sc.Get8BitPixel());
            break;
          case 24: {
            const uint32_t a = dc.Get24BitPixel(), b = sc.Get24BitPixel();
            uint32_t out = 0;
            // Each channel is compared by itself and put back in its own byte: 0x102030 with
            // 0x300510 gives 0x100510. Comparing whole words would let the top channel decide for
            // the others.
            for (int sh = 0; sh < 24; sh += 8) out |= std::min((a >> sh) & 0xFF, (b >> sh) & 0xFF) << sh;
            dc.Set24BitPixel(out);
            break;
          }
          default: {
            const uint32_t a = dc.Get32BitPixel(), b = sc.Get32BitPixel();
            uint32_t out = 0;
            for (int sh = 0; sh < 32; sh += 8) out |= std::min((a >> sh) & 0xFF, (b >> sh) & 0xFF) << sh;
            dc.Set32BitPixel(out);
            break;
          }
        }
      }
    } else if (dstDepth == 1 && srcDepth == 1 && dc.GetCurBit() == sc.GetCurBit()) {
      // Same bit position: leading bits, whole bytes, trailing bits.
      int i = 0;
      // Runs until both cursors stand at bit 0, which they reach together. From bit 3 with width
      // 20 this takes 5 pixels, then one whole byte, then 7 trailing pixels.
      for (; i < width && dc.GetCurBit() != 0; ++i, dc.NextCursorX(), sc.NextCursorX())
        dc.Set1BitPixel(sc.Get1BitPixel());
      const int bytes = (width - i) / 8;
      if (bytes > 0) {
        std::memmove(dc.GetCurAddress(), sc.GetCurAddress(), size_t(bytes));
        // The move leaves the cursors where they were, so they and i must advance by the same
        // pixel count for the tail loop to start in the right place.
        dc.OffsetCursorX(bytes * 8);
        sc.OffsetCursorX(bytes * 8);
        i += bytes * 8;
      }
      for (; i < width; ++i, dc.NextCursorX(), sc.NextCursorX()) dc.Set1BitPixel(sc.Get1BitPixel());
    } else if (dstDepth == 8 && srcDepth == 8) {
      // One byte is one pixel here, so width serves as the byte count.
      std::memmove(dc.GetCurAddress(), sc.GetCurAddress(), size_t(width));
    } else {
      for (int i = 0; i < width; ++i, dc.NextCursorX(), sc.NextCursorX()) {
        switch (dstDepth) {
          case 1:
            dc.Set1BitPixel(sc.Get1BitPixel());
            break;
          case 8:
            dc.Set8BitPixel(sc.Get8BitPixel());
            break;
          case 24:
            dc.Set24BitPixel(sc.Get24BitPixel());
            break;
          default:
            dc.Set32BitPixel(sc.Get32BitPixel());
            break;
        }
      }
    }
    d.NextCursorY();
    s.NextCursorY();
  }
}

// Copies the source pixels whose mask bit is 1 and leaves the others in the target alone. All
// three images are clipped together, so a small mask also limits the area. A mask of any depth but
// 1 makes the call do nothing.
void KxOffscreen::CopyMask(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                           KxOffscreen* mask, int maskX, int maskY) {
  if (!src || !mask || !IsReady() || !src->IsReady() || !mask->IsReady() || mask->GetBitCount() != 1) return;
  KxOffscreen* images[3] = {this, src, mask};
  POINT origins[3] = {{dstX, dstY}, {srcX, srcY}, {maskX, maskY}};
  if (!clipArea(images, origins, 3, width, height)) return;
  const int depth = GetBitCount();
  KxOffscreenCursor d(this, origins[0].x, origins[0].y), s(src, origins[1].x, origins[1].y),
      m(mask, origins[2].x, origins[2].y);
  for (int j = 0; j < height; ++j) {
    KxOffscreenCursor dc(d), sc(s), mc(m);
    for (int i = 0; i < width; ++i, dc.NextCursorX(), sc.NextCursorX(), mc.NextCursorX()) {
      if (!mc.Get1BitPixel()) continue;
      // Colour targets share the 24-bit path, so a 32-bit target gets alpha 255 whatever alpha the
      // source holds.
      if (depth == 1)
        dc.Set1BitPixel(sc.Get1BitPixel());
      else if (depth == 8)
        dc.Set8BitPixel(sc.Get8BitPixel());
      else
        dc.Set24BitPixel(sc.Get24BitPixel());
    }
    d.NextCursorY();
    s.NextCursorY();
    m.NextCursorY();
  }
}

namespace {

// Writes the source pixels whose reading equals color (wanted = true) or
// differs from it (wanted = false); compared and written in the source's depth.
void copyByColor(KxOffscreen* dst, int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                 uint32_t color, bool wanted) {
  if (!src || !dst->IsReady() || !src->IsReady()) return;
  KxOffscreen* images[2] = {dst, src};
  POINT origins[2] = {{dstX, dstY}, {srcX, srcY}};
  if (!clipArea(images, origins, 2, width, height)) return;
  // The source's depth selects the form of color: 0 or 1 at depth 1, ink density at depth 8, a
  // colour word above that. The setters then convert to the target's depth.
  const int depth = src->GetBitCount();
  KxOffscreenCursor d(dst, origins[0].x, origins[0].y), s(src, origins[1].x, origins[1].y);
  for (int j = 0; j < height; ++j) {
    KxOffscreenCursor dc(d), sc(s);
    for (int i = 0; i < width; ++i, dc.NextCursorX(), sc.NextCursorX()) {
      switch (depth) {
        case 1: {
          const uint8_t v = sc.Get1BitPixel();
          if ((v == (color & 0xFF)) == wanted) dc.Set1BitPixel(v);
          break;
        }
        case 8: {
          const uint8_t v = sc.Get8BitPixel();
          if ((v == (color & 0xFF)) == wanted) dc.Set8BitPixel(v);
          break;
        }
        case 24: {
          const uint32_t v = sc.Get24BitPixel();
          // v has a zero top byte and the whole word is compared, so a color with alpha bits set
          // equals no pixel: nothing is copied when wanted is true, everything when it is false.
          if ((v == color) == wanted) dc.Set24BitPixel(v);
          break;
        }
        default: {
          const uint32_t v = sc.Get32BitPixel();
          if ((v == color) == wanted) dc.Set32BitPixel(v);
          break;
        }
      }
    }
    d.NextCursorY();
    s.NextCursorY();
  }
}

}  // namespace

void KxOffscreen::CopyMaskColor(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                                uint32_t color) {
  copyByColor(this, dstX, dstY, width, height, src, srcX, srcY, color, true);
}

// color acts as the see-through colour: where the source has it, the target shows through
// unchanged.
void KxOffscreen::CopyMaskColorEx(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX,
                                  int srcY, uint32_t color) {
  copyByColor(this, dstX, dstY, width, height, src, srcX, srcY, color, false);
}

// The direction flags serve overlapping moves inside one image. Moving down needs forwardY = 0, so
// that the lower rows are read before they are overwritten: 3 rows go in the order 2, 1, 0.
void KxOffscreen::CopyEx(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                         int forwardX, int forwardY) {
  if (!src || !IsReady() || !src->IsReady()) return;
  RawArea a;
  if (!clipRaw(this, src, dstX, dstY, width, height, srcX, srcY, a)) return;
  const size_t rowPart = size_t(a.units) * a.unitBytes;
  for (int k = 0; k < a.rows; ++k) {
    const int j = forwardY ? k : a.rows - 1 - k;
    uint8_t* d = unitAddress(this, a.dstX, a.dstY + j, a.unitBytes);
    const uint8_t* s = unitAddress(src, a.srcX, a.srcY + j, a.unitBytes);
    if (forwardX) {
      std::memmove(d, s, rowPart);
    } else {
      // Going from the last unit to the first suits a shift to the right. In an overlapping shift
      // to the left it would overwrite units still to be read, which the single memmove above does
      // not do.
      for (int u = a.units - 1; u >= 0; --u)
        std::memmove(d + size_t(u) * a.unitBytes, s + size_t(u) * a.unitBytes, size_t(a.unitBytes));
    }
  }
}

// Copies an area to the same position in another image. One offset serves both images, which is
// why depth and row bytes must be equal. At depths 1 and 8 the widening also copies neighbours of
// the area, so the caller must accept those pixels changing.
void KxOffscreen::CopyScamp(int x, int y, int width, int height, KxOffscreen* src) {
  if (!src || !IsReady() || !src->IsReady()) return;
  const int depth = GetBitCount();
  if (depth != src->GetBitCount() || GetRowBytes() != src->GetRowBytes()) return;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min({x + width, GetWidth(), src->GetWidth()});
  const int bottom = std::min({y + height, GetHeight(), src->GetHeight()});
  if (left >= right || top >= bottom) return;
  // Widened to whole words so each row is one aligned move; never past the row.
  size_t start = 0, bytes = 0;
  switch (depth) {
    case 1: {
      // Rounds out to 32 pixels, which is 4 bytes: pixels 40 to 49 become 32 to 63, so start is 4
      // and bytes is 4.
      const int l = left & ~31, r = (right + 31) & ~31;
      start = size_t(l) / 8;
      bytes = size_t(r - l) / 8;
      break;
    }
    case 8: {
      const int l = left & ~3, r = (right + 3) & ~3;
      start = size_t(l);
      bytes = size_t(r - l);
      break;
    }
    default:
      start = size_t(left) * GetPixelSize();
      bytes = size_t(right - left) * GetPixelSize();
      break;
  }
  // Rounding up may pass the end of the row, and on the last row that would leave the image. start
  // lies inside the row because left is below the width, so the subtraction cannot wrap.
  bytes = std::min(bytes, size_t(GetRowBytes()) - start);
  for (int j = top; j < bottom; ++j) {
    const size_t offset = size_t(j) * GetRowBytes() + start;
    std::memmove(GetBaseAddress() + offset, src->GetBaseAddress() + offset, bytes);
  }
}

// Gives the same result as CopyEx with both directions forward, including the whole-byte positions
// at depth 1. Rows go from top to bottom.
void KxOffscreen::CopyAlign8Bit(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY) {
  if (!src || !IsReady() || !src->IsReady()) return;
  RawArea a;
  if (!clipRaw(this, src, dstX, dstY, width, height, srcX, srcY, a)) return;
  const size_t rowPart = size_t(a.units) * a.unitBytes;
  for (int j = 0; j < a.rows; ++j)
    std::memmove(unitAddress(this, a.dstX, a.dstY + j, a.unitBytes),
                 unitAddress(src, a.srcX, a.srcY + j, a.unitBytes), rowPart);
}

// Swaps black and white in the ink depths and leaves colour images alone. A second call restores
// the image.
void KxOffscreen::Reverse() {
  if (!IsReady()) return;
  const int depth = GetBitCount();
  if (depth != 1 && depth != 8) return;
  // Depth 1: the used bytes of a row, the partly used last byte whole.
  const size_t bytes = depth == 1 ? size_t(GetWidth() + 7) / 8 : size_t(GetWidth());
  for (int y = 0; y < GetHeight(); ++y) {
    uint8_t* row = GetBaseAddress() + size_t(y) * GetRowBytes();
    if (depth == 1)
      for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    else
      for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(255 - row[i]);
  }
}

// Finds the smallest box around everything that is not white. Returns 0 and leaves extent
// untouched when the image is empty or wholly white.
int KxOffscreen::GetExtentRect(RECT& extent) {
  if (!IsValid()) return 0;
  KxStLockOff lock(this);
  int minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
  KxOffscreenCursor row(this, 0, 0);
  for (int y = 0; y < GetHeight(); ++y, row.NextCursorY()) {
    KxOffscreenCursor c(row);
    for (int x = 0; x < GetWidth(); ++x, c.NextCursorX()) {
      // Reading as 24-bit gives one test for every depth and ignores alpha. Even the faintest ink
      // counts: 8-bit density 1 reads as 0xFEFEFE.
      if (c.Get24BitPixel() == 0xFFFFFF) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  // maxX keeps its negative start value when no pixel was found.
  if (maxX < 0) return 0;
  // Right and bottom are exclusive: a single pixel at (4, 7) gives {4, 7, 5, 8}.
  extent = RECT{minX, minY, maxX + 1, maxY + 1};
  return 1;
}
