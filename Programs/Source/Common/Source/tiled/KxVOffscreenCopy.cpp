// Copies between tiled images: clipped rectangle copies with depth conversion
// and blending, the block-aware copies of the packed depths, whole-image
// copies and the nearest-neighbour scaled copy.
//
// `this` is always the destination. Every copy is clipped to both images (the
// scaled copy to the destination, reading defaults outside the source), takes
// its own locks (restoring enclosing locks' cursors) and releases them also
// when an exception passes. An image copied onto itself is first copied, block
// by block, into a temporary image: one image has one cursor, which cannot be
// both source and destination, and a destination row could overwrite source
// pixels not read yet.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "KxPixelBlend.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreen16Bit.h"
#include "KxVOffscreen1Bit.h"
#include "KxVOffscreen24Bit.h"
#include "KxVOffscreen2Bit.h"
#include "KxVOffscreen32Bit.h"
#include "KxVOffscreen8Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "kxBitSpan.h"
#include "kxKernelPath.h"
#include "kxReleaseBlock.h"
#include "kxRowMemory.h"

namespace {

constexpr int kBlock = 256;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }

// R: the source rectangle whose pixels land inside both images; source pixel
// (x, y) of R goes to destination pixel (x + ox, y + oy). False when empty.
// Computed in 64 bits so that no position or size can overflow.
bool ClipCopy(const KxVOffscreen& dst, int dx, int dy, int w, int h, const KxVOffscreen& src,
              int sx, int sy, RECT& r, int& ox, int& oy) {
  const int64_t offX = int64_t{dx} - sx;
  const int64_t offY = int64_t{dy} - sy;
  // Source range, cut to the source image and to the destination image
  // moved back into source coordinates.
  const int64_t left = Max64(Max64(sx, 0), Max64(dx, 0) - offX);
  const int64_t top = Max64(Max64(sy, 0), Max64(dy, 0) - offY);
  const int64_t right = Min64(Min64(int64_t{sx} + w, src.GetWidth()),
                              Min64(int64_t{dx} + w, dst.GetWidth()) - offX);
  const int64_t bottom = Min64(Min64(int64_t{sy} + h, src.GetHeight()),
                               Min64(int64_t{dy} + h, dst.GetHeight()) - offY);
  if (left >= right || top >= bottom) return false;
  r.left = static_cast<LONG>(left);
  r.top = static_cast<LONG>(top);
  r.right = static_cast<LONG>(right);
  r.bottom = static_cast<LONG>(bottom);
  ox = static_cast<int>(offX);
  oy = static_cast<int>(offY);
  return true;
}

// Copies the memory of every block of `from` that the area touches into the
// same block of `to` (same depth and size); blocks absent in `from` stay
// absent in `to`, which must not have them yet.
void CopyWholeBlocks(KxVOffscreen& to, KxVOffscreen& from, const RECT& area) {
  KxTArray<RECT, 0> pieces;
  const int count = from.GetBlockArea(KxRect(area), pieces, 1);
  const size_t bytes = static_cast<size_t>(from.GetBlockRowBytes()) * kBlock;
  KxVOffscreenAutoLock toLock(&to, 1);
  KxVOffscreenAutoLock fromLock(&from, 0);
  for (int i = 0; i < count; ++i) {
    if (!from.GetBlockExist(pieces[i].left, pieces[i].top)) continue;
    from.MoveCursor(pieces[i].left, pieces[i].top);
    const uint8_t* source = from.GetBaseAddress();
    if (!source) continue;
    to.MoveCursor(pieces[i].left, pieces[i].top);
    std::memcpy(to.GetBaseAddress(), source, bytes);
  }
}

// For a copy of an image onto itself: a temporary image holding the blocks
// of the source area (rounded out to whole blocks); otherwise null.
ImagePtr SnapshotIfSelf(KxVOffscreen* self, KxVOffscreen* src, const RECT& area) {
  if (src != self) return nullptr;
  // In the image's own pool, so that it pages like the image.
  ImagePtr copy(KxVOffscreen::CreateOffscreen(self->GetBitCount()));
  copy->Create(self->GetVirtualMemory(), self->GetWidth(), self->GetHeight(), self->GetResolution());
  RECT blocks = {area.left & ~(kBlock - 1), area.top & ~(kBlock - 1), area.right, area.bottom};
  CopyWholeBlocks(*copy, *self, blocks);
  return copy;
}

// Per-pixel conversion of CommonCopy: the source and destination cursors
// stand on the pixel, the destination block has memory.
enum class Convert { kNative, kPacked1or2Blend, kDensityBlend, kColourBlend, kGreyTo24, kColour };

