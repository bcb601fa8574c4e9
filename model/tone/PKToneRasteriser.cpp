// The renderers of the tone rasteriser. Every renderer works row by row over the target's
// blocks: it reads which pixels of the row lie inside the tone area (and which are
// reversed by the colour-switch image), computes the blend opacity of each pixel, and
// blends the row. Screens of a constant level (dot screens) repeat with the lattice's
// period; their opacities are computed once per period and kept in the work data.
#include "PKToneRasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKToneGradation.h"
#include "PKToneRaster.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// Has to be a power of two, since block edges are found below by masking with kBlock - 1.
constexpr int kBlock = KxVOffscreen::kBlockEdge;

// Needs a positive d; the result is then in 0..d-1, so it can index a repeating tile directly.
inline int64_t FloorMod(int64_t x, int64_t d) {
  const int64_t m = x % d;
  return m < 0 ? m + d : m;
}

// Not an inversion: white gives black, and each other colour, red for example, gives white.
uint32_t OppositeColour(uint32_t colour) { return (colour & 0xFFFFFF) == 0xFFFFFF ? 0u : 0xFFFFFFu; }

uint32_t InkColour(const PKToneDrawParams& tone, const PKToneDrawRecord& record) {
  return record.colorOverride ? record.overrideColor : tone.color;
}

inline int64_t FloorDiv(int64_t x, int64_t d) {
  const int64_t q = x / d;
  return (x % d != 0 && ((x < 0) != (d < 0))) ? q - 1 : q;
}

