/*
 * Draws lines and triangles straight into a block of pixel rows, with an optional float per pixel
 * for depth. Init comes first, then Create; after that the drawing calls use the buffers until
 * Free or the next Create. Lines are clipped to the canvas and stepped with integer error terms.
 * Triangles are turned into one span per row: WalkEdge records each edge's leftmost and rightmost
 * column in the shared row tables, and Triangle then clips and paints the spans, so only one fill
 * may run at a time.
 */
#include "PK3DCanvas.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace PKTOOL {

namespace {

// Scratch of one triangle fill, shared by every canvas (the panes draw on the
// user-interface thread only). The edge walk may touch the row below the last one.
constexpr int kRows = PK3DCanvas::kMaxHeight + 1;
// For each row, the outermost columns found so far, with the depth and the four colour channels of
// the edge at that column.
int g_minX[kRows], g_maxX[kRows];
float g_minZ[kRows], g_maxZ[kRows];
float g_minC[kRows][4], g_maxC[kRows][4];

uint16_t To565(uint32_t c) {
  // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF804020 gives 0x8000 + 0x0200 +
  // 0x0004 = 0x8204. Alpha is dropped.
  return uint16_t(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
}

// Channel 0 is blue, 1 green, 2 red and 3 alpha.
float Channel(uint32_t c, int i) { return float((c >> (8 * i)) & 0xFFu); }

uint8_t RoundChannel(float v) {
  const long r = std::lround(v);
  return uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
}

}  // namespace

void PK3DCanvas::Init() {
  // Zeroes the buffer pointers without freeing anything, which is why this belongs before the
  // first Create. It also clears colour8 and colour16, which agrees with the black set below.
  std::memset(this, 0, sizeof *this);
  colour = 0xFF000000u;
  useDepthBuffer = 1;
  useDepthTest = 1;
  bitCount = 24;
  depthClear = 1.0f;
  depthTest = 1;
}

int PK3DCanvas::SetBitCount(int bits) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  bitCount = bits;
  return 1;
}

int PK3DCanvas::Create(int w, int h) {
  // Runs before the size check, so a refused size also leaves the canvas without buffers, and
  // depth stays null when no depth buffer is wanted.
  Free();
  if (w < 1 || h < 1 || w > kMaxWidth || h > kMaxHeight) return 0;
  std::memset(&header, 0, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = w;
  // A negative height makes the bitmap top-down, so row 0 in memory is the top row, as the drawing
  // code's y * stride assumes.
  header.biHeight = -h;
  header.biPlanes = 1;
  header.biBitCount = WORD(bitCount);
  header.biCompression = BI_RGB;
  width = w;
  height = h;
  maxX = w - 1;
  maxY = h - 1;
  // Rows are padded to a multiple of 4 bytes, as a device-independent bitmap requires: 5 pixels of
  // 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes for 15 bytes of pixels.
  stride = int(((int64_t(bitCount) * w + 31) / 32) * 4);
  // For GMEM_FIXED memory GlobalLock just returns the block's address and keeps no lock count, so
  // Free needs no matching unlock.
  colourMemory = GlobalAlloc(GMEM_FIXED, SIZE_T(stride) * SIZE_T(h));
  bits = colourMemory ? static_cast<uint8_t*>(GlobalLock(colourMemory)) : nullptr;
  if (useDepthBuffer) {
    depthMemory = GlobalAlloc(GMEM_FIXED, SIZE_T(w) * SIZE_T(h) * sizeof(float));
    depth = depthMemory ? static_cast<float*>(GlobalLock(depthMemory)) : nullptr;
  }
  if (!bits || (useDepthBuffer && !depth)) {
    Free();
    return 0;
  }
  std::memset(palette, 0, sizeof palette);
  if (bitCount == 8)
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  depthTest = (useDepthBuffer && useDepthTest) ? 1 : 0;
  // SetColor refreshes colour8 only while the depth is 8 bits, so a colour chosen before the
  // switch to 8 bits is picked up here. colour16 is computed on every SetColor and needs no such
  // step.
  if (bitCount == 8) colour8 = uint8_t(colour);
  return 1;
}

void PK3DCanvas::Free() {
  if (colourMemory) GlobalFree(colourMemory);
  if (depthMemory) GlobalFree(depthMemory);
  colourMemory = depthMemory = nullptr;
  bits = nullptr;
  depth = nullptr;
}

int PK3DCanvas::GetBitmap(const BITMAPINFO** info, uint8_t** pixels) const {
  // The cast below reads header and palette as one BITMAPINFO, so a member placed between them
  // would break the palette. The pointers handed out refer to the canvas itself and to its current
  // buffer, and the latter ends with Free or Create.
  static_assert(offsetof(PK3DCanvas, palette) == offsetof(PK3DCanvas, header) + sizeof(BITMAPINFOHEADER),
                "the palette must follow the header");
  if (!bits) return 0;
  if (info) *info = reinterpret_cast<const BITMAPINFO*>(&header);
  if (pixels) *pixels = bits;
  return 1;
}

void PK3DCanvas::SetColor(uint32_t argb) {
  colour = argb;
  if (bitCount == 8) colour8 = uint8_t(argb);
  colour16 = To565(argb);
}

void PK3DCanvas::Clear() {
  if (!bits) return;
  switch (bitCount) {
    case 8:
      std::memset(bits, colour8, size_t(stride) * height);
      break;
    case 16: {
      uint16_t* p = reinterpret_cast<uint16_t*>(bits);
      // Counts the row padding as pixels too, which lets the whole block be filled in one run;
      // 24-bit rows have padding that is not a whole number of pixels and go row by row.
      for (size_t i = 0, n = size_t(stride / 2) * height; i < n; ++i) p[i] = colour16;
      break;
    }
    case 24:
      for (int y = 0; y < height; ++y) {
        uint8_t* p = bits + size_t(y) * stride;
        for (int x = 0; x < width; ++x, p += 3) p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
      }
      break;
    default: {
      uint32_t* p = reinterpret_cast<uint32_t*>(bits);
      for (size_t i = 0, n = size_t(stride / 4) * height; i < n; ++i) p[i] = colour;
      break;
    }
  }
  if (useDepthBuffer && depth)
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) depth[i] = depthClear;
}

