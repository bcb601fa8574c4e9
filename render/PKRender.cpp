#include "PKAppHost.h"
#include "PKRender.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVOffscreenCache.h"
#include "KxVirtualMemory.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKRenderHost.h"
#include "PKServices.h"

#include <algorithm>
#include <cstring>

namespace PKTOOL {

namespace {

constexpr uint32_t kPageClear = 0x00FFFFFFu;  // white at coverage 0

// Tools whose work layer lies in front of every layer while they are active: vector line
// width and smoothing, image smoothing, dust removal, speed lines and their neighbours.
bool IsWorkLayerTool(int kind) {
  switch (kind) {
    case 21: case 23: case 33: case 40: case 41: case 42: case 43: case 44: case 45:
      return true;
    default:
      return false;
  }
}

// Closes the reversed areas of one rectangle inside one block. m is the count of reverse
// layers over a pixel and c its coverage (0..255): an odd count fills the missing coverage
// with black (an uncovered pixel turns black, a partly covered one is darkened by
// ((255 - c) x 255) >> 8), an even non-zero count with white; both end opaque.
void ReversePass(KxVOffscreen* page, KxVOffscreen* mask, const KxRect& r) {
  KxVOffscreenAutoLock pageLock(page, 1);
  KxVOffscreenAutoLock maskLock(mask, 0);
  page->MoveCursor(r.left, r.top);
  mask->MoveCursor(r.left, r.top);
  KxRect pageBlock, maskBlock;
  uint8_t* p0 = nullptr;
  uint8_t* m0 = nullptr;
  if (!page->GetCurrentBlock(pageBlock, p0) || !p0) return;
  if (!mask->GetCurrentBlock(maskBlock, m0) || !m0) return;
  const int bytes = page->GetBitCount() / 8;
  const int pageStride = page->GetBlockRowBytes();
  const int maskStride = mask->GetBlockRowBytes();
  const int coverage = bytes == 4 ? 3 : 0;
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* p = p0 + (y - pageBlock.top) * pageStride + (r.left - pageBlock.left) * bytes;
    const uint8_t* m = m0 + (y - maskBlock.top) * maskStride + (r.left - maskBlock.left);
    for (int x = r.left; x < r.right; ++x, p += bytes, ++m) {
      const unsigned count = *m;
      if (count == 0) continue;
      const unsigned c = p[coverage];
      if (c == 255) continue;
      uint8_t* channel = bytes == 4 ? p : p + 1;
      const int channels = bytes == 4 ? 3 : 1;
      if (count & 1) {
        const unsigned lower = c == 0 ? 255 : ((255 - c) * 255) >> 8;
        for (int k = 0; k < channels; ++k) channel[k] = uint8_t(channel[k] > lower ? channel[k] - lower : 0);
      } else if (c == 0) {
        for (int k = 0; k < channels; ++k) channel[k] = 255;
      }
      p[coverage] = 255;
    }
  }
}

// Clears the mask where a rectangle (within one block) is drawn again. A mask block that does
// not exist holds zeros for every reader (the over-mask walks read a block of zeros for it,
// the reverse pass skips it) and is made only when a reverse layer draws into it, so a page
// without reverse layers never makes one.
void ClearMask(KxVOffscreen* mask, const KxRect& r) {
  if (mask->GetBlockExist(r.left, r.top)) mask->RectFill(r, 1, 0);
}

}  // namespace

PKRender::PKRender() = default;

PKRender::~PKRender() {
  KxVOffscreen::DeleteOffscreenCache(m_pageCache);
  KxVOffscreen::DeleteOffscreenCache(m_backgroundCache);
  KxVOffscreen::DeleteOffscreen(m_mask);
}

KxVOffscreen* PKRender::GetPageImage() const {
  return m_pageCache ? m_pageCache->GetThisOffscreen() : nullptr;
}