// Visits every pixel of `rect` that a (super) cell map laid at a lattice point covers:
// visit(x, y, k) with the pixel's map entry k. Lattice points are those of
// GetRotatedBounds, every `order`-th; a map is skipped when its square misses the
// rectangle, and so are its entries labelled outside the cell. Each pixel belongs to one
// cell, so each is visited once.
template <class Visit>
void WalkLattice(const PKToneWorkData& work, const uint8_t* labels, int order, const KxRect& rect, int originX,
                 int originY, Visit visit) {
  const int a = work.vectorA, b = work.vectorB, width = work.geometry.width;
  if (width <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return;
  const PKToneLatticeBounds bounds = GetRotatedBounds(rect, originX, originY, a, b, order);
  // The steps of `order` match the bounds only because GetRotatedBounds returns first values that
  // are multiples of it. Another start would shift the super cells against each other from one
  // rectangle to the next.
  for (int64_t row = bounds.firstRow; row <= bounds.lastRow; row += order)
    for (int64_t col = bounds.firstColumn; col <= bounds.lastColumn; col += order) {
      const int64_t X = originX + a * col - b * row, Y = originY + b * col + a * row;
      if (X + width <= rect.left || X >= rect.right || Y + width <= rect.top || Y >= rect.bottom) continue;
      // The map is cut to the rectangle here, so visit gets no coordinates outside it. Callers
      // index their buffers with x and y without a check of their own.
      const int i0 = static_cast<int>(std::max<int64_t>(0, rect.top - Y));
      const int i1 = static_cast<int>(std::min<int64_t>(width, rect.bottom - Y));
      const int j0 = static_cast<int>(std::max<int64_t>(0, rect.left - X));
      const int j1 = static_cast<int>(std::min<int64_t>(width, rect.right - X));
      for (int i = i0; i < i1; ++i) {
        const uint8_t* line = labels + static_cast<size_t>(i) * width;
        for (int j = j0; j < j1; ++j)
          if (line[j] != kToneCellOutside)
            visit(static_cast<int>(X + j), static_cast<int>(Y + i), i * width + j);
      }
    }
}

// Reads one value per target pixel of a row from an image sampled at (sx(x), sy): the
// image's blocks are reached through its cursor once per block, not once per pixel.
class ImageRowReader {
public:
  // Holds just the pointer; the caller keeps the image locked while rows are read.
  explicit ImageRowReader(KxVOffscreen* image) : m_image(image) {}

  // out[i] = value of the pixel at (xs[i], y): 1-bit 1 when set, other depths the first
  // byte (8 bits) or whether any byte is non-zero; 0 outside the image or its blocks.
  template <class XOf>
  void Read(int y, int count, XOf xOf, uint8_t* out, bool anyNonZero) {
    const int depth = m_image->GetBitCount();
    const int bytes = depth / 8;
    const int rowBytes = m_image->GetBlockRowBytes();
    // An empty column range makes the first pixel look up its block.
    int left = 1, right = 0;  // current block's columns
    const uint8_t* row = nullptr;
    for (int i = 0; i < count; ++i) {
      const int sx = xOf(i);
      if (sx < left || sx >= right) {
        if (sx < 0 || y < 0 || sx >= m_image->GetWidth() || y >= m_image->GetHeight()) {
          out[i] = 0;
          // Emptying the range again forces a fresh lookup for the next pixel, since no block
          // belongs to this one.
          left = 1;
          right = 0;
          continue;
        }
        m_image->MoveCursor(sx, y);
        KxRect block;
        uint8_t* base = nullptr;
        if (!m_image->GetCurrentBlock(block, base)) base = nullptr;
        // The range comes from the coordinate and not from the returned rectangle, so it is also
        // valid when there is no block: the other pixels of that block then read 0 without another
        // lookup.
        left = sx & ~(kBlock - 1);
        right = left + kBlock;
        row = base ? base + static_cast<ptrdiff_t>(y & (kBlock - 1)) * rowBytes : nullptr;
      }
      if (!row) {
        out[i] = 0;
        continue;
      }
      const int c = sx - left;
      if (depth == 1) {
        // The leftmost pixel is in the highest bit: column 10 is bit 5 of byte 1.
        out[i] = (row[c >> 3] >> (7 - (c & 7))) & 1;
      } else if (depth == 2) {
        out[i] = (row[c >> 2] >> (6 - 2 * (c & 3))) & 3;
      } else if (!anyNonZero) {
        out[i] = row[c * bytes];
      } else {
        // A colour pixel counts as set if one of its bytes is non-zero, so pure blue is set as
        // well.
        uint8_t v = 0;
        for (int k = 0; k < bytes; ++k) v |= row[c * bytes + k];
        out[i] = v ? 1 : 0;
      }
    }
  }

private:
  KxVOffscreen* m_image;
};

// One draw: the tone, the record, the area and the work data, with the images locked.
class ToneDraw {
public:
  // Keeps references to its four arguments, which therefore must outlive the object. All images
  // stay locked until it is destroyed, so the row loops can use block pointers without locking per
  // pixel.
  ToneDraw(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
           const PKToneWorkData& work)
      : m_tone(tone), m_area(area), m_record(record), m_work(work) {
    m_targetLock.Lock(record.target, 1);
    if (record.colorSwitch) m_switchLock.Lock(record.colorSwitch, 0);
    if (record.toneArea) m_areaLock.Lock(record.toneArea, 0);
    if (tone.toneImage) m_patternLock.Lock(tone.toneImage, 0);
    // A layer that screens its own image passes the same image twice; the lock taken for the tone
    // area then serves both uses.
    if (tone.sourceImage && tone.sourceImage != record.toneArea) m_sourceLock.Lock(tone.sourceImage, 0);
    if (tone.maskImage) m_maskLock.Lock(tone.maskImage, 0);
    m_colour = InkColour(tone, record);
    m_direct = record.outputKind == PKToneDrawRecord::kOutputDirect;
    // Locked once for the whole draw and handed to ToneLevelAt, which would else lock and unlock
    // the table at each pixel.
    if (tone.kind == 2 && !work.gradationTable.IsEmpty())
      m_gradation = static_cast<const int*>(work.gradationTable.Lock());
  }
  // The non-null pointer is the record that the table was locked, so the unlock matches the
  // constructor's lock exactly.
  ~ToneDraw() {
    if (m_gradation) m_work.gradationTable.Unlock();
  }
  // A copy would unlock the gradation table a second time.
  ToneDraw(const ToneDraw&) = delete;
  ToneDraw& operator=(const ToneDraw&) = delete;

  // Calls rowOpacity(x, y, xCount, uint16_t* out) to fill the opacities of a row piece and
  // blends them with `colour` where the row lies inside the tone area. Row pieces come
  // block by block; blockBegin(piece) runs before the rows of each block's piece.
  template <class RowOpacity>
  void ForEachRow(uint32_t colour, RowOpacity rowOpacity) {
    ForEachRow(colour, rowOpacity, [](const KxRect&) {});
  }
  template <class RowOpacity, class BlockBegin>
  void ForEachRow(uint32_t colour, RowOpacity rowOpacity, BlockBegin blockBegin) {
    KxVOffscreen* target = m_record.target;
    if (!target) return;
    KxRect rect = m_area.rect;
    // The area may reach beyond the image; cutting it here keeps the row code from checking each
    // pixel.
    rect.left = std::max<int>(rect.left, 0);
    rect.top = std::max<int>(rect.top, 0);
    rect.right = std::min(rect.right, target->GetWidth());
    rect.bottom = std::min(rect.bottom, target->GetHeight());
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    const int depth = target->GetBitCount();
    // Other depths have no blend rule, so the work is skipped before opacities are computed.
    if (depth != 2 && depth != 16 && depth != 24 && depth != 32) return;
    const int rowBytes = target->GetBlockRowBytes();
    // One row piece lies within one block, so kBlock entries are enough for each buffer.
    uint16_t alpha[kBlock];
    uint8_t inside[kBlock];
    uint8_t reversed[kBlock];
    // Both loops start at the block edge at or before the rectangle. Pieces then line up with the
    // target's blocks, and one base pointer is valid for a whole row piece.
    for (int by = rect.top & ~(kBlock - 1); by < rect.bottom; by += kBlock)
      for (int bx = rect.left & ~(kBlock - 1); bx < rect.right; bx += kBlock) {
        const int x0 = std::max<int>(rect.left, bx), x1 = std::min<int>(rect.right, bx + kBlock);
        const int y0 = std::max<int>(rect.top, by), y1 = std::min<int>(rect.bottom, by + kBlock);
        // Runs even if no row of the piece turns out to be inside the tone area, so a callback may
        // prepare its buffer here and rely on it in rowOpacity.
        blockBegin(KxRect(x0, y0, x1, y1));
        for (int y = y0; y < y1; ++y) {
          const int n = x1 - x0;
          // Tested before the opacities, which are the costly part, so rows fully outside cost
          // just the area lookup.
          if (!InsideRow(y, x0, n, inside)) continue;
          rowOpacity(x0, y, n, alpha);
          bool any = false;
          for (int i = 0; i < n; ++i) {
            // rowOpacity fills the row without knowing the area; pixels outside are cleared
            // afterwards.
            if (!inside[i]) alpha[i] = 0;
            any |= alpha[i] != 0;
          }
          // Leaving before the cursor moves means an untouched target gets no new block from an
          // empty row.
          if (!any) continue;
          const bool reverse = m_record.colorSwitch && !m_direct;
          if (reverse) {
            // The switch image is read at target coordinates, without the scale and offset that
            // the tone area uses.
            ImageRowReader reader(m_record.colorSwitch);
            reader.Read(y, n, [&](int i) { return x0 + i; }, reversed, false);
          }
          // The block is made (cleared) when the cursor first enters it for writing.
          target->MoveCursor(x0, y);
          KxRect block;
          uint8_t* base = nullptr;
          if (!target->GetCurrentBlock(block, base) || !base) continue;
          uint8_t* row = base + static_cast<ptrdiff_t>(y - block.top) * rowBytes;
          BlendRow(row, depth, x0 - block.left, n, alpha, reverse ? reversed : nullptr, colour);
        }
      }
  }

  // Whether any pixel of the row piece is inside the tone area; `inside` per pixel.
  bool InsideRow(int y, int x0, int n, uint8_t* inside) {
    KxVOffscreen* area = m_record.toneArea;
    if (!area) {
      // Without an area image the whole clipped rectangle is drawn.
      std::memset(inside, 1, static_cast<size_t>(n));
      return true;
    }
    ImageRowReader reader(area);
    // A reduction takes one area pixel for each target pixel, the first of its r by r group, and
    // does no averaging. With r = 4 and offsetY = 6, target row 10 reads area row 34.
    const int r = m_area.reduction;
    if (r >= 1) {
      const int sy = y * r - m_area.offsetY;
      reader.Read(sy, n, [&](int i) { return (x0 + i) * r - m_area.offsetX; }, inside, true);
    } else {
      const int sy = static_cast<int>((y / m_area.scale)) - m_area.offsetY;
      reader.Read(sy, n, [&](int i) { return static_cast<int>((x0 + i) / m_area.scale) - m_area.offsetX; }, inside,
                  true);
    }
    for (int i = 0; i < n; ++i)
      if (inside[i]) return true;
    return false;
  }

  void BlendRow(uint8_t* row, int depth, int column, int n, const uint16_t* alpha, const uint8_t* reversed,
                uint32_t colour) {
    // The depth is chosen once per row, outside the loops. Pixels with opacity 0 are skipped, and
    // a null `reversed` means that no pixel is reversed.
    switch (depth) {
      case 32:
        for (int i = 0; i < n; ++i)
          if (alpha[i])
            BlendToneBytes(row + 4 * (column + i), 32, 0, alpha[i], colour, m_direct, reversed && (reversed[i] & 1));
        break;
      case 24:
        for (int i = 0; i < n; ++i)
          if (alpha[i])
            BlendToneBytes(row + 3 * (column + i), 24, 0, alpha[i], colour, m_direct, reversed && (reversed[i] & 1));
        break;
      case 16:
        for (int i = 0; i < n; ++i)
          if (alpha[i])
            BlendToneBytes(row + 2 * (column + i), 16, 0, alpha[i], colour, m_direct, reversed && (reversed[i] & 1));
        break;
      case 2:
        for (int i = 0; i < n; ++i)
          if (alpha[i]) {
            // Four pixels share a byte, so column 5 is byte 1 at shift 4.
            const int c = column + i;
            BlendToneBytes(row + (c >> 2), 2, 6 - 2 * (c & 3), alpha[i], colour, m_direct,
                           reversed && (reversed[i] & 1));
          }
        break;
      default: break;
    }
  }

  // Tone position of a target pixel: integer rotation (scaled by 1000) or double rotation.
  void Position(int x, int y, bool integerRule, int& px, int& py) const {
    // Without rotation the centre plays no part and the position is exact.
    if (m_tone.rotation == 0) {
      px = x - m_record.originX;
      py = y - m_record.originY;
      return;
    }
    // Turns around the rotation centre first and then measures from the tone origin; the two
    // points may differ.
    const int u = x - m_record.rotationCentreX, v = y - m_record.rotationCentreY;
    if (integerRule) {
      // The factors are whole thousandths and the division cuts toward zero. With s = 600 and c =
      // 800, the point (100, 50) from the centre becomes (110, -20). The double rule can land on a
      // neighbouring pixel, so a screen must keep to one rule.
      const int s = qzDouble2Int(m_work.rotationSin * 1000.0), c = qzDouble2Int(m_work.rotationCos * 1000.0);
      px = (v * s + u * c) / 1000 + m_record.rotationCentreX - m_record.originX;
      py = (v * c - u * s) / 1000 + m_record.rotationCentreY - m_record.originY;
    } else {
      px = static_cast<int>(u * m_work.rotationCos + v * m_work.rotationSin) + m_record.rotationCentreX -
           m_record.originX;
      py = static_cast<int>(v * m_work.rotationCos - u * m_work.rotationSin) + m_record.rotationCentreY -
           m_record.originY;
    }
  }

  // The level of the tone at a target pixel: the pixel is turned into tone coordinates and looked
  // up there. Valid only while this object holds its locks.
  int Level(int x, int y, bool integerRule) const {
    int px, py;
    Position(x, y, integerRule, px, py);
    return ToneLevelAt(m_tone, m_record, m_work, px, py, m_gradation);
  }

  // The same formula as kind 1 of ToneLevelAt, so cached and per-pixel screens agree: density 50
  // gives 2048.
  int ConstantLevel() const { return qzDouble2Int(m_tone.density * 0.01 * 4096.0); }

  void FillArea() {
    // With `surround` the area takes the tone's own colour. Otherwise it gets the contrasting one,
    // so ink drawn on top shows up.
    const uint32_t colour = m_record.surround ? m_tone.color : OppositeColour(m_tone.color);
    const int opacity = m_record.opacity;
    ForEachRow(colour, [&](int, int, int n, uint16_t* out) {
      for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(opacity);
    });
  }

  void DrawGrey() {
    const int opacity = m_record.opacity;
    if (m_tone.kind == 1) {
      // One opacity serves all pixels. Density 50 gives 127 of 255, and with opacity 256 the
      // result is 256 - 128 = 128.
      const int a = opacity - qzMulDiv(255 - static_cast<int>(m_tone.density * 0.01 * 255), opacity, 256);
      ForEachRow(m_colour, [&](int, int, int n, uint16_t* out) {
        for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(std::max(a, 0));
      });
    } else if (m_tone.kind == 2 || m_tone.kind == 3 || m_tone.kind == 6 || m_tone.kind == 7) {
      ForEachRow(m_colour, [&](int x0, int y, int n, uint16_t* out) {
        for (int i = 0; i < n; ++i) {
          // Levels run to 4096 and are brought to 0..255 first: level 2048 gives 127 and, with
          // opacity 256, the same 128 as a flat density of 50.
          const int t = Level(x0 + i, y, true);
          out[i] = static_cast<uint16_t>(std::max(opacity - qzMulDiv(255 - (t * 255 / 4096), opacity, 256), 0));
        }
      });
    }
  }

  // ---- The lattice screens ----
  // DrawDots (screen types 8, 9): the dot image's byte d of the pixel's map entry, 255 for
  // none, gives opacity - d x opacity / 256.
  void DrawDots(PKToneWorkData& work) {
    const auto* dots = work.dotImage.IsEmpty() ? nullptr : static_cast<const uint8_t*>(work.dotImage.Lock());
    if (!dots) return;
    const int opacity = m_record.opacity;
    // The level passed in is ignored, because the byte in the dot image already decides the
    // opacity.
    DrawLatticeScreen(work, 1, true, [&](int k, int) {
      const int d = dots[k];
      // The byte 255 is tested apart because the formula would leave 256 - 255 = 1 there. Byte 64
      // with opacity 256 gives 192.
      return d == 255 ? 0 : opacity - qzMulDiv(d, opacity, 256);
    });
    work.dotImage.Unlock();
  }

  // DrawShapeDots (screen types 10, 11): ink where the work data's dot shape covers the
  // pixel's screen-frame coordinates for the spot size of the pixel's level.
  void DrawShapeDots(PKToneWorkData& work) {
    if (work.spotSizes.IsEmpty() || work.pixelCoords.IsEmpty()) return;
    const auto* spots = static_cast<const double*>(work.spotSizes.Lock());
    const auto* coords = static_cast<const double*>(work.pixelCoords.Lock());
    const int opacity = m_record.opacity;
    // ToneShapeCovers wants half the cell side, measured from the cell's middle.
    const double half = work.cellSize / 2.0;
    DrawLatticeScreen(work, 1, true, [&](int k, int e) {
      // The clamp keeps a level outside the table's range from reading past its ends.
      const double t = spots[std::clamp(e, 0, kToneLevelMax)];
      // Coordinates are stored in pairs, u at 2k and v at 2k + 1, for map entry k.
      return ToneShapeCovers(work.dotShape, e, t, coords[2 * k], coords[2 * k + 1], half, work.screenAngle) ? opacity
                                                                                                             : 0;
    });
    work.spotSizes.Unlock();
    work.pixelCoords.Unlock();
  }

  // DrawSuperCell (screen type 12): ink where the pixel's level reaches the threshold of
  // its entry in the super cell's tile; levels use the tone's rotation in doubles.
  void DrawSuperCell(PKToneWorkData& work) {
    if (work.thresholdTile.IsEmpty()) return;
    const auto* thresholds = static_cast<const int*>(work.thresholdTile.Lock());
    const int opacity = m_record.opacity;
    // The comparison includes equality: a pixel whose level is the same as its threshold is inked.
    DrawLatticeScreen(work, std::max(work.superCellOrder, 1), false,
                      [&](int k, int e) { return e >= thresholds[k] ? opacity : 0; });
    work.thresholdTile.Unlock();
  }

  // The walk the three lattice screens share: every pixel of the area that a (super) cell
  // map laid at a lattice point covers gets opacityOf(entry, level) (clamped at 0). A
  // screen of one level (kind 1) repeats with the lattice's period: its opacities are
  // walked once over one period, kept in the work data and copied row by row; other
  // screens walk the cells that reach each target block.
  template <class OpacityOf>
  void DrawLatticeScreen(PKToneWorkData& work, int order, bool integerRule, OpacityOf opacityOf) {
    // A zero vector spans no lattice, and an empty map has no labels to walk.
    if (work.cellMap.IsEmpty() || (work.vectorA == 0 && work.vectorB == 0)) return;
    const auto* labels = static_cast<const uint8_t*>(work.cellMap.Lock());
    const int elements = work.geometry.elementCount;
    // Entry -1 marks a pixel that no cell covers and gives 0. Negative opacities are raised to 0
    // before the cast, which would turn them into large values.
    const auto opacityAt = [&](int k, int e) -> uint16_t {
      return k < 0 || k >= elements ? 0 : static_cast<uint16_t>(std::max(opacityOf(k, e), 0));
    };
    PKToneLattice lattice;
    lattice.Init(work.vectorA, work.vectorB, order);
    const int64_t period = lattice.Period();
    const bool constant = m_tone.kind == 1;
    // The limit bounds the memory, which grows with the square of the period; constant screens
    // with longer periods take the block-by-block way below.
    if (constant && period <= PKToneScreenCache::kMaxPeriod) {
      PKToneScreenCache& cache = work.screenCache;
      if (cache.period != period) {
        // Starts at -1 so that a pixel missed by the walk stays empty.
        cache.entries.assign(static_cast<size_t>(period * period), -1);
        const int p = static_cast<int>(period);
        // The tile is built around origin (0, 0). The real origin comes in when rows are copied,
        // so moving the screen needs no new tile.
        WalkLattice(work, labels, order, KxRect(0, 0, p, p), 0, 0,
                    [&](int x, int y, int k) { cache.entries[static_cast<size_t>(y) * p + x] = k; });
        cache.period = period;
        // Forces the opacities to be computed again for the new entries.
        cache.opacityKey = -1;
      }
      const int level = ConstantLevel();
      // Levels up to 4096 stay below the factor 8192, so two pairs of opacity and level do not
      // share a key: opacity 256 at level 2048 gives 2099200.
      const int key = m_record.opacity * 8192 + level;
      // A change of opacity or density repeats just this table lookup and keeps the entries of the
      // lattice walk.
      if (cache.opacityKey != key) {
        cache.opacities.resize(cache.entries.size());
        for (size_t i = 0; i < cache.entries.size(); ++i) cache.opacities[i] = opacityAt(cache.entries[i], level);
        cache.opacityKey = key;
      }
      ForEachRow(m_colour, [&](int x0, int y, int count, uint16_t* out) {
        const int64_t ty = FloorMod(y - m_record.originY, period);
        const uint16_t* src = cache.opacities.data() + ty * period;
        int64_t tx = FloorMod(x0 - m_record.originX, period);
        int i = 0;
        // Copies up to the tile's right edge and goes on at its left. With period 10, start 7 and
        // 25 pixels, the runs are 3, 10, 10 and 2.
        while (i < count) {
          const int run = static_cast<int>(std::min<int64_t>(count - i, period - tx));
          std::memcpy(out + i, src + tx, sizeof(uint16_t) * static_cast<size_t>(run));
          i += run;
          tx = 0;
        }
      });
    } else {
      const int level = ConstantLevel();
      std::vector<uint16_t> block;
      KxRect piece;
      // The block callback computes a whole piece at once and the row callback only copies from
      // it. This relies on ForEachRow announcing each piece before its rows.
      ForEachRow(
          m_colour,
          [&](int x0, int y, int count, uint16_t* out) {
            std::memcpy(out, block.data() + static_cast<size_t>(y - piece.top) * piece.Width() + (x0 - piece.left),
                        sizeof(uint16_t) * static_cast<size_t>(count));
          },
          [&](const KxRect& rect) {
            piece = rect;
            // Cleared for each piece, so pixels no cell covers do not keep opacities of the
            // previous block.
            block.assign(static_cast<size_t>(rect.Width()) * rect.Height(), 0);
            WalkLattice(work, labels, order, rect, m_record.originX, m_record.originY, [&](int x, int y, int k) {
              // Just the pixels that a cell covers ask for a level, which for patterns and
              // gradations is the slow step.
              const int e = constant ? level : Level(x, y, integerRule);
              block[static_cast<size_t>(y - rect.top) * rect.Width() + (x - rect.left)] = opacityAt(k, e);
            });
          });
    }
    work.cellMap.Unlock();
  }

  void DrawNoiseScreen() {
    float fx, fy, f0;
    GetNoiseScale(m_tone.noiseSize, m_tone.noiseStretch, static_cast<float>(m_record.scalePercent),
                  m_record.resolution, m_work.screenAngle, &fx, &fy, &f0);
    const int opacity = m_record.opacity;
    const int kind = m_tone.kind;
    // These kinds draw nothing; leaving before the table is locked means there is nothing to
    // unlock.
    if (kind == 4 || kind == 5) return;
    const bool turned = m_work.screenAngle != 0;
    const auto* table =
        m_work.noiseLevels.IsEmpty() ? nullptr : static_cast<const uint8_t*>(m_work.noiseLevels.Lock());
    // The smoothed edge needs a flat density, since the density alone picks the table row used for
    // the whole draw.
    const bool fine = kind == 1 && m_work.oversample && table;
    const int row = qzDouble2Int(m_tone.density * 0.01 * 255);
    const float density = static_cast<float>(m_tone.density * 0.01);
    ForEachRow(m_colour, [&](int x0, int y, int n, uint16_t* out) {
      const float dy = static_cast<float>(y - m_record.originY);
      for (int i = 0; i < n; ++i) {
        const float dx = static_cast<float>(x0 + i - m_record.originX);
        float X, Y;
        if (turned) {
          const float c = static_cast<float>(m_work.screenCos), s = static_cast<float>(m_work.screenSin);
          // The turn comes before the two scales, so a stretched grain follows the turned axes and
          // not the page.
          X = fx * (dx * c + dy * s);
          Y = fy * (dy * c - dx * s);
        } else {
          X = fx * dx;
          Y = fy * dy;
        }
        const float l = NoiseDensity(X, Y, f0);
        int a = 0;
        if (fine) {
          // Each row has 256 columns, read backwards: noise 0 takes column 255 and noise 1 column
          // 0. NoiseDensity's clamp to 0..1 keeps the column in range.
          const int q = table[row * 256 + (255 - static_cast<int>(l * 255.0f))];
          a = opacity - qzMulDiv(q, opacity, 256);
        } else if (kind == 1) {
          // The strict comparison leaves density 0 empty even where the noise is exactly 0.
          a = l < density ? opacity : 0;
        } else {
          // Level and noise are brought to the same 0..1 range, so the tone decides pixel by pixel
          // how much grain becomes ink.
          a = l < Level(x0 + i, y, true) / 4096.0f ? opacity : 0;
        }
        out[i] = static_cast<uint16_t>(std::max(a, 0));
      }
    });
    if (table) m_work.noiseLevels.Unlock();
  }

  void DrawImageTemplate() {
    const KxRect& tile = m_tone.tileRect;
    if (tile.right <= tile.left || tile.bottom <= tile.top || !m_tone.toneImage) return;
    const double product = m_tone.scale * 0.01 * m_record.scalePercent * 0.01;
    // Pattern pixels per target pixel: a tone at 100 percent in a 50 percent view gives 2. A zero
    // scale falls back to 1 and avoids the division.
    const double f = product == 0.0 ? 1.0 : 1.0 / product;
    // At a factor of 2 or more the pattern is averaged from 2 by 2 samples; below that one sample
    // is taken.
    const int samples = std::clamp(static_cast<int>(f), 1, 2);
    // Degrees to radians: pi times 1/180.
    const double theta = m_tone.rotation * 3.141592653589793 * 0.005555555555555556;
    const double sn = std::sin(theta), cs = std::cos(theta);
    const int s1000 = qzDouble2Int(sn * 1000.0), c1000 = qzDouble2Int(cs * 1000.0);
    const bool white = (m_tone.color & 0xFFFFFF) == 0xFFFFFF;
    const bool magnified = m_record.scalePercent >= 200.0;
    const int opacity = m_record.opacity;
    // Colour rows are blended in two passes: the tone colour, then white.
    const auto source = [&](int x, int y, double si, double sj, int& sx, int& sy) {
      int px, py;
      // Follows the same integer rule as Position, so patterns and screens turn alike.
      if (m_tone.rotation == 0) {
        px = x - m_record.originX;
        py = y - m_record.originY;
      } else {
        const int u = x - m_record.rotationCentreX, v = y - m_record.rotationCentreY;
        px = (v * s1000 + u * c1000) / 1000 + m_record.rotationCentreX - m_record.originX;
        py = (v * c1000 - u * s1000) / 1000 + m_record.rotationCentreY - m_record.originY;
      }
      // Sub-sample offsets turned with the tone.
      const double ox = si * cs + sj * sn, oy = sj * cs - si * sn;
      sx = static_cast<int>((px + ox) * f);
      sy = static_cast<int>((py + oy) * f);
      // Repeats the tile without end in all directions, also for negative positions.
      WrapIntoRect(sx, sy, tile);
    };
    const auto masked = [&](int sx, int sy) {
      // A non-zero grey means left out. In a 1-bit mask those are the clear pixels, because
      // SampleGreyValue reads them as 255.
      return m_tone.maskImage && SampleGreyValue(sx, sy, m_tone.maskImage) != 0;
    };
    // For each pixel: the opacity toward the tone colour (positive) or toward white (negative).
    const auto sample = [&](int x, int y) -> int {
      // A white tone is cut out by the mask alone: the pattern's grey is not read, and the
      // negative result sends the pixel to the white pass.
      if (!magnified && white) {
        int sx, sy;
        source(x, y, 0, 0, sx, sy);
        return masked(sx, sy) ? 0 : -255;
      }
      const int count = magnified ? 1 : samples;
      int sum = 0, unmasked = 0;
      for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
          int sx, sy;
          source(x, y, double(j) / count, double(i) / count, sx, sy);
          if (masked(sx, sy)) {
            // A masked sample counts as white paper in the average, which softens the edge of the
            // pattern.
            sum += 255;
          } else {
            sum += SampleGreyValue(sx, sy, m_tone.toneImage);
            ++unmasked;
          }
        }
      // Fully masked pixels stay transparent; without this test their average of 255 would paint
      // them white.
      if (!unmasked) return 0;
      const int g = sum / (count * count);
      // Darker greys give ink: grey 64 at opacity 256 gives 192. Greys 254 and 255 count as paper
      // and come back negative, 255 with the full opacity.
      if (g < 254) return std::max(opacity - qzMulDiv(g, opacity, 256), 0);
      return -std::max(opacity - qzMulDiv(255 - g, opacity, 256), 0);
    };
    std::vector<int> rowValues;
    // The sign sends each pixel to one pass, since a row is blended with a single colour. The
    // samples are computed anew in the second pass.
    for (int pass = 0; pass < 2; ++pass) {
      const uint32_t colour = pass == 0 ? m_colour : 0xFFFFFFu;
      ForEachRow(colour, [&](int x0, int y, int n, uint16_t* out) {
        for (int i = 0; i < n; ++i) {
          const int v = sample(x0 + i, y);
          out[i] = static_cast<uint16_t>(pass == 0 ? std::max(v, 0) : std::max(-v, 0));
        }
      });
    }
  }

private:
  const PKToneDrawParams& m_tone;
  const PKToneDrawArea& m_area;
  const PKToneDrawRecord& m_record;
  const PKToneWorkData& m_work;
  KxVOffscreenAutoLock m_targetLock, m_switchLock, m_areaLock, m_patternLock, m_sourceLock, m_maskLock;
  uint32_t m_colour = 0;
  bool m_direct = false;
  // Set only for kind 2 with a filled table; otherwise null, and ToneLevelAt then locks the table
  // itself if it needs it.
  const int* m_gradation = nullptr;
};

}  // namespace