Convert ChooseConversion(int dstDepth, int srcDepth, int blend) {
  if (dstDepth == srcDepth) {
    if (!blend) return Convert::kNative;
    if (dstDepth <= 2) return Convert::kPacked1or2Blend;
    if (dstDepth == 8) return Convert::kDensityBlend;
    return Convert::kColourBlend;
  }
  if (srcDepth == 8 && dstDepth == 24) return Convert::kGreyTo24;
  return Convert::kColour;
}

inline void ConvertPixel(Convert how, KxVOffscreen& dst, KxVOffscreen& src) {
  switch (how) {
    case Convert::kNative:
      dst.SetColor(src.GetColor());
      break;
    case Convert::kPacked1or2Blend: {
      const uint32_t v = src.GetColor();
      if (v) dst.SetColor(v);
      break;
    }
    case Convert::kDensityBlend: {
      const unsigned s = src.Get8BitColor();
      if (s) dst.Set8BitColor(kxDensityUnion(dst.Get8BitColor(), s));
      break;
    }
    case Convert::kColourBlend: {
      const uint32_t s = src.Get32BitColor();
      if (s >> 24) {
        const uint32_t d = dst.Get32BitColor();
        dst.Set32BitColor(kxPaintBehind(d, d >> 24, s));
      }
      break;
    }
    case Convert::kGreyTo24: {
      const uint32_t v = 255 - src.Get8BitColor();
      dst.Set24BitColor(0xFF000000u + v * 0x010101u);
      break;
    }
    case Convert::kColour:
      dst.Set32BitColor(src.Get32BitColor());
      break;
  }
}

// Moves the rows of one source block area of whole-byte pixels to the
// destination. The area, moved by the offset, covers at most four destination
// blocks: each is looked up once and its rows are moved inline, with the
// choice of moves made once for all its rows, so the cost per row is the move
// itself. The source cursor stands in the area's
// block, which has memory; both images have the same depth and are locked
// (the destination for writing).
KxKernelPathNote gCopyNote("tiled copy");

void CopyRowsBytewise(KxVOffscreen& dst, KxVOffscreen& src, const RECT& a, int ox, int oy) {
#if defined(KX_ROW_AVX2)
  gCopyNote.Ran(kxHasAvx2() ? KxKernelPath::kAvx2 : KxKernelPath::kSse2);
#else
  gCopyNote.Ran(KxKernelPath::kSse2);
#endif
  const int pixelBytes = src.GetBitCount() / 8;
  const int rowBytes = src.GetBlockRowBytes();
  KxRect srcBlock;
  uint8_t* srcBase = nullptr;
  src.GetCurrentBlock(srcBlock, srcBase);
  for (int y = a.top; y < a.bottom;) {
    // The pieces of the area's rows that land in one destination block each, found once for
    // the band of rows that stays in the same destination blocks.
    int rows = a.bottom - y;
    struct Piece {
      uint8_t* to;
      const uint8_t* from;
      size_t bytes;
    } pieces[2];
    int count = 0;
    for (int x = a.left; x < a.right;) {
      dst.MoveCursor(x + ox, y + oy);
      KxRect dstBlock;
      uint8_t* dstBase = nullptr;
      dst.GetCurrentBlock(dstBlock, dstBase);
      const int run = std::min(a.right - x, static_cast<int>(dstBlock.right) - (x + ox));
      rows = std::min(rows, static_cast<int>(dstBlock.bottom) - (y + oy));
      uint8_t* to = dstBase + (y + oy - dstBlock.top) * rowBytes + (x + ox - dstBlock.left) * pixelBytes;
      const uint8_t* from = srcBase + (y - srcBlock.top) * rowBytes + (x - srcBlock.left) * pixelBytes;
      const size_t bytes = static_cast<size_t>(run) * pixelBytes;
      if (count == 2) {  // an area wider than a block cannot come from one source block
        kxCopyRows(to, from, bytes, rows, rowBytes);
      } else {
        pieces[count++] = Piece{to, from, bytes};
      }
      x += run;
    }
    // Rows cut by a destination block edge go row by row, each source row read in one go.
    if (count == 1)
      kxCopyRows(pieces[0].to, pieces[0].from, pieces[0].bytes, rows, rowBytes);
    else
      kxCopyRowPairs(pieces[0].to, pieces[0].from, pieces[0].bytes, pieces[1].to, pieces[1].from, pieces[1].bytes,
                     rows, rowBytes);
    y += rows;
  }
}

