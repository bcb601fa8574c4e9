/*
 * Supplies the per-pixel arithmetic of tone screens. Blending and sampling lock an image, move its
 * cursor to the pixel and work on the block found there. PKToneLattice turns a pixel's distance
 * from the screen origin into an index of a cell map; Init must run before its other methods,
 * which read the sizes it derives. The noise functions build on each other, from GradientNoise
 * through FractalNoise to NoiseDensity, and share one table that is filled on first use and then
 * only read.
 */
#include "PKToneRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

namespace {

inline int64_t FloorDiv(int64_t x, int64_t d) {
  int64_t q = x / d;
  if ((x % d != 0) && ((x < 0) != (d < 0))) --q;
  return q;
}

// The result lies in 0..d-1 for positive d, also for negative x: FloorMod(-1, 8) is 7. Tiling to
// the left of or above an origin depends on this.
inline int64_t FloorMod(int64_t x, int64_t d) { return x - FloorDiv(x, d) * d; }

// Moves the image's cursor and returns the byte that holds the pixel, or null when the cursor has
// no block. The caller must hold the image's lock. In a 2-bit image, block column 5 lies in byte 1
// at shift 4.
uint8_t* PixelAddress(KxVOffscreen* image, int x, int y, int* bitShift) {
  image->MoveCursor(x, y);
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  const int depth = image->GetBitCount();
  const int column = x - block.left;
  if (bitShift) *bitShift = depth == 2 ? 6 - 2 * (column & 3) : depth == 1 ? 7 - (column & 7) : 0;
  return base + static_cast<ptrdiff_t>(y - block.top) * image->GetBlockRowBytes() +
         ((static_cast<ptrdiff_t>(column) * depth) >> 3);
}

}  // namespace

// ---- Pixel blend ----

void BlendTonePixel(KxVOffscreen* target, int x, int y, int a, uint32_t colour, int direct) {
  BlendTonePixelWithAlpha(target, nullptr, x, y, a, colour, direct);
}

void BlendTonePixelWithAlpha(KxVOffscreen* target, KxVOffscreen* colorSwitch, int x, int y, int a,
                             uint32_t colour, int direct) {
  if (a == 0 || !target) return;
  bool opposite = false;
  // The inner scope releases the switch image's lock before the target is locked.
  if (colorSwitch && !direct) {
    KxVOffscreenAutoLock lock(colorSwitch, 0);
    colorSwitch->MoveCursor(x, y);
    opposite = (colorSwitch->Get8BitColor() & 1) != 0;
  }
  KxVOffscreenAutoLock lock(target, 1);
  int shift = 0;
  uint8_t* p = PixelAddress(target, x, y, &shift);
  if (p) BlendToneBytes(p, target->GetBitCount(), shift, a, colour, direct != 0, opposite);
}

// ---- Samplers ----

void WrapIntoRect(int& x, int& y, const KxRect& rect) {
  // An empty side leaves its coordinate as it is, which also avoids a division by zero. With left
  // 10 and right 14, x = 9 becomes 13.
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w > 0) x = rect.left + static_cast<int>(FloorMod(x - rect.left, w));
  if (h > 0) y = rect.top + static_cast<int>(FloorMod(y - rect.top, h));
}

int SampleGreyValue(int x, int y, KxVOffscreen* image) {
  if (!image) return 255;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor() ? 0 : 255;
    case 8: return image->Get8BitColor();
    case 16:
    case 24:
    case 32: {
      const uint32_t c = image->Get32BitColor();
      // The weights add up to 256, so white gives exactly 255.
      return static_cast<int>((151 * ((c >> 16) & 0xFF) + 77 * ((c >> 8) & 0xFF) + 28 * (c & 0xFF)) / 256);
    }
    default: return 255;
  }
}

