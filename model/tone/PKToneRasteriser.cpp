// The renderers of the tone rasteriser. Every renderer works row by row over the target's
// blocks: it reads which pixels of the row lie inside the tone area (and which are
// reversed by the colour-switch image), computes the blend opacity of each pixel, and
// blends the row. Screens of a constant level (dot screens) repeat with the lattice's
// period; their opacities are computed once per period and kept in the work data.
#include "PKToneRasteriser.h"

#include <algorithm>
#include <cmath>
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

constexpr int kBlock = KxVOffscreen::kBlockEdge;

inline int64_t FloorMod(int64_t x, int64_t d) {
  const int64_t m = x % d;
  return m < 0 ? m + d : m;
}

uint32_t OppositeColour(uint32_t colour) { return (colour & 0xFFFFFF) == 0xFFFFFF ? 0u : 0xFFFFFFu; }

uint32_t InkColour(const PKToneDrawParams& tone, const PKToneDrawRecord& record) {
  return record.colorOverride ? record.overrideColor : tone.color;
}

// Reads one value per target pixel of a row from an image sampled at (sx(x), sy): the
// image's blocks are reached through its cursor once per block, not once per pixel.
class ImageRowReader {
public:
  explicit ImageRowReader(KxVOffscreen* image) : m_image(image) {}