void PKRender::Create(int greyMode, double resolution) {
  const int depth = greyMode ? 16 : 32;
  KxVOffscreenCache* page = KxVOffscreen::CreateOffscreenCache(depth);
  KxVOffscreenCache* background = KxVOffscreen::CreateOffscreenCache(depth);
  KxVOffscreen* mask = nullptr;
  try {
    if (!page || !background) kxThrowError(KXERR_OUT_OF_MEMORY);
    mask = KxVOffscreen::CreateOffscreen(8);
    if (!mask) kxThrowError(KXERR_OUT_OF_MEMORY);
    mask->AllowBreak(1);
    background->Create(kxGetVirtualMemory(), KxVOffscreen::kBlockEdge, KxVOffscreen::kBlockEdge, resolution);
  } catch (...) {
    KxVOffscreen::DeleteOffscreenCache(page);
    KxVOffscreen::DeleteOffscreenCache(background);
    KxVOffscreen::DeleteOffscreen(mask);
    throw;
  }
  KxVOffscreen::DeleteOffscreenCache(m_pageCache);
  KxVOffscreen::DeleteOffscreenCache(m_backgroundCache);
  KxVOffscreen::DeleteOffscreen(m_mask);
  m_pageCache = page;
  m_backgroundCache = background;
  m_mask = mask;
  m_backgroundColour1 = 0;
  m_backgroundColour2 = 0;
  m_someRows.clear();
}

void PKRender::ReleaseCaches() {
  if (m_pageCache) m_pageCache->Destroy();
  if (m_mask) m_mask->Destroy();
  m_someRows.clear();
}

bool PKRender::HoldsSomeRows(int block) const {
  return block >= 0 && size_t(block) < m_someRows.size() && m_someRows[size_t(block)] != 0;
}

uint32_t PKRender::TakeMarks(const uint8_t* rows, int count, const uint8_t* cols, int colCount) {
  if (!cols) colCount = 0;
  const auto same = [](const std::vector<uint8_t>& v, const uint8_t* p, int n) {
    return v.size() == size_t(n) && (n == 0 || std::memcmp(v.data(), p, size_t(n)) == 0);
  };
  if (m_marksNumber == 0 || !same(m_marks, rows, count) || !same(m_markCols, cols, colCount)) {
    m_marks.assign(rows, rows + count);
    m_markCols.assign(cols, cols + colCount);
    if (++m_marksNumber == 0) m_marksNumber = 1;
  }
  return m_marksNumber;
}

void PKRender::Resize(int width, int height, double resolution) {
  if (!m_pageCache || !m_mask) kxThrowError(KXERR_INVALID_PARAMETER);
  ReleaseCaches();
  try {
    // A cache whose image failed to be created lost it; give it a fresh one of the same depth.
    if (!m_pageCache->GetThisOffscreen()) {
      KxVOffscreen* image = KxVOffscreen::CreateOffscreen(m_backgroundCache->GetThisOffscreen()->GetBitCount());
      if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
      image->AllowBreak(1);
      m_pageCache->SetThisOffscreen(image);
    }
    m_pageCache->Create(kxGetVirtualMemory(), width, height, resolution);
    m_mask->Create(kxGetVirtualMemory(), width, height, resolution);
  } catch (...) {
    ReleaseCaches();
    throw;
  }
  m_pageCache->GetThisOffscreen()->SetClearColor(kPageClear);
  m_mask->SetClearColor(uint8_t{0});
}

void PKRender::SetProtectArea(const KxRect& rect) {
  if (KxVOffscreen* page = GetPageImage()) page->SetProtectArea(rect);
  if (m_mask) m_mask->SetProtectArea(rect);
  if (m_backgroundCache && m_backgroundCache->GetThisOffscreen()) {
    KxVOffscreen* background = m_backgroundCache->GetThisOffscreen();
    background->SetProtectArea(background->GetRect());
  }
}