// Line clipping: each boundary in turn; an end outside moves onto it, its other
// coordinate by integer arithmetic (truncating), its depth in proportion.
namespace {

template <class T>
bool ClipEnd(T& a0, T& b0, float& z0, T a1, T b1, float z1, T bound) {
  // Moves end 0 (coordinate a across the boundary, b along it) onto a = bound.
  if constexpr (std::is_integral_v<T>) {
    // Needs the old a0, which is overwritten last. Clipping (-10, 0)-(30, 20) at x = 0 gives y = 0
    // + 20 * 10 / 40 = 5, and the depth moves a quarter of the way too.
    b0 = T(b0 + (int64_t(b1) - b0) * (int64_t(bound) - a0) / (int64_t(a1) - a0));
  } else {
    b0 = b0 + (b1 - b0) * (bound - a0) / (a1 - a0);
  }
  z0 = z0 + (z1 - z0) * float(double(bound - a0) / double(a1 - a0));
  a0 = bound;
  return true;
}

// Clips the segment to 0..maxX, 0..maxY; false when nothing is left.
template <class T>
bool ClipLine(T& x0, T& y0, float& z0, T& x1, T& y1, float& z1, T maxX, T maxY) {
  // x >= 0
  if (x0 < 0 && x1 < 0) return false;
  // At most one end is outside once the test above has passed, so the two ends differ in this
  // coordinate and ClipEnd never divides by zero.
  if (x0 < 0) ClipEnd(x0, y0, z0, x1, y1, z1, T(0));
  else if (x1 < 0) ClipEnd(x1, y1, z1, x0, y0, z0, T(0));
  // x <= maxX
  if (x0 > maxX && x1 > maxX) return false;
  if (x0 > maxX) ClipEnd(x0, y0, z0, x1, y1, z1, maxX);
  else if (x1 > maxX) ClipEnd(x1, y1, z1, x0, y0, z0, maxX);
  // y >= 0
  if (y0 < 0 && y1 < 0) return false;
  // The same step with x and y exchanged, working on the x values the earlier boundaries may
  // already have moved.
  if (y0 < 0) ClipEnd(y0, x0, z0, y1, x1, z1, T(0));
  else if (y1 < 0) ClipEnd(y1, x1, z1, y0, x0, z0, T(0));
  // y <= maxY
  if (y0 > maxY && y1 > maxY) return false;
  if (y0 > maxY) ClipEnd(y0, x0, z0, y1, x1, z1, maxY);
  else if (y1 > maxY) ClipEnd(y1, x1, z1, y0, x0, z0, maxY);
  // Integer truncation may leave an end a hair outside on the other axis.
  return x0 >= 0 && x0 <= maxX && x1 >= 0 && x1 <= maxX && y0 >= 0 && y0 <= maxY && y1 >= 0 && y1 <= maxY;
}

}  // namespace