// The same-depth copy of 1-, 2- and 8-bit images. Offsets of whole blocks turn
// full-width areas into one memory move and wholly absent source blocks into
// absent destination blocks; offsets of whole block columns copy rows bytewise;
// only other offsets go pixel by pixel. fill 1 writes the clear value where
// the source has no block.
void PackedCopy(KxVOffscreen& self, int bits, int dx, int dy, int w, int h, KxVOffscreen* src,
                int sx, int sy, int fill) {
  if (!src) return;
  if (src->GetBitCount() != bits) {
    self.CommonCopy(dx, dy, w, h, src, sx, sy, fill, 0);
    return;
  }
  if (bits == 1 && (self.GetSpecialtyOffscr() == 1 || src->GetSpecialtyOffscr() == 1)) {
    // Images of 4 x 2-pixel cells are copied in whole cells.
    const int a = dx & 3;
    dx -= a;
    sx -= a;
    w = static_cast<int>((int64_t{w} + a + 3) & ~int64_t{3});
    const int b = dy & 1;
    dy -= b;
    sy -= b;
    h = static_cast<int>((int64_t{h} + b + 1) & ~int64_t{1});
  }
  if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && w == self.GetWidth() && h == self.GetHeight() &&
      w == src->GetWidth() && h == src->GetHeight()) {
    self.CopyAll(src);
    return;
  }
  RECT r;
  int ox = 0, oy = 0;
  if (!ClipCopy(self, dx, dy, w, h, *src, sx, sy, r, ox, oy)) return;
  const bool alignedX = ox % kBlock == 0;
  const bool aligned = alignedX && oy % kBlock == 0;

  ImagePtr snapshot = SnapshotIfSelf(&self, src, r);
  if (snapshot) src = snapshot.get();

  const int rowBytes = self.GetBlockRowBytes();
  uint8_t clearByte = 0;
  self.GetClearColor(&clearByte);
  KxTArray<RECT, 0> areas;
  const int count = src->GetBlockArea(KxRect(r), areas, 1);
  KxTArray<int, 0> drop;
  {
    KxVOffscreenAutoLock dstLock(&self, 1);
    KxVOffscreenAutoLock srcLock(src, r.left, r.top, 0);
    for (int i = 0; i < count; ++i) {
      const RECT a = areas[i];
      src->MoveCursor(a.left, a.top);
      KxRect srcBlock;
      uint8_t* srcBase = nullptr;
      src->GetCurrentBlock(srcBlock, srcBase);
      const int rows = a.bottom - a.top;

      if (aligned && a.right - a.left == kBlock) {
        if (srcBase) {
          self.MoveCursor(a.left + ox, a.top + oy);
          std::memmove(self.GetCurrentAddress(), src->GetCurrentAddress(),
                       static_cast<size_t>(rows) * rowBytes);
        } else if (rows == kBlock) {
          drop.Add(self.GetBlockIndex(a.left + ox, a.top + oy));
        } else if (fill == 1) {
          self.MoveCursor(a.left + ox, a.top + oy);
          std::memset(self.GetCurrentAddress(), clearByte, static_cast<size_t>(rows) * rowBytes);
        }
        continue;
      }

      if (!srcBase && fill != 1) continue;
      const int from = a.left - srcBlock.left;  // also the column in the destination block when alignedX
      const int to = a.right - srcBlock.left;
      if (alignedX) {
        for (int y = a.top; y < a.bottom; ++y) {
          self.MoveCursor(a.left + ox, y + oy);
          KxRect dstBlock;
          uint8_t* dstBase = nullptr;
          self.GetCurrentBlock(dstBlock, dstBase);
          uint8_t* dstRow = dstBase + (y + oy - dstBlock.top) * rowBytes;
          if (srcBase) {
            const uint8_t* srcRow = srcBase + (y - srcBlock.top) * rowBytes;
            if (bits == 8)
              std::memmove(dstRow + from, srcRow + from, static_cast<size_t>(to - from));
            else
              kxCopyBitSpan(dstRow, srcRow, from, to, bits);
          } else if (bits == 8) {
            std::memset(dstRow + from, clearByte, static_cast<size_t>(to - from));
          } else {
            kxFillBitSpan(dstRow, from, to, bits, 0);
          }
        }
        continue;
      }

      if (srcBase && bits == 8) {
        CopyRowsBytewise(self, *src, a, ox, oy);
        continue;
      }
      if (!srcBase && bits < 8) {
        self.RectFill(KxRect(a.left + ox, a.top + oy, a.right + ox, a.bottom + oy), 1, 0);
        continue;
      }
      for (int y = a.top; y < a.bottom; ++y) {
        self.MoveCursor(a.left + ox, y + oy);
        if (srcBase) src->MoveCursor(a.left, y);
        for (int x = a.left; x < a.right; ++x) {
          if (!srcBase)
            self.Set8BitColor(clearByte);
          else if (bits == 1)
            self.Set1BitColor(static_cast<uint8_t>(src->Get1BitColorFast()));
          else if (bits == 2)
            self.Set2BitColor(static_cast<uint8_t>(src->Get2BitColorFast()));
          else
            self.Set8BitColor(static_cast<uint8_t>(src->Get8BitColor()));
          self.NextCursorX();
          if (srcBase) src->NextCursorX();
        }
      }
    }
  }
  for (int i = 0; i < drop.GetSize(); ++i) kxReleaseBlock(self, drop[i]);
}

}  // namespace