void PKRender::SetProtectBlockArea(const KxRect& rect) {
  KxVOffscreen* page = GetPageImage();
  KxVOffscreen* background = m_backgroundCache ? m_backgroundCache->GetThisOffscreen() : nullptr;
  if (rect.IsRectEmpty()) {
    if (page) page->ClearProtectArea();
    if (m_mask) m_mask->ClearProtectArea();
    if (background) background->ClearProtectArea();
    return;
  }
  if (page) page->SetProtectBlockArea(rect);
  if (m_mask) m_mask->SetProtectBlockArea(rect);
  if (background) background->SetProtectBlockArea(background->GetRect());
}

KxVOffscreen* PKRender::GetBackground(uint32_t colour1, uint32_t colour2) {
  if (!m_backgroundCache) return nullptr;
  KxVOffscreen* background = m_backgroundCache->GetThisOffscreen();
  if (!background) return nullptr;
  if (colour1 != m_backgroundColour1 || colour2 != m_backgroundColour2 ||
      background->CheckAreaType(0, 0) != KxVOffscreen::AREA_EXIST) {
    m_backgroundColour1 = colour1;
    m_backgroundColour2 = colour2;
    background->DestroyAllBlock();
    m_backgroundCache->RenderBackground(background->GetRect(), colour1, colour2, 1);
  }
  return background;
}

int PKRender::RenderBlock(const KxRect& area, KxPoint origin, PKLayerArray& drawList, const PKRenderParams& params,
                          PKPageViewBase* view, uint32_t parts) {
  KxVOffscreen* page = GetPageImage();
  if (!page || !m_mask) return 0;
  const int block = page->GetBlockIndex(area.left, area.top);
  if (block < 0) return 0;
  const bool marked = params.rows && params.rowCount == page->GetHeight();
  const bool markedCols = marked && params.cols && params.colCount == page->GetWidth();
  const uint32_t marks =
      marked ? TakeMarks(params.rows, params.rowCount, markedCols ? params.cols : nullptr, params.colCount) : 0;
  const uint32_t drawnWith = HoldsSomeRows(block) ? m_someRows[size_t(block)] : 0;
  // A block holding only some rows takes a part only with the same marks (and while it has its
  // memory); else it has nothing a part could be drawn into and is drawn whole.
  const bool wholeAgain = drawnWith != 0 && (drawnWith != marks || page->CheckAreaType(block) != KxVOffscreen::AREA_EXIST);
  // The view reads exactly the rectangles it asks for: a part of a block is drawn alone.
  const bool pieces = params.pieces && params.partial == 0 && !marked && !wholeAgain;
  RECT piece;
  if (!page->GetBlockArea(area, block, &piece, (params.partial == 1 || pieces) && !wholeAgain ? 1 : 0)) return 0;
  // Blocks of the last column and row end at the image's edge.
  const KxRect drawRect = KxRect(piece) & page->GetRect();
  const bool fullBlock = drawRect.Width() == KxVOffscreen::kBlockEdge && drawRect.Height() == KxVOffscreen::kBlockEdge;
  const int type = page->CheckAreaType(block);
  if (params.partial == 0 && m_pageCache->IsCached(drawRect.left, drawRect.top) && type != KxVOffscreen::AREA_EMPTY)
    return 0;
  if (pieces) {
    RECT r;
    page->GetBlockArea(page->GetRect(), block, &r, 0);
    const KxRect blockRect = KxRect(r) & page->GetRect();
    if (drawRect != blockRect) return RenderPart(block, blockRect, drawRect, origin, drawList, params, view, parts);
  }
  const bool whole = params.partial == 0 || fullBlock || wholeAgain;
  // A part of a block that holds every row is drawn whole-rowed.
  const bool someRows = marked && (whole || drawnWith != 0);

  // A whole block starts again from nothing; part of a block is cleared where it is redrawn.
  bool keep = type == KxVOffscreen::AREA_EXIST;
  if (type == KxVOffscreen::AREA_EXIST) {
    if (whole) {
      page->DestroyBlock(block);
      m_mask->DestroyBlock(block);
      keep = false;
    } else {
      page->RectFill(drawRect, 1, 0);
      ClearMask(m_mask, drawRect);
    }
  } else {
    ClearMask(m_mask, drawRect);
  }
  if (page->CheckAreaType(block) == KxVOffscreen::AREA_EMPTY)
    m_pageCache->SetFlag(block, KxVOffscreenCache::kKeepBlock | KxVOffscreenCache::kCached, 0);

  Compose(block, drawRect, origin, drawList, params, view, parts, someRows);

  if (parts & kPaper) {
    if (keep) {
      m_pageCache->RenderBackground(drawRect, params.paperColour1, params.paperColour2, 0);
    } else if (page->CheckAreaType(block) == KxVOffscreen::AREA_EXIST) {
      if (page->GetBlockArea(page->GetRect(), block, &piece, 0))
        m_pageCache->RenderBackground(KxRect(piece) & page->GetRect(), params.paperColour1, params.paperColour2, 0);
    }
  }
  if (whole) {
    // A block of some rows only is never taken as current: the next pass draws it again.
    if (someRows) m_pageCache->SetFlag(block, KxVOffscreenCache::kCached | KxVOffscreenCache::kKeepBlock, 0);
    else m_pageCache->SetCached(block, 1);
    if (m_someRows.size() <= size_t(block)) m_someRows.resize(size_t(block) + 1, 0);
    m_someRows[size_t(block)] = someRows ? marks : 0;
  }
  return 1;
}