void PK3DCanvas::DrawLine(int x0, int y0, float z0, int x1, int y1, float z1) {
  Line(x0, y0, z0, x1, y1, z1, depthTest != 0);
}

void PK3DCanvas::DrawLine2D(int x0, int y0, int x1, int y1) { Line(x0, y0, 0.0f, x1, y1, 0.0f, false); }

void PK3DCanvas::DrawLineF(float x0, float y0, float z0, float x1, float y1, float z1) {
  if (!bits) return;
  // Clipping before rounding keeps the coordinates within the canvas, so the conversion to int
  // cannot overflow and the second clip in Line changes nothing.
  if (!ClipLine(x0, y0, z0, x1, y1, z1, float(maxX), float(maxY))) return;
  Line(int(std::nearbyint(x0)), int(std::nearbyint(y0)), z0, int(std::nearbyint(x1)), int(std::nearbyint(y1)), z1,
       depthTest != 0);
}

void PK3DCanvas::Line(int x0, int y0, float z0, int x1, int y1, float z1, bool useDepth) {
  if (!bits) return;
  if (!ClipLine(x0, y0, z0, x1, y1, z1, maxX, maxY)) return;
  // Ordering the ends left to right leaves only y with a variable direction.
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    std::swap(z0, z1);
  }
  useDepth = useDepth && depth;
  const int dx = x1 - x0, dy = std::abs(y1 - y0), ystep = y1 >= y0 ? 1 : -1;
  const bool yMajor = dx < dy;
  const int count = (yMajor ? dy : dx) + 1;
  // In the first case dy is greater than dx and so not zero; a single point has dx = 0 and takes
  // no slope.
  const float dz = yMajor ? (z1 - z0) / float(dy) : (dx ? (z1 - z0) / float(dx) : 0.0f);
  // Starting at half the longer side centres the steps. From (0, 0) to (4, 2), err starts at 2 and
  // y advances whenever it drops below 0, giving (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
  int err = (yMajor ? dy : dx) / 2;
  int x = x0, y = y0;
  float z = z0;
  for (int i = 0; i < count; ++i) {
    bool write = true;
    if (useDepth) {
      float& stored = depth[size_t(y) * width + x];
      write = z <= stored;
      if (write) stored = z;
    }
    if (write) {
      uint8_t* row = bits + size_t(y) * stride;
      switch (bitCount) {
        case 8: row[x] = colour8; break;
        case 16: reinterpret_cast<uint16_t*>(row)[x] = colour16; break;
        case 24: row[3 * x] = uint8_t(colour), row[3 * x + 1] = uint8_t(colour >> 8), row[3 * x + 2] = uint8_t(colour >> 16); break;
        // Stores the whole word, so a line keeps the colour's own alpha, unlike a triangle's
        // pixels.
        default: reinterpret_cast<uint32_t*>(row)[x] = colour; break;
      }
    }
    z += dz;
    if (yMajor) {
      y += ystep;
      err -= dx;
      if (err < 0) err += dy, ++x;
    } else {
      ++x;
      err -= dy;
      if (err < 0) err += dx, y += ystep;
    }
  }
}

void PK3DCanvas::FillTriangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2) {
  const int x[3] = {x0, x1, x2}, y[3] = {y0, y1, y2};
  const float z[3] = {z0, z1, z2};
  const uint32_t c[3] = {colour, colour, colour};
  Triangle(x, y, z, c, false);
}

void PK3DCanvas::FillShadedTriangle(int x0, int y0, float z0, uint32_t c0, int x1, int y1, float z1, uint32_t c1,
                                    int x2, int y2, float z2, uint32_t c2) {
  const int x[3] = {x0, x1, x2}, y[3] = {y0, y1, y2};
  const float z[3] = {z0, z1, z2};
  const uint32_t c[3] = {c0, c1, c2};
  Triangle(x, y, z, c, true);
}