int DarknessOfColour(uint32_t c, int mapMode, const uint8_t* levelMap) {
  uint32_t b2 = (c >> 16) & 0xFF, b1 = (c >> 8) & 0xFF, b0 = c & 0xFF;
  // The map is applied before the white test, so a colour that the map turns white also gives
  // darkness 0.
  if (mapMode == 1 && levelMap) {
    b2 = levelMap[b2];
    b1 = levelMap[b1];
    b0 = levelMap[b0];
  }
  // The formula alone would give white 4096 - 4080 = 16, a faint tone on blank paper; black gives
  // the full 4096.
  if (b2 == 255 && b1 == 255 && b0 == 255) return 0;
  return 4096 - static_cast<int>((151 * b2 + 77 * b1 + 28 * b0) / 16);
}

int SampleDarkness(int x, int y, KxVOffscreen* image, int mapMode, const uint8_t* levelMap) {
  if (!image) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return DarknessOfColour(image->Get32BitColor(), mapMode, levelMap);
}

// ---- Dot-shape coverage ----

int GetCoverageSamples(int shape, int e) {
  if (shape == 1) return e <= 1607 ? 1 : e < 2048 ? 2 : e < 2487 ? 3 : 4;
  if (shape == 2) return e < 1024 ? 1 : e < 2048 ? 2 : e < 3072 ? 3 : 4;
  return 1;
}

// For shapes 1 and 6, t is compared with a squared distance; for shapes 2 to 5 it is a plain
// distance along the axes. Spot tables have to be filled to match.
bool ToneShapeCovers(int shape, int e, double t, double u, double v, double h, int screenAngle) {
  switch (shape) {
    case 1:
    case 6: {
      // Shape 6 squeezes u before the circle test, which makes the dot an ellipse longer along u.
      const double su = shape == 6 ? 0.75 : 1.0;
      // True when the point is outside the circles of squared radius t around all four cell
      // corners. In dark tones the paper is what remains as round holes there, so ink grows as t
      // shrinks.
      const auto corners = [&] {
        for (int sx = -1; sx <= 1; sx += 2)
          for (int sy = -1; sy <= 1; sy += 2) {
            const double du = su * (u + sx * h), dv = v + sy * h;
            if (du * du + dv * dv < t) return false;
          }
        return true;
      };
      const double uu = su * u;
      // The diamond that joins the middles of the cell's sides. Phase 2 keeps the dot within it
      // and phase 3 fills it whole, so neighbouring dots meet at its tips around the half tone.
      const bool inner = std::fabs(uu) + std::fabs(v) < h;
      switch (GetCoverageSamples(1, e)) {
        case 1: return uu * uu + v * v < t;
        case 2: return inner && uu * uu + v * v < t;
        case 3: return inner || corners();
        default: return corners();
      }
    }
    case 2: return -t < u && u < t && -t < v && v < t;
    // The four half-planes together are the diamond |u| + |v| < t.
    case 3: return v < u + t && v > u - t && v < t - u && v > -u - t;
    case 4: return screenAngle % 180 <= 89 ? (-t < v && v < t) : (-t < u && u < t);
    case 5: return !(-t < u && u < t && -t < v && v < t);
    default: return false;
  }
}

// ---- Screen lattice ----

void PKToneLattice::Init(int va, int vb, int order) {
  a = va;
  b = vb;
  n = order < 1 ? 1 : order;
  width = std::abs(a) + std::abs(b);
  // Map column 0 lies at the corners' smallest x; corners are P0, P0 + (a, b),
  // P0 + (a - b, a + b), P0 + (-b, a).
  offsetX = std::min({0, a, a - b, -b});
  offsetY = std::min({0, b, a + b, a});
  span = int64_t(a) * a + int64_t(b) * b;
  superX0 = superY0 = 0;
  int x1 = 0, y1 = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      superX0 = std::min(superX0, a * j - b * i);
      superY0 = std::min(superY0, b * j + a * i);
      x1 = std::max(x1, a * j - b * i);
      y1 = std::max(y1, b * j + a * i);
    }
  superWidth = x1 + width - superX0;
}