bool PrepareToneDrawArea(const PKToneDrawRecord& record, PKToneDrawArea& area) {
  const double s = record.scalePercent;
  // The comparisons are exact because these percentages are exact binary fractions. Another scale
  // gives 0, which makes later code divide by `scale` instead.
  area.reduction = s == 100.0 ? 1 : s == 50.0 ? 2 : s == 25.0 ? 4 : s == 12.5 ? 8 : s == 6.25 ? 16 : s == 3.125 ? 32 : 0;
  area.scale = s * 0.01;
  area.inverse = area.scale == 0.0 ? 0.0 : 1.0 / area.scale;
  area.offsetX = record.toneAreaOffsetX;
  area.offsetY = record.toneAreaOffsetY;
  area.rect = record.clip;
  if (!record.toneArea) return area.rect.right > area.rect.left && area.rect.bottom > area.rect.top;
  // The area's rectangle is moved by its offset while still in its own pixels and scaled
  // afterwards. This is the reverse of the lookup in InsideRow, which scales first and then
  // subtracts the offset.
  int e[4] = {record.toneAreaRect.left + area.offsetX, record.toneAreaRect.top + area.offsetY,
              record.toneAreaRect.right + area.offsetX, record.toneAreaRect.bottom + area.offsetY};
  // At 25 percent an edge at 10 becomes 10 / 4 = 2.
  for (int& v : e) v = area.reduction >= 1 ? v / area.reduction : qzDouble2Int(v * area.scale);
  area.rect.left = std::max<int>(area.rect.left, e[0]);
  area.rect.top = std::max<int>(area.rect.top, e[1]);
  area.rect.right = std::min<int>(area.rect.right, e[2]);
  area.rect.bottom = std::min<int>(area.rect.bottom, e[3]);
  // False means that the clip and the area do not meet, and the caller can stop before it sets up
  // work data.
  return area.rect.right > area.rect.left && area.rect.bottom > area.rect.top;
}