namespace {

struct EdgeEnd {
  int x, y;
  float z;
  float c[4];
};

// Moves an end onto row `row` along the edge from a to b.
void MoveOntoRow(EdgeEnd& e, const EdgeEnd& a, const EdgeEnd& b, int row) {
  // WalkEdge calls this only for an edge that crosses the row, so den is positive.
  const int64_t num = int64_t(row) - a.y, den = int64_t(b.y) - a.y;
  e.x = int(a.x + (int64_t(b.x) - a.x) * num / den);
  const float t = float(double(num) / double(den));
  e.z = a.z + (b.z - a.z) * t;
  for (int i = 0; i < 4; ++i) e.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
  e.y = row;
}

// Records the edge from a (upper) to b in the row tables.
void WalkEdge(EdgeEnd a, EdgeEnd b, int maxY, int height, bool shaded) {
  if (a.y > maxY || b.y < 0) return;
  // Both moves interpolate along the untouched edge; using the already moved a for the second
  // would shift its truncated column.
  const EdgeEnd upper = a, lower = b;
  if (a.y < 0) MoveOntoRow(a, upper, lower, 0);
  // The walk stops short of its end, so the edge is cut at row height rather than maxY to cover
  // the last visible row. A flat edge can step onto that extra row, which the tables have room
  // for.
  if (b.y > height) MoveOntoRow(b, upper, lower, height);
  const int dx = std::abs(a.x - b.x), dy = b.y - a.y;
  const int xstep = b.x >= a.x ? 1 : -1;
  const bool xMajor = dy < dx;
  const int steps = xMajor ? dx : dy;
  // Both ends are the same pixel; the slopes below would divide by zero.
  if (steps == 0) return;
  const float dz = (b.z - a.z) / float(steps);
  float dc[4];
  for (int i = 0; i < 4; ++i) dc[i] = (b.c[i] - a.c[i]) / float(steps);
  int x = a.x, row = a.y, err = steps / 2;
  float z = a.z, c[4] = {a.c[0], a.c[1], a.c[2], a.c[3]};
  for (int i = 0; i < steps; ++i) {
    if (x < g_minX[row]) {
      g_minX[row] = x;
      g_minZ[row] = z;
      std::memcpy(g_minC[row], c, sizeof c);
    }
    // A flat fill ends one column before its right edge, so two triangles sharing a steep edge do
    // not paint its column twice. For (0, 0), (4, 0), (0, 4) rows 0 to 3 cover columns 0..3, 0..2,
    // 0..1 and 0; a shaded fill goes one column further on each.
    const int right = shaded ? x : x - 1;
    if (right > g_maxX[row]) {
      g_maxX[row] = right;
      g_maxZ[row] = z;
      std::memcpy(g_maxC[row], c, sizeof c);
    }
    z += dz;
    for (int k = 0; k < 4; ++k) c[k] += dc[k];
    if (xMajor) {
      x += xstep;
      err -= dy;
      if (err < 0) err += dx, ++row;
    } else {
      ++row;
      err -= dx;
      if (err < 0) err += dy, x += xstep;
    }
  }
}

}  // namespace