  // out[i] = value of the pixel at (xs[i], y): 1-bit 1 when set, other depths the first
  // byte (8 bits) or whether any byte is non-zero; 0 outside the image or its blocks.
  template <class XOf>
  void Read(int y, int count, XOf xOf, uint8_t* out, bool anyNonZero) {
    const int depth = m_image->GetBitCount();
    const int bytes = depth / 8;
    const int rowBytes = m_image->GetBlockRowBytes();
    int left = 1, right = 0;  // current block's columns
    const uint8_t* row = nullptr;
    for (int i = 0; i < count; ++i) {
      const int sx = xOf(i);
      if (sx < left || sx >= right) {
        if (sx < 0 || y < 0 || sx >= m_image->GetWidth() || y >= m_image->GetHeight()) {
          out[i] = 0;
          left = 1;
          right = 0;
          continue;
        }
        m_image->MoveCursor(sx, y);
        KxRect block;
        uint8_t* base = nullptr;
        if (!m_image->GetCurrentBlock(block, base)) base = nullptr;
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
        out[i] = (row[c >> 3] >> (7 - (c & 7))) & 1;
      } else if (depth == 2) {
        out[i] = (row[c >> 2] >> (6 - 2 * (c & 3))) & 3;
      } else if (!anyNonZero) {
        out[i] = row[c * bytes];
      } else {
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
  ToneDraw(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
           const PKToneWorkData& work)
      : m_tone(tone), m_area(area), m_record(record), m_work(work) {
    m_targetLock.Lock(record.target, 1);
    if (record.colorSwitch) m_switchLock.Lock(record.colorSwitch, 0);
    if (record.toneArea) m_areaLock.Lock(record.toneArea, 0);
    if (tone.toneImage) m_patternLock.Lock(tone.toneImage, 0);
    if (tone.sourceImage && tone.sourceImage != record.toneArea) m_sourceLock.Lock(tone.sourceImage, 0);
    if (tone.maskImage) m_maskLock.Lock(tone.maskImage, 0);
    m_colour = InkColour(tone, record);
    m_direct = record.outputKind == PKToneDrawRecord::kOutputDirect;
    if (tone.kind == 2 && !work.gradationTable.IsEmpty())
      m_gradation = static_cast<const int*>(work.gradationTable.Lock());
  }
  ~ToneDraw() {
    if (m_gradation) m_work.gradationTable.Unlock();
  }
  ToneDraw(const ToneDraw&) = delete;
  ToneDraw& operator=(const ToneDraw&) = delete;

  // Calls opacityOf(x, y, xCount, uint16_t* out) to fill the opacities of a row piece and
  // blends them with `colour` where the row lies inside the tone area.
  template <class RowOpacity>
  void ForEachRow(uint32_t colour, RowOpacity rowOpacity) {
    KxVOffscreen* target = m_record.target;
    if (!target) return;
    KxRect rect = m_area.rect;
    rect.left = std::max<int>(rect.left, 0);
    rect.top = std::max<int>(rect.top, 0);
    rect.right = std::min(rect.right, target->GetWidth());
    rect.bottom = std::min(rect.bottom, target->GetHeight());
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    const int depth = target->GetBitCount();
    if (depth != 2 && depth != 16 && depth != 24 && depth != 32) return;
    const int rowBytes = target->GetBlockRowBytes();
    uint16_t alpha[kBlock];
    uint8_t inside[kBlock];
    uint8_t reversed[kBlock];
    for (int by = rect.top & ~(kBlock - 1); by < rect.bottom; by += kBlock)
      for (int bx = rect.left & ~(kBlock - 1); bx < rect.right; bx += kBlock) {
        const int x0 = std::max<int>(rect.left, bx), x1 = std::min<int>(rect.right, bx + kBlock);
        const int y0 = std::max<int>(rect.top, by), y1 = std::min<int>(rect.bottom, by + kBlock);
        for (int y = y0; y < y1; ++y) {
          const int n = x1 - x0;
          if (!InsideRow(y, x0, n, inside)) continue;
          rowOpacity(x0, y, n, alpha);
          bool any = false;
          for (int i = 0; i < n; ++i) {
            if (!inside[i]) alpha[i] = 0;
            any |= alpha[i] != 0;
          }
          if (!any) continue;
          const bool reverse = m_record.colorSwitch && !m_direct;
          if (reverse) {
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
      std::memset(inside, 1, static_cast<size_t>(n));
      return true;
    }
    ImageRowReader reader(area);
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
    if (m_tone.rotation == 0) {
      px = x - m_record.originX;
      py = y - m_record.originY;
      return;
    }
    const int u = x - m_record.rotationCentreX, v = y - m_record.rotationCentreY;
    if (integerRule) {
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

  int Level(int x, int y, bool integerRule) const {
    int px, py;
    Position(x, y, integerRule, px, py);
    return ToneLevelAt(m_tone, m_record, m_work, px, py, m_gradation);
  }

  int ConstantLevel() const { return qzDouble2Int(m_tone.density * 0.01 * 4096.0); }

  void FillArea() {
    const uint32_t colour = m_record.surround ? m_tone.color : OppositeColour(m_tone.color);
    const int opacity = m_record.opacity;
    ForEachRow(colour, [&](int, int, int n, uint16_t* out) {
      for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(opacity);
    });
  }

  void DrawGrey() {
    const int opacity = m_record.opacity;
    if (m_tone.kind == 1) {
      const int a = opacity - qzMulDiv(255 - static_cast<int>(m_tone.density * 0.01 * 255), opacity, 256);
      ForEachRow(m_colour, [&](int, int, int n, uint16_t* out) {
        for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(std::max(a, 0));
      });
    } else if (m_tone.kind == 2 || m_tone.kind == 3 || m_tone.kind == 6 || m_tone.kind == 7) {
      ForEachRow(m_colour, [&](int x0, int y, int n, uint16_t* out) {
        for (int i = 0; i < n; ++i) {
          const int t = Level(x0 + i, y, true);
          out[i] = static_cast<uint16_t>(std::max(opacity - qzMulDiv(255 - (t * 255 / 4096), opacity, 256), 0));
        }
      });
    }
  }

  // Dots, spot shapes and super cells: the pixel's cell-map entry decides.
  void DrawLattice(PKToneWorkData& work, int type) {
    const int n = type == PKToneWorkData::kScreenSuperCell ? std::max(work.superCellOrder, 1) : 1;
    PKToneLattice lattice;
    lattice.Init(work.vectorA, work.vectorB, n);
    if (lattice.span == 0) return;
    const int opacity = m_record.opacity;
    const bool constant = m_tone.kind == 1;
    const auto* dots = work.dotImage.IsEmpty() ? nullptr : static_cast<const uint8_t*>(work.dotImage.Lock());
    const auto* thresholds =
        work.thresholdTile.IsEmpty() ? nullptr : static_cast<const int*>(work.thresholdTile.Lock());
    const auto* spots = work.spotSizes.IsEmpty() ? nullptr : static_cast<const double*>(work.spotSizes.Lock());
    const auto* coords = work.pixelCoords.IsEmpty() ? nullptr : static_cast<const double*>(work.pixelCoords.Lock());
    const int elements = work.geometry.elementCount;
    const double half = work.cellSize / 2.0;

    // Opacity of map entry k at level e.
    const auto opacityOf = [&](int k, int e) -> int {
      if (k < 0 || k >= elements) return 0;
      switch (type) {
        case PKToneWorkData::kScreenDots:
        case PKToneWorkData::kScreenDotsFine: {
          if (!dots) return 0;
          const int d = dots[k];
          return d == 255 ? 0 : opacity - qzMulDiv(d, opacity, 256);
        }
        case PKToneWorkData::kScreenSuperCell: return thresholds && e >= thresholds[k] ? opacity : 0;
        default: {
          if (!spots || !coords) return 0;
          const double t = spots[std::clamp(e, 0, kToneLevelMax)];
          return ToneShapeCovers(work.dotShape, e, t, coords[2 * k], coords[2 * k + 1], half, work.screenAngle)
                     ? opacity
                     : 0;
        }
      }
    };

    PKToneScreenCache& cache = work.screenCache;
    const int64_t period = lattice.Period();
    const bool periodic = period <= PKToneScreenCache::kMaxPeriod;
    if (periodic && cache.period != period) {
      cache.entries.assign(static_cast<size_t>(period * period), -1);
      for (int64_t y = 0; y < period; ++y)
        for (int64_t x = 0; x < period; ++x) cache.entries[static_cast<size_t>(y * period + x)] = lattice.Entry(x, y);
      cache.period = period;
      cache.opacityKey = -1;
    }
    const int level = ConstantLevel();
    if (constant && periodic) {
      const int key = opacity * 8192 + level;
      if (cache.opacityKey != key) {
        cache.opacities.resize(cache.entries.size());
        for (size_t i = 0; i < cache.entries.size(); ++i)
          cache.opacities[i] = static_cast<uint16_t>(std::max(opacityOf(cache.entries[i], level), 0));
        cache.opacityKey = key;
      }
      // Rows repeat with the period: copy from the cached row, wrapping.
      ForEachRow(m_colour, [&](int x0, int y, int count, uint16_t* out) {
        const int64_t ty = FloorMod(y - m_record.originY, period);
        const uint16_t* src = cache.opacities.data() + ty * period;
        int64_t tx = FloorMod(x0 - m_record.originX, period);
        int i = 0;
        while (i < count) {
          const int run = static_cast<int>(std::min<int64_t>(count - i, period - tx));
          std::memcpy(out + i, src + tx, sizeof(uint16_t) * static_cast<size_t>(run));
          i += run;
          tx = 0;
        }
      });
    } else {
      const bool superCell = type == PKToneWorkData::kScreenSuperCell;
      ForEachRow(m_colour, [&](int x0, int y, int count, uint16_t* out) {
        const int64_t dy = y - m_record.originY;
        for (int i = 0; i < count; ++i) {
          const int64_t dx = x0 + i - m_record.originX;
          const int k = periodic ? cache.entries[static_cast<size_t>(FloorMod(dy, period) * period + FloorMod(dx, period))]
                                 : lattice.Entry(dx, dy);
          const int e = constant ? level : Level(x0 + i, y, !superCell);
          out[i] = static_cast<uint16_t>(std::max(opacityOf(k, e), 0));
        }
      });
    }
    if (dots) work.dotImage.Unlock();
    if (thresholds) work.thresholdTile.Unlock();
    if (spots) work.spotSizes.Unlock();
    if (coords) work.pixelCoords.Unlock();
  }

  void DrawNoiseScreen() {
    float fx, fy, f0;
    GetNoiseScale(m_tone.noiseSize, m_tone.noiseStretch, static_cast<float>(m_record.scalePercent),
                  m_record.resolution, m_work.screenAngle, &fx, &fy, &f0);
    const int opacity = m_record.opacity;
    const int kind = m_tone.kind;
    if (kind == 4 || kind == 5) return;
    const bool turned = m_work.screenAngle != 0;
    const auto* table =
        m_work.noiseLevels.IsEmpty() ? nullptr : static_cast<const uint8_t*>(m_work.noiseLevels.Lock());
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
          X = fx * (dx * c + dy * s);
          Y = fy * (dy * c - dx * s);
        } else {
          X = fx * dx;
          Y = fy * dy;
        }
        const float l = NoiseDensity(X, Y, f0);
        int a = 0;
        if (fine) {
          const int q = table[row * 256 + (255 - static_cast<int>(l * 255.0f))];
          a = opacity - qzMulDiv(q, opacity, 256);
        } else if (kind == 1) {
          a = l < density ? opacity : 0;
        } else {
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
    const double f = product == 0.0 ? 1.0 : 1.0 / product;
    const int samples = std::clamp(static_cast<int>(f), 1, 2);
    const double theta = m_tone.rotation * 3.141592653589793 * 0.005555555555555556;
    const double sn = std::sin(theta), cs = std::cos(theta);
    const int s1000 = qzDouble2Int(sn * 1000.0), c1000 = qzDouble2Int(cs * 1000.0);
    const bool white = (m_tone.color & 0xFFFFFF) == 0xFFFFFF;
    const bool magnified = m_record.scalePercent >= 200.0;
    const int opacity = m_record.opacity;
    // Colour rows are blended in two passes: the tone colour, then white.
    const auto source = [&](int x, int y, double si, double sj, int& sx, int& sy) {
      int px, py;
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
      WrapIntoRect(sx, sy, tile);
    };
    const auto masked = [&](int sx, int sy) {
      return m_tone.maskImage && SampleGreyValue(sx, sy, m_tone.maskImage) != 0;
    };
    // For each pixel: the opacity toward the tone colour (positive) or toward white (negative).
    const auto sample = [&](int x, int y) -> int {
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
            sum += 255;
          } else {
            sum += SampleGreyValue(sx, sy, m_tone.toneImage);
            ++unmasked;
          }
        }
      if (!unmasked) return 0;
      const int g = sum / (count * count);
      if (g < 254) return std::max(opacity - qzMulDiv(g, opacity, 256), 0);
      return -std::max(opacity - qzMulDiv(255 - g, opacity, 256), 0);
    };
    std::vector<int> rowValues;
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
  const int* m_gradation = nullptr;
};

}  // namespace

bool PrepareToneDrawArea(const PKToneDrawRecord& record, PKToneDrawArea& area) {
  const double s = record.scalePercent;
  area.reduction = s == 100.0 ? 1 : s == 50.0 ? 2 : s == 25.0 ? 4 : s == 12.5 ? 8 : s == 6.25 ? 16 : s == 3.125 ? 32 : 0;
  area.scale = s * 0.01;
  area.inverse = area.scale == 0.0 ? 0.0 : 1.0 / area.scale;
  area.offsetX = record.toneAreaOffsetX;
  area.offsetY = record.toneAreaOffsetY;
  area.rect = record.clip;
  if (!record.toneArea) return area.rect.right > area.rect.left && area.rect.bottom > area.rect.top;
  int e[4] = {record.toneAreaRect.left + area.offsetX, record.toneAreaRect.top + area.offsetY,
              record.toneAreaRect.right + area.offsetX, record.toneAreaRect.bottom + area.offsetY};
  for (int& v : e) v = area.reduction >= 1 ? v / area.reduction : qzDouble2Int(v * area.scale);
  area.rect.left = std::max<int>(area.rect.left, e[0]);
  area.rect.top = std::max<int>(area.rect.top, e[1]);
  area.rect.right = std::min<int>(area.rect.right, e[2]);
  area.rect.bottom = std::min<int>(area.rect.bottom, e[3]);
  return area.rect.right > area.rect.left && area.rect.bottom > area.rect.top;
}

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
      const double f = product == 0.0 ? 1.0 : 1.0 / product;
      int sx = static_cast<int>(px * f), sy = static_cast<int>(py * f);
      if (tone.kind != 7) WrapIntoRect(sx, sy, tone.tileRect);
      if (tone.kind == 7 && image->GetBitCount() <= 8) {
        // A grey layer image holds ink densities.
        KxVOffscreenAutoLock lock(image, 0);
        image->MoveCursor(sx, sy);
        int v = image->GetBitCount() == 1 ? (image->Get1BitColor() ? 255 : 0) : image->Get8BitColor();
        if (work.levelMapInUse) v = 255 - work.levelMap[255 - v];
        return v * 4096 / 255;
      }
      return SampleDarkness(sx, sy, image, work.levelMapInUse, work.levelMap);
    }
    default: return 0;
  }
}

void DrawNoise(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
               const PKToneWorkData& work) {
  ToneDraw draw(tone, area, record, work);
  draw.DrawNoiseScreen();
}

void DrawImageTone(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record) {
  PKToneWorkData none;
  ToneDraw draw(tone, area, record, none);
  draw.DrawImageTemplate();
}

int DrawToneScreen(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
                   PKToneWorkData& work, int greyToCaller) {
  ToneDraw draw(tone, area, record, work);
  if (record.outputKind == PKToneDrawRecord::kOutputDirect) draw.FillArea();
  const int type = work.screenType;
  if (type == 7 || type == PKToneWorkData::kScreenDotsFine || type == PKToneWorkData::kScreenShapesFine ||
      type == PKToneWorkData::kScreenNoiseFine)
    work.oversample = 1;
  if (type == PKToneWorkData::kScreenGrey && greyToCaller == 1 && (tone.kind == 1 || tone.kind == 7)) {
    work.rebuild = 0;
    return 0;
  }
  switch (type) {
    case PKToneWorkData::kScreenGrey: draw.DrawGrey(); break;
    case PKToneWorkData::kScreenDots:
    case PKToneWorkData::kScreenDotsFine:
      work.BuildDotImage();
      draw.DrawLattice(work, type);
      break;
    case PKToneWorkData::kScreenShapes:
    case PKToneWorkData::kScreenShapesFine:
      work.BuildSpotTables();
      draw.DrawLattice(work, type);
      break;
    case PKToneWorkData::kScreenSuperCell:
      work.BuildThresholdTile();
      draw.DrawLattice(work, type);
      break;
    case PKToneWorkData::kScreenNoise:
    case PKToneWorkData::kScreenNoiseFine: draw.DrawNoiseScreen(); break;
    default: break;
  }
  if (work.density != 0 && work.patternAfterPass) draw.FillArea();
  work.rebuild = 0;
  return 1;
}

int DrawToneWith(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
                 PKToneWorkData* work, int greyToCaller, const std::function<void(PKToneWorkData&)>& setup) {
  std::unique_ptr<PKToneWorkData> temporary;
  if (!work) {
    temporary = std::make_unique<PKToneWorkData>();
    work = temporary.get();
  } else if (work->rebuild || !work->IsSameContext(record)) {
    work->Release();
  }
  try {
    setup(*work);
    return DrawToneScreen(tone, area, record, *work, greyToCaller);
  } catch (...) {
    work->Release();
    throw;
  }
}

int DrawToneParams(const PKToneDrawParams& tone, const PKToneDrawRecord& record, PKToneWorkData* work,
                   int greyToCaller) {
  PKToneDrawArea area;
  if (!PrepareToneDrawArea(record, area)) return 1;
  return DrawToneWith(tone, area, record, work, greyToCaller,
                      [&](PKToneWorkData& w) { w.SetupScreen(tone, record); });
}

}  // namespace PKTOOL