// The block keeps the box of the parts drawn since it was last out of date (a rectangle): what
// of the box around that and the new part is missing is drawn (up to four bands), and the
// block is current once the box is the whole block. The part is forgotten when the block loses
// its memory or is marked out of date.
int PKRender::RenderPart(int block, const KxRect& blockRect, const KxRect& part, KxPoint origin,
                         PKLayerArray& drawList, const PKRenderParams& params, PKPageViewBase* view, uint32_t parts) {
  KxVOffscreen* page = GetPageImage();
  RECT r;
  const bool held = page->CheckAreaType(block) == KxVOffscreen::AREA_EXIST && m_pageCache->GetPart(block, &r);
  const KxRect had = held ? KxRect(r) : KxRect();
  if (held && (had & part) == part) return 0;
  const KxRect box = held ? (had | part) : part;
  KxRect bands[4];
  int n = 0;
  if (!held) {
    bands[n++] = box;
  } else {
    bands[n++] = KxRect(box.left, box.top, box.right, had.top);
    bands[n++] = KxRect(box.left, had.bottom, box.right, box.bottom);
    bands[n++] = KxRect(box.left, had.top, had.left, had.bottom);
    bands[n++] = KxRect(had.right, had.top, box.right, had.bottom);
  }
  for (int i = 0; i < n; ++i) {
    const KxRect& b = bands[i];
    if (b.IsRectEmpty()) continue;
    // Whatever the block held there before is out of date. A block made for this part is
    // cleared only where the part lies and along its first row and column: the rest is read
    // only once a later band has cleared and drawn it (the box says what it holds), while a
    // filtered conversion of the blocks to its left and above reads that row and column as
    // their neighbours' (clearing all of it touched four times the memory a strip of a quarter
    // block needs).
    if (page->CheckAreaType(block) == KxVOffscreen::AREA_EXIST) {
      page->RectFill(b, 1, 0);
    } else {
      const int clearing = page->IsEnableClear();
      page->EnableClear(0);
      try {
        page->RectFill(b, 1, 0);
        page->RectFill(KxRect(blockRect.left, blockRect.top, blockRect.right, blockRect.top + 1), 1, 0);
        page->RectFill(KxRect(blockRect.left, blockRect.top, blockRect.left + 1, blockRect.bottom), 1, 0);
      } catch (...) {
        page->EnableClear(clearing);
        throw;
      }
      page->EnableClear(clearing);
    }
    ClearMask(m_mask, b);
    Compose(block, b, origin, drawList, params, view, parts, false);
    if ((parts & kPaper) && page->CheckAreaType(block) == KxVOffscreen::AREA_EXIST)
      m_pageCache->RenderBackground(b, params.paperColour1, params.paperColour2, 0);
  }
  if (box == blockRect) {
    m_pageCache->SetCached(block, 1);
  } else {
    m_pageCache->SetPart(block, box);
  }
  if (size_t(block) < m_someRows.size()) m_someRows[size_t(block)] = 0;
  return 1;
}