// Answers for one pixel with the same coordinate rule as ToneDraw::InsideRow. It locks the mask at
// each call, which makes it costly for whole rows.
bool IsInsideDrawMask(const PKToneDrawArea& area, const PKToneDrawRecord& record, int x, int y) {
  KxVOffscreen* mask = record.toneArea;
  if (!mask) return true;
  int sx, sy;
  if (area.reduction >= 1) {
    sx = x * area.reduction - area.offsetX;
    sy = y * area.reduction - area.offsetY;
  } else {
    sx = static_cast<int>(x / area.scale) - area.offsetX;
    sy = static_cast<int>(y / area.scale) - area.offsetY;
  }
  // Pixels beyond the mask are outside, and the cursor is not moved there.
  if (sx < 0 || sy < 0 || sx >= mask->GetWidth() || sy >= mask->GetHeight()) return false;
  KxVOffscreenAutoLock lock(mask, 0);
  mask->MoveCursor(sx, sy);
  if (mask->GetBitCount() == 1) return mask->Get1BitColor() != 0;
  if (mask->GetBitCount() == 8) return mask->Get8BitColor() != 0;
  return (mask->Get32BitColor() & 0xFFFFFF) != 0;
}

PKToneLatticeBounds GetRotatedBounds(const KxRect& rect, int originX, int originY, int a, int b, int order) {
  PKToneLatticeBounds bounds;
  const int64_t span = int64_t(a) * a + int64_t(b) * b;
  // Without a lattice the default bounds are returned, which also avoids dividing by zero.
  if (span == 0) return bounds;
  const int64_t n = std::max(order, 1);
  // A pixel (x, y) from the origin lies at (a x + b y) / span columns and (a y - b x) / span
  // rows; the extremes over the rectangle are at its corners.
  int64_t columns[2] = {INT64_MAX, INT64_MIN}, rows[2] = {INT64_MAX, INT64_MIN};
  for (const int64_t x : {int64_t(rect.left) - originX, int64_t(rect.right) - originX})
    for (const int64_t y : {int64_t(rect.top) - originY, int64_t(rect.bottom) - originY}) {
      // These are projections times span; dividing after the extremes are known keeps them exact.
      // For vector (3, 1) and a rectangle from (0, 0) to (10, 10), columns project to 0..40 and
      // rows to -10..30, which gives columns -2..6 and rows -3..5 with the margin.
      columns[0] = std::min(columns[0], a * x + b * y);
      columns[1] = std::max(columns[1], a * x + b * y);
      rows[0] = std::min(rows[0], a * y - b * x);
      rows[1] = std::max(rows[1], a * y - b * x);
    }
  // A map reaches 2 lattice units from its point (2n for a super cell's map).
  const auto first = [&](int64_t v) { return n * FloorDiv(FloorDiv(v, span) - 2 * n, n); };
  // Rounds up, where `first` rounds down to a multiple of n, so the range can only be too wide.
  // WalkLattice skips the surplus maps.
  const auto last = [&](int64_t v) { return -FloorDiv(-v, span) + 2 * n; };
  bounds.firstColumn = static_cast<int>(first(columns[0]));
  bounds.firstRow = static_cast<int>(first(rows[0]));
  bounds.lastColumn = static_cast<int>(last(columns[1]));
  bounds.lastRow = static_cast<int>(last(rows[1]));
  return bounds;
}