void KxVOffscreen::CommonCopy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                              int fill, int blend) {
  if (!src) return;
  if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && w == GetWidth() && h == GetHeight() &&
      w == src->GetWidth() && h == src->GetHeight() && GetBitCount() == src->GetBitCount() &&
      !blend) {
    CopyAll(src);
    return;
  }
  RECT r;
  int ox = 0, oy = 0;
  if (!ClipCopy(*this, dx, dy, w, h, *src, sx, sy, r, ox, oy)) return;
  ImagePtr snapshot = SnapshotIfSelf(this, src, r);
  if (snapshot) src = snapshot.get();

  const Convert how = ChooseConversion(GetBitCount(), src->GetBitCount(), blend);
  // Native values of whole-byte pixels are their bytes: rows are moved as memory.
  const bool byteCopy = how == Convert::kNative && GetBitCount() >= 8;
  uint32_t clearWord = 0;
  GetClearColor(&clearWord);
  KxTArray<RECT, 0> areas;
  const int count = src->GetBlockArea(KxRect(r), areas, 1);
  KxVOffscreenAutoLock dstLock(this, 1);
  KxVOffscreenAutoLock srcLock(src, r.left, r.top, 0);
  for (int i = 0; i < count; ++i) {
    const RECT a = areas[i];
    if (!fill && !src->GetBlockExist(a.left, a.top)) continue;
    src->MoveCursor(a.left, a.top);
    const bool present = src->GetCurrentAddress() != nullptr;
    if (!present && !blend && fill != 1) continue;
    if (present && byteCopy) {
      CopyRowsBytewise(*this, *src, a, ox, oy);
      continue;
    }
    for (int y = a.top; y < a.bottom; ++y) {
      MoveCursor(a.left + ox, y + oy);
      src->MoveCursor(a.left, y);
      for (int x = a.left; x < a.right; ++x) {
        if (present || blend)
          ConvertPixel(how, *this, *src);
        else
          Set32BitColor(clearWord);
        NextCursorX();
        src->NextCursorX();
      }
    }
  }
}

void KxVOffscreen::CommonCopy2(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                               int fill, int blend) {
  // The in-place density union needs two 8-bit images at one position; every
  // other request is an ordinary copy.
  if (GetBitCount() != 8 || dx != sx || dy != sy || !blend || !src || src->GetBitCount() != 8) {
    CommonCopy(dx, dy, w, h, src, sx, sy, fill, blend);
    return;
  }
  RECT r;
  int ox = 0, oy = 0;
  if (!ClipCopy(*this, dx, dy, w, h, *src, sx, sy, r, ox, oy)) return;
  ImagePtr snapshot = SnapshotIfSelf(this, src, r);
  if (snapshot) src = snapshot.get();

  KxTArray<RECT, 0> areas;
  const int count = src->GetBlockArea(KxRect(r), areas, 1);
  KxVOffscreenAutoLock dstLock(this, 1);
  KxVOffscreenAutoLock srcLock(src, 0);
  for (int i = 0; i < count; ++i) {
    const RECT a = areas[i];
    if (!src->GetBlockExist(a.left, a.top)) continue;
    src->MoveCursor(a.left, a.top);
    const uint8_t* s = src->GetCurrentAddress();
    if (!s) continue;
    MoveCursor(a.left, a.top);
    uint8_t* d = GetCurrentAddress();
    for (int y = a.top; y < a.bottom; ++y, s += kBlock, d += kBlock) {
      for (int x = 0; x < a.right - a.left; ++x)
        d[x] = d[x] ? kxDensityUnion(s[x], d[x]) : s[x];
    }
  }
}