void PKRender::Compose(int block, const KxRect& drawRect, KxPoint origin, PKLayerArray& drawList,
                       const PKRenderParams& params, PKPageViewBase* view, uint32_t parts, bool someRows) {
  KxVOffscreen* page = GetPageImage();
  int current = drawList.GetCurrentIndex();
  if (current < 1) current = 0;
  PKDrawRequest info;
  info.left = drawRect.left;
  info.top = drawRect.top;
  info.right = drawRect.right;
  info.bottom = drawRect.bottom;
  info.originX = origin.x;
  info.originY = origin.y;
  info.word1 = int32_t(params.contextA);
  info.word2 = int32_t(params.contextC);
  info.word3 = 0;  // layers draw as raster, not as vectors
  info.layer = params.selection;
  if (someRows) {
    info.rows = params.rows;
    info.rowCount = params.rowCount;
    if (params.cols && params.colCount == page->GetWidth()) info.cols = params.cols, info.colCount = params.colCount;
  }

  PKRenderHost* host = pkServices().renderHost;
  const bool workInFront = IsWorkLayerTool(pkGetAppHost()->GetActiveToolKind());

  bool overMask = false;
  auto drawEntry = [&](int i) {
    PKLayer* layer = drawList.GetLayer(i);
    if (!layer) return;
    if (layer->GetTypeCode() == kLayerReverse && layer->IsVisible()) {
      if (drawList.GetReverseMode(i) == 0)
        layer->DrawInto(m_mask, view, info);
      else
        layer->DrawIntoOverMask(page, m_mask, view, info);
      overMask = true;
    } else if (overMask || layer->ContainsReverseLayer()) {
      layer->DrawIntoOverMask(page, m_mask, view, info);
    } else {
      layer->DrawInto(page, view, info);
    }
  };
  const int count = drawList.GetCount();
  PKLayer* work = count > 0 && drawList.HasWorkLayer() ? drawList.GetLayer(0) : nullptr;

  if (parts & kAbove) {
    if (workInFront && work) work->DrawInto(page, view, info);
    for (int i = count - 1; i > current; --i) drawEntry(i);
  }
  if (parts & kCurrent) {
    if (view && host) {
      if (PKLayer* preview = host->GetTransformPreviewLayer(view)) preview->DrawInto(page, view, info);
    }
    if (current >= 1 && current < count) {
      PKLayer* layer = drawList.GetLayer(current);
      const bool reverse = layer->GetTypeCode() == kLayerReverse && layer->IsVisible();
      if (!workInFront && view && work) {
        if (host && host->GetIncrementalDraw(view) == 1) {
          if (reverse) {
            drawEntry(current);
          } else if (overMask || layer->ContainsReverseLayer()) {
            work->DrawIntoOverMask(page, m_mask, view, info);
            layer->DrawIntoOverMask(page, m_mask, view, info);
          } else {
            work->DrawInto(page, view, info);
            layer->DrawInto(page, view, info);
          }
        } else if (reverse) {
          if (drawList.GetReverseMode(current) == 0)
            layer->DrawWithWorkLayer(work, m_mask, nullptr, view, info);
          else
            layer->DrawWithWorkLayer(work, page, m_mask, view, info);
          overMask = true;
        } else {
          layer->DrawWithWorkLayer(work, page, m_mask, view, info);
        }
      } else {
        drawEntry(current);
      }
    }
  }
  if (parts & kBelow) {
    for (int i = std::min(current, count) - 1; i >= 1; --i) drawEntry(i);
  }

  if (overMask && m_mask->GetBlockExist(block)) ReversePass(page, m_mask, drawRect);
}

}  // namespace PKTOOL
