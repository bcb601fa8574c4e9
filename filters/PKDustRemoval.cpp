#include "PKDustRemoval.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "KxAbort.h"
#include "KxException.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKSelectArea.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"

namespace PKTOOL {

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// One entry of the fill's work list: columns left..right of line y were
// filled (or are the seed); line y + dy beside them is still to be examined.
struct SeedScanLine {
  int32_t y;
  int32_t left;
  int32_t right;
  int32_t dy;
};

// Target pixels to the mask's pixels through page coordinates. The
// conversion of a column does not depend on the row and back, so each is
// made once per column and row of the target image: all of them up front
// for a scan of the whole image, or each when first asked for a fill, which
// visits few of them.
class MaskMap {
public:
  MaskMap(PKPageDocument* page, const PKLayer* target, const KxVOffscreen* targetImage, PKLayer* mask, bool lazy)
      : m_page(page), m_target(target), m_maskLayer(mask), m_mask(mask ? mask->GetImage() : nullptr) {
    if (!m_mask) return;
    const int w = targetImage->GetWidth(), h = targetImage->GetHeight();
    m_columns.assign(size_t(w), kUnknown);
    m_rows.assign(size_t(h), kUnknown);
    if (lazy) return;
    for (int x = 0; x < w; ++x) Column(x);
    for (int y = 0; y < h; ++y) Row(y);
  }
  KxVOffscreen* Image() const { return m_mask; }
  // Whether the mask is drawn under the target pixel (x, y), which lies in the target image.
  bool Inside(int x, int y) const {
    const int mx = Column(x), my = Row(y);
    if (mx < 0 || my < 0 || mx >= m_mask->GetWidth() || my >= m_mask->GetHeight()) return false;
    m_mask->MoveCursor(mx, my);
    return m_mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
  }

private:
  static constexpr int kUnknown = INT_MIN;
  int Column(int x) const {
    int& c = m_columns[size_t(x)];
    if (c == kUnknown) c = ToMask(KxRect(x, 0, x + 1, 1)).left;
    return c;
  }
  int Row(int y) const {
    int& r = m_rows[size_t(y)];
    if (r == kUnknown) r = ToMask(KxRect(0, y, 1, y + 1)).top;
    return r;
  }
  KxRect ToMask(const KxRect& r) const {
    if (!m_page) return r;
    return m_page->PageRectToLayer(m_page->LayerRectToPage(r, m_target), m_maskLayer);
  }