// Returns the tone's darkness at a tone position, 0 for a missing image or table or an unknown
// kind. A caller that already holds the gradation table locked passes it in `gradation`; with null
// the table is locked and released within the call.
int ToneLevelAt(const PKToneDrawParams& tone, const PKToneDrawRecord& record, const PKToneWorkData& work, int px,
                int py, const int* gradation) {
  switch (tone.kind) {
    case 1: return qzDouble2Int(tone.density * 0.01 * 4096.0);
    case 2: {
      if (work.gradationTable.IsEmpty() || work.gradationLength <= 0) return 0;
      const int* table = gradation ? gradation : static_cast<const int*>(work.gradationTable.Lock());
      int level = 0;
      if (tone.gradationShape == 1) {
        level = LookupLinearGradation(px, work.gradationLength, work.gradationExact, table, work.gradationWrap);
      } else if (tone.gradationShape == 2) {
        const double aspect = tone.gradationAspect * 0.01;
        // The lookup takes the squared aspect, worked out here from the percentage.
        level = LookupRadialGradation(px, py, work.gradationLength, work.gradationExact, table, aspect * aspect,
                                      work.gradationWrap);
      }
      if (!gradation) work.gradationTable.Unlock();
      return level;
    }
    case 3:
    case 6:
    case 7: {
      KxVOffscreen* image = tone.kind == 7 ? tone.sourceImage : tone.toneImage;
      if (!image) return 0;
      const double product = tone.scale * 0.01 * record.scalePercent * 0.01;
      // Undoes both the tone's own scale and the view's scale, as DrawImageTemplate does.
      const double f = product == 0.0 ? 1.0 : 1.0 / product;
      int sx = static_cast<int>(px * f), sy = static_cast<int>(py * f);
      if (tone.kind == 7 && image == record.toneArea) {
        // A layer screening its own image reads the grey under the pixel the
        // way its area is read: through the layer's offset, not the screen's
        // origin, which a move that grows the canvas leaves elsewhere.
        const double scale = record.scalePercent * 0.01;
        if (scale > 0.0) {
          // Adding the origin gives back the target pixel, which is then mapped like the area: px
          // = 20, origin 5, scale 0.5 and offset 10 read column 50 - 10 = 40.
          sx = static_cast<int>((px + record.originX) / scale) - record.toneAreaOffsetX;
          sy = static_cast<int>((py + record.originY) / scale) - record.toneAreaOffsetY;
        }
      }
      // Patterns repeat; a source image is a picture with one place on the page and is not tiled.
      if (tone.kind != 7) WrapIntoRect(sx, sy, tone.tileRect);
      if (tone.kind == 7 && image->GetBitCount() <= 8) {
        // A grey layer image holds ink densities.
        KxVOffscreenAutoLock lock(image, 0);
        image->MoveCursor(sx, sy);
        int v = image->GetBitCount() == 1 ? (image->Get1BitColor() ? 255 : 0) : image->Get8BitColor();
        // The map works on brightness and the value here is ink, so it is inverted before and
        // after the lookup. A map that changes nothing then leaves v as it was.
        if (work.levelMapInUse) v = 255 - work.levelMap[255 - v];
        // Full ink 255 reaches exactly 4096; 128 gives 2056.
        return v * 4096 / 255;
      }
      return SampleDarkness(sx, sy, image, work.levelMapInUse, work.levelMap);
    }
    default: return 0;
  }
}