// For vector (3, 1) and pixel (5, 2) the projections give col = 1 and row = 0; the pixel is then
// at column 2, row 1 of that cell's map, entry 1 * 4 + 2 = 6.
int PKToneLattice::CellEntry(int64_t dx, int64_t dy, int64_t& col, int64_t& row) const {
  if (span == 0) return -1;
  int64_t c, r;
  if (a == 0 || b == 0) {
    // Axis cells are whole squares.
    c = FloorMod(dx, width);
    r = FloorMod(dy, width);
    // What is left is a multiple of the width on both axes, so the divisions by span are exact
    // even for negative values.
    const int64_t ex = dx - c, ey = dy - r;
    col = (a * ex + b * ey) / span;
    row = (a * ey - b * ex) / span;
  } else {
    // Projections on (a, b) and (-b, a) from P0 count whole cells.
    const int64_t px = dx + offsetX, py = dy + offsetY;
    col = FloorDiv(a * px + b * py, span);
    row = FloorDiv(a * py - b * px, span);
    c = dx - (a * col - b * row);
    r = dy - (b * col + a * row);
  }
  return static_cast<int>(r * width + c);
}

int PKToneLattice::Entry(int64_t dx, int64_t dy) const {
  if (n == 1) {
    int64_t col, row;
    return CellEntry(dx, dy, col, row);
  }
  // The pixel is moved by the super map's corner, its cell is found, and the cell's place modulo n
  // tells which of the n by n cells of the super map holds the entry.
  int64_t col, row;
  const int k = CellEntry(dx + superX0, dy + superY0, col, row);
  if (k < 0) return -1;
  const int r = k / width, c = k % width;
  const int i = static_cast<int>(FloorMod(row, n)), j = static_cast<int>(FloorMod(col, n));
  return (a * i + b * j - superY0 + r) * superWidth + (a * j - b * i - superX0 + c);
}

// For (4, 4) span is 32 and the divisor 4, so the screen repeats after 8 pixels. The early return
// keeps a zero vector from dividing by a zero gcd.
int64_t PKToneLattice::Period() const {
  if (span == 0) return 1;
  const int64_t g = std::gcd(std::abs(a), std::abs(b));
  return n * (span / g);
}

// ---- Noise ----

namespace {

// A fixed permutation of 0..255 (stored twice and two more) and fixed unit gradients: the
// noise is the same on every run.
struct NoiseTables {
  int perm[514];
  float grad[258][2];
  NoiseTables() {
    static const int head[] = {57, 251, 47, 58, 115, 41, 88, 15};
    int p[256];
    bool used[256] = {};
    int k = 0;
    for (int v : head) {
      p[k++] = v;
      used[v] = true;
    }
    for (int v = 0; v < 256; ++v)
      if (!used[v]) p[k++] = v;
    // Shuffle the rest with a fixed linear congruential sequence.
    uint32_t state = 0x2545F491u;
    // The shuffle and the gradients draw from one sequence, so changing the order or number of
    // draws changes the noise in existing pictures.
    const auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    };
    // Swaps stay within 8..i, which leaves the eight head values in place and keeps the table a
    // permutation.
    for (int i = 255; i > 8; --i) {
      const int j = 8 + static_cast<int>(next() % static_cast<uint32_t>(i - 7));
      std::swap(p[i], p[j]);
    }
    // Doubling the table lets a sum of a table value and an index, at most 255 + 255, be looked up
    // without wrapping.
    for (int i = 0; i < 512; ++i) perm[i] = p[i & 255];
    perm[512] = p[0];
    perm[513] = p[1];
    static const float ghead[][2] = {{-0.9794f, -0.2021f}, {0.0911f, 0.9958f}, {0.4362f, -0.8999f}};
    for (int i = 0; i < 3; ++i) {
      grad[i][0] = ghead[i][0];
      grad[i][1] = ghead[i][1];
    }
    for (int i = 3; i < 256; ++i) {
      const double angle = (next() % 100000u) / 100000.0 * 2.0 * 3.141592653589793;
      grad[i][0] = static_cast<float>(std::cos(angle));
      grad[i][1] = static_cast<float>(std::sin(angle));
    }
    grad[256][0] = grad[0][0];
    grad[256][1] = grad[0][1];
    grad[257][0] = grad[1][0];
    grad[257][1] = grad[1][1];
  }
};