  PKPageDocument* m_page;
  const PKLayer* m_target;
  const PKLayer* m_maskLayer;
  KxVOffscreen* m_mask;
  mutable std::vector<int> m_columns, m_rows;
};

// The pixel reads and writes of one depth, and the fill value of a colour word at it.
struct Access1Bit {
  static uint8_t Get(KxVOffscreen* i) { return i->Get1BitColor(); }
  static void Set(KxVOffscreen* i, uint8_t v) { i->Set1BitColor(v); }
  static uint8_t FillValue(uint32_t c) {
    return (c >> 24) >= 1 ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit;
  }
};

struct Access2Bit {
  static uint8_t Get(KxVOffscreen* i) { return i->Get2BitColor(); }
  static void Set(KxVOffscreen* i, uint8_t v) { i->Set2BitColor(v); }
  static uint8_t FillValue(uint32_t c) {
    if (c < 0x81000000u) return KxVOffscreen::cbTransmit2Bit;
    return (c & 0x808080u) ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbBlack2Bit;
  }
};

struct Access8Bit {
  static uint8_t Get(KxVOffscreen* i) { return i->Get8BitColor(); }
  static void Set(KxVOffscreen* i, uint8_t v) { i->Set8BitColor(v); }
  // Ink density of the colour: (255 - luminance) x (alpha + 1) / 256, the
  // luminance (b0 + 4 b1 + 2 b2) / 7; a word v << 24 gives v.
  static uint8_t FillValue(uint32_t c) {
    const uint32_t b0 = c & 0xFF, b1 = (c >> 8) & 0xFF, b2 = (c >> 16) & 0xFF, alpha = c >> 24;
    return uint8_t(((255 - (b0 + 4 * b1 + 2 * b2) / 7) * (alpha + 1)) >> 8);
  }
};

// The scan-line seed fill on images; see LayerFloodFill.
template <class Access>
int FillImage(KxVOffscreen* target, KxRect* outRect, const KxPoint& seed, uint32_t color, KxVOffscreen* reference,
              const MaskMap* mask, const KxPoint& offset, const KxRect& window, int* count, int abortable) {
  if (seed.x < 0 || seed.y < 0 || seed.x >= target->GetWidth() || seed.y >= target->GetHeight()) return 0;
  // The window, inclusive, cut to the image: nothing outside both is written.
  const int wl = std::max(window.left, 0), wt = std::max(window.top, 0);
  const int wr = std::min(window.right, target->GetWidth()) - 1, wb = std::min(window.bottom, target->GetHeight()) - 1;
  auto inRows = [&](int64_t y) { return y >= wt && y <= wb; };

  // A reference that is the target seen through an offset needs a cursor of its own.
  ImagePtr own;
  if (reference == target && (offset.x || offset.y)) {
    own.reset(target->CreateAndCopyAll());
    reference = own.get();
  }
  const uint8_t fill = Access::FillValue(color);
  KxVOffscreenAutoLock targetLock(target, seed.x, seed.y, 1);
  KxVOffscreenAutoLock referenceLock(reference != target ? reference : nullptr, seed.x - offset.x, seed.y - offset.y,
                                     0);
  KxVOffscreenAutoLock maskLock(mask ? mask->Image() : nullptr, 0);
  target->MoveCursor(seed.x, seed.y);
  if (Access::Get(target) == fill) return 0;
  reference->MoveCursor(seed.x - offset.x, seed.y - offset.y);
  const uint8_t e = Access::Get(reference);

  auto matches = [&](int x, int y) {
    reference->MoveCursor(x - offset.x, y - offset.y);
    return Access::Get(reference) == e;
  };
  auto fillable = [&](int x, int y) {
    if (x < wl || x > wr) return false;
    target->MoveCursor(x, y);
    if (Access::Get(target) == fill || !matches(x, y)) return false;
    return !mask || mask->Inside(x, y);
  };

  KxTArray<SeedScanLine> stack;
  auto push = [&](int y, int l, int r, int dy) {
    stack.Add(SeedScanLine{y, l, r, dy});  // grows by 256 entries, never shrinks
  };
  // Inclusive bounds of the examined lines.
  KxRect rect(seed.x, seed.y, seed.x, seed.y);
  int written = 0;
  auto report = [&] {
    if (outRect) *outRect = KxRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    if (count) *count = written;
  };
  KxAbort abort(0);
  auto poll = [&] {
    if (abortable && abort.CheckAbort()) {
      report();
      kxThrowError(KXERR_USER_ABORT, 0);
    }
  };
  auto write = [&](int x, int y) {
    target->MoveCursor(x, y);
    Access::Set(target, fill);
    ++written;
  };

  push(seed.y, seed.x, seed.x, 1);
  push(seed.y + 1, seed.x, seed.x, -1);
  while (stack.GetCount() > 0) {
    poll();
    const SeedScanLine entry = stack[stack.GetCount() - 1];
    stack.SetSize(stack.GetCount() - 1);
    const int y = entry.y + entry.dy, l = entry.left, r = entry.right, dy = entry.dy;
    rect.top = std::min(rect.top, y);
    rect.bottom = std::max(rect.bottom, y);
    rect.left = std::min(rect.left, l);
    rect.right = std::max(rect.right, r);
    if (y < 0 || y >= target->GetHeight() || l < 0 || l >= target->GetWidth() || !inRows(y)) continue;

    int x = l;
    while (fillable(x, y)) write(x--, y);
    int s;
    if (x == l) {
      // Nothing at l: the next pixel of the region's value within the line above.
      for (x = l + 1; x <= r && !matches(x, y); ++x) {
      }
      if (x > r) continue;
      s = x;
    } else {
      s = x + 1;
      if (s < l && inRows(int64_t{y} - dy)) push(y, s, l - 1, -dy);
      x = l + 1;
    }
    for (;;) {
      poll();
      while (fillable(x, y)) write(x++, y);
      if (inRows(int64_t{y} + dy)) push(y, s, x - 1, dy);
      if (x > r + 1 && inRows(int64_t{y} - dy)) push(y, r + 1, x - 1, -dy);
      for (++x; x <= r && !matches(x, y); ++x) {
      }
      if (x > r) break;
      s = x;
    }
  }
  report();
  return 1;
}

template <class Access>
int FillLayer(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
              KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window, int* count,
              int abortable) {
  KxVOffscreen* image = target ? target->GetImage() : nullptr;
  if (!image || !reference) return 0;
  std::unique_ptr<MaskMap> map;
  if (mask && mask->GetImage()) map = std::make_unique<MaskMap>(page, target, image, mask, true);
  return FillImage<Access>(image, outRect, seed, color, reference, map.get(), offset, window, count, abortable);
}

// ---- The dust scan ----

// Which values of the read depth start a region: listed as dust and not the replacement.
struct SeedTable {
  bool seed[256] = {};
  bool any = false;
  SeedTable(const uint8_t* values, int count, int replacement) {
    for (int i = 0; values && i < count; ++i)
      if (values[i] != replacement) seed[values[i]] = true;
    for (bool s : seed) any = any || s;
  }
};

// The colour word whose fill value at the depth is the replacement.
uint32_t ReplacementWord(int depth, int replacement) {
  if (depth == 8) return uint32_t(replacement & 0xFF) << 24;
  if (depth == 1) return replacement == KxVOffscreen::cbTransmit1Bit ? 0 : 0xFF000000u;
  if (replacement == KxVOffscreen::cbTransmit2Bit) return 0;
  return replacement == KxVOffscreen::cbBlack2Bit ? 0xFF000000u : 0xFFFFFFFFu;
}

uint8_t ReadAt(KxVOffscreen* image, int depth) {
  if (depth == 8) return image->Get8BitColor();
  if (depth == 1) return image->Get1BitColor();
  return image->Get2BitColor();
}

// The value of pixel i of a block row in the image's own packing (1, 2 or 8 bits).
inline uint8_t RawValue(const uint8_t* row, int i, int depth) {
  if (depth == 8) return row[i];
  if (depth == 1) return (row[i >> 3] >> (7 - (i & 7))) & 1;
  const int v = (row[i >> 2] >> (6 - 2 * (i & 3))) & 3;
  return uint8_t(v == 1 ? 0 : v);  // the undefined value reads as transparent
}

// The first pixel from i (to end) of a block row whose value is a seed; end when none.
// Whole words that hold no seed are skipped where the background value
// (0) is no seed, the common case of ink specks on a clear layer.
int NextSeedInRow(const uint8_t* row, int i, int end, int depth, const SeedTable& seeds) {
  const int perByte = 8 / depth;
  const uint8_t allOnes = 0xFF;
  // Background byte: every pixel 0, or (1-bit, clear specks) every pixel 1.
  const bool zeroBackground = !seeds.seed[0];
  const bool onesBackground = depth == 1 && !seeds.seed[1];
  while (i < end) {
    if (i % (perByte * 8) == 0 && end - i >= perByte * 8) {
      uint64_t word;
      std::memcpy(&word, row + i / perByte, 8);
      if ((zeroBackground && word == 0) || (onesBackground && word == ~uint64_t{0})) {
        i += perByte * 8;
        continue;
      }
    }
    if (i % perByte == 0 && end - i >= perByte) {
      const uint8_t byte = row[i / perByte];
      if ((zeroBackground && byte == 0) || (onesBackground && byte == allOnes)) {
        i += perByte;
        continue;
      }
    }
    if (seeds.seed[RawValue(row, i, depth)]) return i;
    ++i;
  }
  return end;
}

void CheckAbortEx(int abortable) {
  if (abortable && qzAbortEx()) kxThrowError(KXERR_USER_ABORT, 0);
}

// The work layer of the page's edit view (the tools' stroke layer), null when none.
PKLayer* WorkLayerOf(PKPageDocument* page) {
  PKPageEditViewBase* view = page ? PKPageDocument::FindPageEditView(page) : nullptr;
  PKLayerArray* list = view ? view->GetLayerArray() : nullptr;
  return list && list->HasWorkLayer() && list->GetCount() > 0 ? list->GetLayer(0) : nullptr;
}

}  // namespace