void DrawNoise(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
               const PKToneWorkData& work) {
  // The object is there for its locks, which last until the noise is drawn.
  ToneDraw draw(tone, area, record, work);
  draw.DrawNoiseScreen();
}

void DrawImageTone(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record) {
  // The template drawing reads no work data, so an empty one satisfies the constructor. It is
  // declared first and thus outlives the object that refers to it.
  PKToneWorkData none;
  ToneDraw draw(tone, area, record, none);
  draw.DrawImageTemplate();
}

int DrawWithWorkData(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
                     PKToneWorkData& work, int greyToCaller) {
  // Refers to the same work data that is built further down, so tables made after this line are
  // visible to the draw methods.
  ToneDraw draw(tone, area, record, work);
  // The background has to come first, since the screen is blended over it.
  if (record.outputKind == PKToneDrawRecord::kOutputDirect) draw.FillArea();
  const int type = work.screenType;
  if (type == 7 || type == PKToneWorkData::kScreenDotsFine || type == PKToneWorkData::kScreenShapesFine ||
      type == PKToneWorkData::kScreenNoiseFine)
    work.oversample = 1;
  // Returning 0 tells the caller that the grey was not drawn and is left to it; 1 means the
  // drawing is done.
  if (type == PKToneWorkData::kScreenGrey && greyToCaller == 1 && (tone.kind == 1 || tone.kind == 7)) {
    work.rebuild = 0;
    return 0;
  }
  switch (type) {
    case PKToneWorkData::kScreenGrey: draw.DrawGrey(); break;
    case PKToneWorkData::kScreenDots:
    case PKToneWorkData::kScreenDotsFine:
      // The tables have to exist before the draw methods lock them; those return without drawing
      // when a table is empty. The other screen types below keep the same order.
      work.BuildDotImage();
      draw.DrawDots(work);
      break;
    case PKToneWorkData::kScreenShapes:
    case PKToneWorkData::kScreenShapesFine:
      work.BuildSpotTables();
      draw.DrawShapeDots(work);
      break;
    case PKToneWorkData::kScreenSuperCell:
      work.BuildThresholdTile();
      draw.DrawSuperCell(work);
      break;
    case PKToneWorkData::kScreenNoise:
    case PKToneWorkData::kScreenNoiseFine: draw.DrawNoiseScreen(); break;
    default: break;
  }
  if (work.density != 0 && work.patternAfterPass) draw.FillArea();
  // Reached only after a complete draw. If something throws before, DrawToneWith releases the data
  // instead.
  work.rebuild = 0;
  return 1;
}