void KxVOffscreen::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int fill) {}

void KxVOffscreen1Bit::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                            int fill) {
  PackedCopy(*this, 1, dx, dy, w, h, src, sx, sy, fill);
}

void KxVOffscreen2Bit::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                            int fill) {
  PackedCopy(*this, 2, dx, dy, w, h, src, sx, sy, fill);
}

void KxVOffscreen8Bit::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                            int fill) {
  PackedCopy(*this, 8, dx, dy, w, h, src, sx, sy, fill);
}

void KxVOffscreen16Bit::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                             int fill) {
  CommonCopy(dx, dy, w, h, src, sx, sy, fill, 0);
}

void KxVOffscreen24Bit::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                             int fill) {
  CommonCopy(dx, dy, w, h, src, sx, sy, fill, 0);
}

void KxVOffscreen32Bit::Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy,
                             int fill) {
  CommonCopy(dx, dy, w, h, src, sx, sy, fill, 0);
}

void KxVOffscreen::StretchCopy(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy,
                               int sw, int sh) {
  if (!src || dw <= 0 || dh <= 0) return;
  const double xs = static_cast<double>(sw) / dw;
  const double ys = static_cast<double>(sh) / dh;
  // Only destination pixels inside this image are written; source positions
  // outside the source read as the source's defaults.
  const int64_t firstCol = Max64(0, -int64_t{dx});
  const int64_t endCol = Min64(dw, int64_t{GetWidth()} - dx);
  const int64_t firstRow = Max64(0, -int64_t{dy});
  const int64_t endRow = Min64(dh, int64_t{GetHeight()} - dy);
  if (firstCol >= endCol || firstRow >= endRow) return;

  ImagePtr snapshot;
  if (src == this) {
    RECT all = {0, 0, GetWidth(), GetHeight()};
    snapshot = SnapshotIfSelf(this, src, all);
    src = snapshot.get();
  }
  // Values move in native form between images of one depth; other pairs go
  // through the colour word so that no value is misread.
  const Convert how = GetBitCount() == src->GetBitCount() ? Convert::kNative : Convert::kColour;
  KxVOffscreenAutoLock dstLock(this, 1);
  KxVOffscreenAutoLock srcLock(src, 0);
  for (int64_t i = firstRow; i < endRow; ++i) {
    const int64_t sourceRow = sy + static_cast<int64_t>(static_cast<double>(i) * ys);
    MoveCursor(static_cast<int>(dx + firstCol), static_cast<int>(dy + i));
    for (int64_t j = firstCol; j < endCol; ++j) {
      const int64_t sourceCol = sx + static_cast<int64_t>(static_cast<double>(j) * xs);
      if (sourceCol < 0 || sourceCol >= src->GetWidth() || sourceRow < 0 ||
          sourceRow >= src->GetHeight())
        src->MoveCursor(-1, -1);
      else
        src->MoveCursor(static_cast<int>(sourceCol), static_cast<int>(sourceRow));
      ConvertPixel(how, *this, *src);
      NextCursorX();
    }
  }
}

void KxVOffscreen::CopyAll(KxVOffscreen* src) {
  if (!src || src == this || src->GetWidth() != GetWidth() || src->GetHeight() != GetHeight() ||
      src->GetBitCount() != GetBitCount())
    return;
  int across = 0, down = 0;
  GetBlockCount(&across, &down);
  const size_t bytes = static_cast<size_t>(GetBlockRowBytes()) * kBlock;
  KxTArray<int, 0> absent;
  {
    KxVOffscreenAutoLock dstLock(this, 1);
    KxVOffscreenAutoLock srcLock(src, 0);
    for (int row = 0; row < down; ++row) {
      for (int col = 0; col < across; ++col) {
        src->MoveCursor(col * kBlock, row * kBlock);
        const uint8_t* source = src->GetBaseAddress();
        if (!source) {
          absent.Add(row * across + col);
          continue;
        }
        MoveCursor(col * kBlock, row * kBlock);
        std::memcpy(GetBaseAddress(), source, bytes);
      }
    }
  }
  for (int i = 0; i < absent.GetSize(); ++i) kxReleaseBlock(*this, absent[i]);
}

KxVOffscreen* KxVOffscreen::CreateAndCopyAll() {
  ImagePtr copy(CreateOffscreen(GetBitCount()));
  if (!copy) return nullptr;
  copy->Create(kxGetVirtualMemory(), GetWidth(), GetHeight(), GetResolution());
  copy->CopyAll(this);
  return copy.release();
}