int LayerFloodFillFrom1Bit(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                           KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window,
                           int* count, int abortable) {
  return FillLayer<Access1Bit>(page, target, outRect, seed, color, reference, mask, offset, window, count, abortable);
}

int LayerFloodFillFrom2Bit(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                           KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window,
                           int* count, int abortable) {
  return FillLayer<Access2Bit>(page, target, outRect, seed, color, reference, mask, offset, window, count, abortable);
}

int LayerFloodFillFrom8Bit(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                           KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window,
                           int* count, int abortable) {
  return FillLayer<Access8Bit>(page, target, outRect, seed, color, reference, mask, offset, window, count, abortable);
}

int LayerFloodFill(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                   KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window, int* count,
                   int abortable) {
  if (!reference) return 0;
  switch (reference->GetBitCount()) {
    case 1:
      return LayerFloodFillFrom1Bit(page, target, outRect, seed, color, reference, mask, offset, window, count,
                                    abortable);
    case 2:
      return LayerFloodFillFrom2Bit(page, target, outRect, seed, color, reference, mask, offset, window, count,
                                    abortable);
    case 8:
      return LayerFloodFillFrom8Bit(page, target, outRect, seed, color, reference, mask, offset, window, count,
                                    abortable);
    default:
      return 0;
  }
}