// Runs the callback with work data that fits the record. Without a cache from the caller it uses a
// temporary one that is gone after the call; a cache marked for rebuild or made for another
// context is emptied first.
int DrawToneWith(const PKToneDrawRecord& record, PKToneWorkData* work,
                 const std::function<int(PKToneWorkData&)>& drawWithWorkData) {
  std::unique_ptr<PKToneWorkData> temporary;
  if (!work) {
    temporary = std::make_unique<PKToneWorkData>();
    work = temporary.get();
  } else if (work->rebuild || !work->IsSameContext(record)) {
    work->Release();
  }
  try {
    return drawWithWorkData(*work);
  } catch (...) {
    // A failed draw can leave tables half built. Emptying them keeps the next call from reusing
    // them, and the exception still reaches the caller.
    work->Release();
    throw;
  }
}

int DrawToneParams(const PKToneDrawParams& tone, const PKToneDrawRecord& record, PKToneWorkData* work,
                   int greyToCaller) {
  PKToneDrawArea area;
  // An empty area counts as drawn, so the caller does not try to paint the grey itself.
  if (!PrepareToneDrawArea(record, area)) return 1;
  return DrawToneWith(record, work, [&](PKToneWorkData& w) {
    // Must run before the draw, which chooses its renderer from the screen type in the work data.
    w.SetupScreen(tone, record);
    return DrawWithWorkData(tone, area, record, w, greyToCaller);
  });
}

}  // namespace PKTOOL