void PK3DCanvas::Triangle(const int* xs, const int* ys, const float* zs, const uint32_t* cs, bool shaded) {
  if (!bits) return;
  EdgeEnd v[3];
  for (int i = 0; i < 3; ++i) {
    v[i].x = xs[i], v[i].y = ys[i], v[i].z = zs[i];
    for (int k = 0; k < 4; ++k) v[i].c[k] = Channel(cs[i], k);
  }
  // Three exchanges sort the corners by y, so each edge below is walked from its upper end to its
  // lower one.
  if (v[0].y > v[1].y) std::swap(v[0], v[1]);
  if (v[1].y > v[2].y) std::swap(v[1], v[2]);
  if (v[0].y > v[1].y) std::swap(v[0], v[1]);
  if (v[2].y < 0 || v[0].y >= height) return;
  const int first = v[0].y > 0 ? v[0].y : 0, last = v[2].y < maxY ? v[2].y : maxY;
  // Marks the rows as empty: a row that no edge reaches keeps its right end left of its left end
  // and is skipped. Both marks lie outside the widest canvas, so spans wholly beyond either side
  // are skipped as well.
  for (int r = first; r <= last; ++r) g_minX[r] = 32767, g_maxX[r] = -32767;
  if (v[1].y >= 0) WalkEdge(v[0], v[1], maxY, height, shaded);
  if (v[1].y <= maxY) WalkEdge(v[1], v[2], maxY, height, shaded);
  WalkEdge(v[0], v[2], maxY, height, shaded);

  const bool test = depthTest && depth;
  const bool blend = !shaded && !test && translucentFill && bitCount != 16;
  // Runs from 1 to 256, so alpha 255 replaces the pixel entirely. Alpha 127 gives 128: 200 over
  // 100 becomes (200 * 128 + 100 * 128) >> 8 = 150.
  const unsigned weight = (colour >> 24) + 1;
  for (int r = first; r <= last; ++r) {
    int xl = g_minX[r], xr = g_maxX[r];
    if (xl > maxX || xr < 0 || xr < xl) continue;
    float zl = g_minZ[r], zr = g_maxZ[r];
    const int spanLeft = xl, spanRight = xr;
    if (xl < 0) {
      // Uses xl before it becomes 0. A span from -2 to 8 with depths 0.2 to 0.7 starts at 0.2 +
      // 0.5 * 2 / 10 = 0.3.
      zl = zl - (zr - zl) * float(xl) / float(xr - xl);
      xl = 0;
    }
    if (xr > maxX) {
      if (xl != xr) zr = zl + (zr - zl) * float(maxX - xl) / float(xr - xl);
      xr = maxX;
    }
    const float dz = xl < xr ? (zr - zl) / float(xr - xl) : 0.0f;
    const float dt = spanRight > spanLeft ? 1.0f / float(spanRight - spanLeft) : 0.0f;
    // The colours in the tables belong to the unclipped ends, so t is measured over the full span:
    // for -2 to 8 the first visible pixel has t = 0.2.
    float t = spanRight > spanLeft ? float(xl - spanLeft) / float(spanRight - spanLeft) : 0.0f;
    uint8_t* row = bits + size_t(r) * stride;
    float* zrow = depth ? depth + size_t(r) * width : nullptr;
    float z = zl;
    // z and t advance in the loop header, so a pixel that fails the depth test still moves them
    // on.
    for (int x = xl; x <= xr; ++x, z += dz, t += dt) {
      if (test) {
        if (!(z < zrow[x])) continue;
        zrow[x] = z;
      }
      uint8_t ch[3];
      if (shaded) {
        for (int k = 0; k < 3; ++k) ch[k] = RoundChannel((1.0f - t) * g_minC[r][k] + t * g_maxC[r][k]);
      } else {
        ch[0] = uint8_t(colour), ch[1] = uint8_t(colour >> 8), ch[2] = uint8_t(colour >> 16);
      }
      if (blend) {
        // Without the depth test a flat fill may blend: weight (alpha + 1) / 256.
        uint8_t under[3];
        switch (bitCount) {
          case 8: under[0] = under[1] = under[2] = row[x]; break;
          case 24: under[0] = row[3 * x], under[1] = row[3 * x + 1], under[2] = row[3 * x + 2]; break;
          default: std::memcpy(under, row + 4 * x, 3); break;
        }
        for (int k = 0; k < 3; ++k) ch[k] = uint8_t((ch[k] * weight + under[k] * (256 - weight)) >> 8);
      }
      switch (bitCount) {
        case 8:
          row[x] = (shaded || blend) ? ch[0] : colour8;
          break;
        case 16:
          reinterpret_cast<uint16_t*>(row)[x] = To565(uint32_t(ch[2]) << 16 | uint32_t(ch[1]) << 8 | ch[0]);
          break;
        case 24:
          row[3 * x] = ch[0], row[3 * x + 1] = ch[1], row[3 * x + 2] = ch[2];
          break;
        default:
          reinterpret_cast<uint32_t*>(row)[x] = 0xFF000000u | uint32_t(ch[2]) << 16 | uint32_t(ch[1]) << 8 | ch[0];
          break;
      }
    }
  }
}

}  // namespace PKTOOL