const NoiseTables& Tables() {
  static const NoiseTables tables;
  return tables;
}

}  // namespace

float GradientNoise(float x, float y) {
  const NoiseTables& t = Tables();
  // The shift lets the integer cast act as a floor for coordinates down to -4096. As a multiple of
  // 256 it leaves the pattern unchanged.
  const float tx = x + 4096.0f, ty = y + 4096.0f;
  const int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
  const int i0 = ((ix % 256) + 256) % 256, i1 = (i0 + 1) % 256;
  const int j0 = ((iy % 256) + 256) % 256, j1 = (j0 + 1) % 256;
  const float fx = tx - static_cast<float>(ix), fy = ty - static_cast<float>(iy);
  const float* g00 = t.grad[t.perm[t.perm[i0] + j0]];
  const float* g10 = t.grad[t.perm[t.perm[i1] + j0]];
  const float* g01 = t.grad[t.perm[t.perm[i0] + j1]];
  const float* g11 = t.grad[t.perm[t.perm[i1] + j1]];
  const float d00 = g00[0] * fx + g00[1] * fy;
  const float d10 = g10[0] * (fx - 1.0f) + g10[1] * fy;
  const float d01 = g01[0] * fx + g01[1] * (fy - 1.0f);
  const float d11 = g11[0] * (fx - 1.0f) + g11[1] * (fy - 1.0f);
  // Smooth weights with zero slope at both ends hide the grid lines between neighbouring squares.
  const float sx = fx * fx * (3.0f - 2.0f * fx);
  const float sy = fy * fy * (3.0f - 2.0f * fy);
  const float n0 = d00 + sx * (d10 - d00);
  const float n1 = d01 + sx * (d11 - d01);
  return n0 + sy * (n1 - n0);
}

float FractalNoise(float x, float y, float f0) {
  if (f0 < 1.0f) return 0.0f;
  float sum = 0.0f;
  // Each halving adds a coarser and stronger layer. Both values that GetNoiseScale returns for f0,
  // 1.0 and 1.5, give a single pass.
  for (float d = f0; d >= 1.0f; d /= 2.0f) sum += GradientNoise(x * d, y * d) / d;
  return sum;
}

float NoiseDensity(float x, float y, float f0) {
  // Noise 0 becomes density 0.5; values beyond plus or minus one third are clamped.
  const float v = (3.0f * FractalNoise(x, y, f0) + 1.0f) / 2.0f;
  return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

void GetNoiseScale(int size, int stretch, float scalePercent, int resolution, int angle, float* fx, float* fy,
                   float* f0) {
  const float g = 100.0f / static_cast<float>(size) * 40.0f * 0.003921569f;
  // A coarser resolution needs a larger step per pixel for the same grain: size 100 gives about
  // 0.157 at 600 and 0.314 at 300.
  float h = resolution != 0 ? g * (600.0f / static_cast<float>(resolution)) : g;
  h = h / (scalePercent * 0.01f);
  if (angle % 180 > 89) stretch = -stretch;
  const auto limit = [](float v) { return v < 0.002f ? 0.002f : v > 0.998f ? 0.998f : v; };
  // NaN (a size or scale of 0) ends at the top of the range.
  const auto limitNaN = [&](float v) { return v != v ? 0.998f : limit(v); };
  float x = stretch < 1 ? h : h / ((stretch + 10) * 0.1f);
  float y = stretch < 0 ? h / ((10 - stretch) * 0.1f) : h;
  x = limitNaN(x);
  y = limitNaN(y);
  *fx = x;
  *fy = y;
  *f0 = x > 0.99f && y > 0.99f ? 1.5f : 1.0f;
}

}  // namespace PKTOOL
