#include "KxVOffscreenCache.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxNewImageHolder.h"
#include "kxReleaseBlock.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "kxGrey.h"

KxVOffscreenCache* KxVOffscreen::CreateOffscreenCache(int depth) {
  return kxNewImageHolder<KxVOffscreenCache>(depth, 1);
}

void KxVOffscreen::DeleteOffscreenCache(KxVOffscreenCache* cache) { delete cache; }

int KxVOffscreenCache::IsFlag(int x, int y, uint32_t mask) const {
  if (!m_image) return 0;
  return IsFlag(m_image->GetBlockIndex(x, y), mask);
}

int KxVOffscreenCache::IsFlag(int index, uint32_t mask) const {
  if (index < 0 || index >= m_words.GetSize()) return 0;
  return (m_words[index] & mask) == mask ? 1 : 0;
}

void KxVOffscreenCache::SetFlag(int index, uint32_t mask, int on) {
  if (!m_image || index < 0 || index >= m_words.GetSize()) return;
  const uint32_t bits = mask & ~kKeepBlock;
  uint32_t& word = m_words[index];
  if (bits & kCached) word &= ~kPart;  // a block made current or out of date holds no part
  if (on) {
    word |= bits;
    return;
  }
  word &= ~bits;
  if ((mask & kCached) && !(mask & kKeepBlock)) kxReleaseBlock(*m_image, index);
}

int KxVOffscreenCache::GetPart(int index, RECT* part) const {
  if (!IsFlag(index, kPart) || index >= m_parts.GetSize()) return 0;
  if (part) *part = m_parts[index];
  return 1;
}

void KxVOffscreenCache::SetPart(int index, const RECT& part) {
  if (!m_image || index < 0 || index >= m_words.GetSize()) return;
  if (m_parts.GetSize() < m_words.GetSize()) m_parts.SetSize(m_words.GetSize());
  m_parts[index] = part;
  m_words[index] = (m_words[index] & ~kCached) | kPart;
}

void KxVOffscreenCache::SetFlag(const KxTArray<RECT, 0>& rects, uint32_t mask, int on) {
  if (!m_image) return;
  for (int i = 0; i < rects.GetSize(); ++i) {
    const int index = m_image->GetBlockIndex(rects[i].left, rects[i].top);
    if (index >= 0) SetFlag(index, mask, on);
  }
}

void KxVOffscreenCache::SetFlag(const KxRect* rect, uint32_t mask, int on) {
  if (!m_image) return;
  if (!rect) {
    for (int i = 0; i < m_words.GetSize(); ++i) SetFlag(i, mask, on);
    return;
  }
  KxTArray<RECT, 0> pieces;
  m_image->GetBlockArea(*rect, pieces, 1);
  SetFlag(pieces, mask, on);
}

namespace {

// A checker colour with what the background pass needs of it: its bytes in
// the order of a 32-bit pixel (blue, green, red), their complements, and the
// grey levels of both for 16-bit pixels (kxGrey).
struct CheckerColour {
  uint8_t bgr[3];
  uint8_t complement[3];
  uint8_t grey;
  uint8_t complementGrey;
};

CheckerColour MakeChecker(unsigned red, unsigned green, unsigned blue) {
  CheckerColour c;
  c.bgr[0] = static_cast<uint8_t>(blue);
  c.bgr[1] = static_cast<uint8_t>(green);
  c.bgr[2] = static_cast<uint8_t>(red);
  for (int i = 0; i < 3; ++i) c.complement[i] = static_cast<uint8_t>(255 - c.bgr[i]);
  c.grey = static_cast<uint8_t>(kxGrey(red, green, blue));
  c.complementGrey = static_cast<uint8_t>(kxGrey(255 - red, 255 - green, 255 - blue));
  return c;
}

inline uint8_t Lower(unsigned value, unsigned amount) {
  return static_cast<uint8_t>(value > amount ? value - amount : 0);
}

}  // namespace

void KxVOffscreenCache::RenderBackground(const KxRect& area, uint32_t colour1, uint32_t colour2,
                                         int allBlocks) {
  if (!m_image) return;
  const int depth = m_image->GetBitCount();
  if (depth != 16 && depth != 32) return;

  CheckerColour checker[2];
  checker[0] = MakeChecker(colour1 & 0xFF, (colour1 >> 8) & 0xFF, (colour1 >> 16) & 0xFF);
  if (colour1 == colour2) {
    checker[1] = checker[0];
  } else {
    checker[1] = MakeChecker(127 + ((colour2 & 0xFF) >> 1), 127 + (((colour2 >> 8) & 0xFF) >> 1),
                             127 + (((colour2 >> 16) & 0xFF) >> 1));
  }

  KxTArray<RECT, 0> pieces;
  const int count = m_image->GetBlockArea(area, pieces, 1);
  if (count <= 0) return;
  const int rowBytes = m_image->GetBlockRowBytes();
  const int pixelBytes = depth / 8;

  KxVOffscreenAutoLock lock(m_image, 1);
  for (int i = 0; i < count; ++i) {
    const RECT piece = pieces[i];
    if (!allBlocks && m_image->CheckAreaType(piece.left, piece.top) == 0) continue;
    m_image->MoveCursor(piece.left, piece.top);
    KxRect blockRect;
    uint8_t* base = nullptr;
    if (!m_image->GetCurrentBlock(blockRect, base) || !base) continue;
    for (int y = piece.top; y < piece.bottom; ++y) {
      uint8_t* p = base + (y - blockRect.top) * rowBytes + (piece.left - blockRect.left) * pixelBytes;
      for (int x = piece.left; x < piece.right; ++x, p += pixelBytes) {
        const CheckerColour& c = checker[((x ^ y) >> 3) & 1];
        if (depth == 32) {
          const unsigned alpha = p[3];
          if (alpha == 0) {
            p[0] = c.bgr[0];
            p[1] = c.bgr[1];
            p[2] = c.bgr[2];
          } else {
            const unsigned t = 256 - alpha;
            for (int k = 0; k < 3; ++k) p[k] = Lower(p[k], (c.complement[k] * t) >> 8);
          }
          p[3] = 255;
        } else {
          // Like the 32-bit pass, every pixel of the piece is treated and
          // made opaque, partly transparent ones included.
          const unsigned alpha = p[0];
          if (alpha == 0)
            p[1] = c.grey;
          else
            p[1] = Lower(p[1], (c.complementGrey * (256 - alpha)) >> 8);
          p[0] = 255;
        }
      }
    }
  }
}