int RemoveDustRegions(PKPageDocument* page, PKLayer* layer, KxVOffscreen* image, int x, int y, int width, int height,
                      int useSelection, int size, const uint8_t* dustValues, int dustCount, int replacement,
                      int depth, KxRect* outRect, int abortable) {
  // The regions are erased in the layer's own image.
  if (!image || !layer || layer->GetImage() != image) return 0;
  const int readDepth = depth == 8 || depth == 1 ? depth : 2;
  KxRect area(x, y, x + width, y + height);
  PKLayer* mask = nullptr;
  if (useSelection) {
    PKSelectArea* selection = page ? page->GetSelectArea() : nullptr;
    KxRect bounds;
    if (selection && selection->GetLayer() && selection->GetAreaRect(0, &bounds) && !bounds.IsRectEmpty()) {
      mask = selection->GetLayer();
      area = layer ? page->PageRectToLayer(page->LayerRectToPage(bounds, mask), layer) : bounds;
    }
  } else if (PKLayer* work = WorkLayerOf(page)) {
    RECT extent{0, 0, 0, 0};
    if (!work->GetImage() || !work->GetImage()->GetExtentRect(extent)) return 0;
    mask = work;
    const KxRect e(extent.left, extent.top, extent.right, extent.bottom);
    area = layer ? page->PageRectToLayer(page->LayerRectToPage(e, work), layer) : e;
  }

  try {
    CheckAbortEx(abortable);
    const SeedTable seeds(dustValues, dustCount, replacement);
    // The search copy takes every measured region, so that it is not found
    // again; the reference copy keeps the image as it was, so that erased
    // regions change no later measure.
    ImagePtr search(image->CreateAndCopyAll());
    ImagePtr reference(image->CreateAndCopyAll());
    if (!search || !reference) kxThrowError(KXERR_OUT_OF_MEMORY, 0);
    CheckAbortEx(abortable);

    KxVOffscreenAutoLock imageLock(image, 1);
    KxVOffscreenAutoLock searchLock(search.get(), 1);
    KxVOffscreenAutoLock referenceLock(reference.get(), 0);
    std::unique_ptr<MaskMap> map;
    if (mask && mask->GetImage()) map = std::make_unique<MaskMap>(page, layer, image, mask, false);
    KxVOffscreenAutoLock maskLock(map ? map->Image() : nullptr, 0);
    if (outRect) *outRect = area;
    if (!seeds.any) return 1;

    KxRect measureWindow = area;
    measureWindow.InflateRect(size + 1, size + 1);
    KxRect whole = search->GetRect(), clipped;
    measureWindow = clipped.IntersectRect(measureWindow, whole) ? clipped : KxRect();
    const uint32_t word = ReplacementWord(readDepth, replacement);
    const KxPoint none(0, 0);
    // Measures the region at the pixel and erases it when it is dust.
    auto region = [&](int px, int py) {
      if (map && !map->Inside(px, py)) return;
      KxRect measured;
      if (!search->FloodFill(measured, KxPoint(px, py), word, reference.get(), nullptr, none, measureWindow, 0,
                             nullptr, 0))
        return;
      if (measured.Width() > size || measured.Height() > size) return;
      LayerFloodFill(page, layer, nullptr, KxPoint(px, py), word, reference.get(), mask, none, image->GetRect(),
                     nullptr, 0);
    };

    // Block rows are read in place when the read depth is the image's own.
    const bool direct = image->GetBitCount() == readDepth;
    KxTArray<RECT> pieces;
    image->GetBlockArea(area, pieces, 1);
    for (int p = 0; p < pieces.GetCount(); ++p) {
      const RECT piece = pieces[p];
      if (!image->GetBlockExist(piece.left, piece.top)) continue;
      CheckAbortEx(abortable);
      const int w = piece.right - piece.left;
      const int first = piece.left & (KxVOffscreen::kBlockEdge - 1);
      for (int py = piece.top; py < piece.bottom; ++py) {
        if (!direct) {
          for (int px = piece.left; px < piece.right; ++px) {
            search->MoveCursor(px, py);
            if (seeds.seed[ReadAt(search.get(), readDepth)]) region(px, py);
          }
          continue;
        }
        // The row of the search copy's block from the block's first column: a
        // fill may move the block in memory, so the row is found again after one.
        auto rowOf = [&]() -> const uint8_t* {
          search->MoveCursor(piece.left - first, py);
          return search->GetCurrentAddress();
        };
        const uint8_t* row = rowOf();
        if (!row) continue;
        for (int i = NextSeedInRow(row, first, first + w, readDepth, seeds); i < first + w;
             i = NextSeedInRow(row, i + 1, first + w, readDepth, seeds)) {
          region(piece.left - first + i, py);
          row = rowOf();
        }
      }
    }
    return 1;
  } catch (const KxException& error) {
    if (error.GetErrorCode() == KXERR_USER_ABORT) return 0;
    throw;
  }
}

}  // namespace PKTOOL
