/*
 * Draws depth-tested triangles into one image held in g_state. Setting a size allocates the colour
 * and depth buffers together, and a clear fills both. A fill turns its corners into planes, takes
 * pixel runs from JM3DScanTriangle, lets JM3DDepthSpan pick the nearer pixels and stores their
 * colour through PixelBytes. A width of 0 marks the lack of an image, and drawing, clearing and
 * reading then do nothing. The bit depth and clear colour outlive a resize or release.
 */
#include "JM3DRaster.h"

#include <cstring>
#include <new>
#include <vector>

#include "JM3DTriangle.h"

namespace {

// At this limit a 32-bit image takes 65536 x 16384 bytes, exactly 2^30, which still fits the
// header's 32-bit size field.
constexpr int kMaxSize = 16384;
constexpr float kNothing = 1e30f;

struct RasterState {
  int depth = 8;
  uint32_t clearColour = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> pixels;
  std::vector<float> depths;
};

RasterState* g_state = nullptr;

// The bytes of one pixel of the colour at the depth, and their count.
int PixelBytes(int depth, uint32_t colour, uint8_t out[4]) {
  const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = colour >> 24;
  switch (depth) {
    case 8: out[0] = r; return 1;
    case 16: {
      // Colour 0x00FF8040 has red 0x40, green 0x80 and blue 0xFF: 8 << 10 | 16 << 5 | 31 is
      // 0x221F, stored low byte first as 1F 22.
      const uint16_t v = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      out[0] = v & 0xFF;
      out[1] = v >> 8;
      return 2;
    }
    case 24: out[0] = b; out[1] = g; out[2] = r; return 3;
    default: out[0] = b; out[1] = g; out[2] = r; out[3] = a; return 4;
  }
}

bool Allocate(RasterState& s, int width, int height) {
  s.pixels.clear();
  s.depths.clear();
  // The size is zeroed before anything can fail and set again only once both buffers exist, so a
  // failure leaves the state that means no image.
  s.width = s.height = s.stride = 0;
  if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) return false;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 4 words
  // or 16 bytes.
  const int stride = ((width * s.depth + 31) / 32) * 4;
  try {
    s.pixels.assign(static_cast<size_t>(stride) * height, 0);
    s.depths.assign(static_cast<size_t>(width) * height, kNothing);
  } catch (const std::bad_alloc&) {
    s.pixels = {};
    s.depths = {};
    return false;
  }
  s.width = width;
  s.height = height;
  s.stride = stride;
  s.header = BITMAPINFOHEADER{};
  s.header.biSize = sizeof(BITMAPINFOHEADER);
  s.header.biWidth = width;
  s.header.biHeight = -height;
  s.header.biPlanes = 1;
  s.header.biBitCount = static_cast<WORD>(s.depth);
  s.header.biSizeImage = static_cast<DWORD>(s.pixels.size());
  return true;
}

}  // namespace

void RasterInitialize() {
  if (!g_state) g_state = new RasterState;
}

bool RasterSetDepth(int depth) {
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  RasterInitialize();
  if (g_state->depth == depth) return true;
  g_state->depth = depth;
  // The size is passed by value, so it survives Allocate zeroing the fields.
  if (g_state->width > 0 && Allocate(*g_state, g_state->width, g_state->height)) RasterClear();
  return true;
}

void RasterSetClearColour(uint32_t colour) {
  RasterInitialize();
  // Takes effect at the next clear; pixels already drawn stay as they are.
  g_state->clearColour = colour;
}

bool RasterSetImageSize(int width, int height) {
  RasterInitialize();
  if (!Allocate(*g_state, width, height)) return false;
  RasterClear();
  return true;
}

void RasterClear() {
  if (!g_state || g_state->width == 0) return;
  RasterState& s = *g_state;
  uint8_t pixel[4];
  const int n = PixelBytes(s.depth, s.clearColour, pixel);
  for (int y = 0; y < s.height; ++y) {
    uint8_t* row = s.pixels.data() + static_cast<size_t>(y) * s.stride;
    for (int x = 0; x < s.width; ++x) std::memcpy(row + x * n, pixel, static_cast<size_t>(n));
  }
  std::fill(s.depths.begin(), s.depths.end(), kNothing);
}

namespace {

// Fills the triangle of corners a, b, c where it lies nearer than what is drawn, with the
// colour colourAt(i, j) gives for the pixel.
template <class Colour>
void FillTriangle(const float a[3], const float b[3], const float c[3], Colour&& colourAt) {
  if (!g_state || g_state->width == 0) return;
  RasterState& s = *g_state;
  const float x[3] = {a[0], b[0], c[0]}, y[3] = {a[1], b[1], c[1]}, z[3] = {a[2], b[2], c[2]};
  const JM3DPlane depth = JM3DMakePlane(x, y, z);
  JM3DScanTriangle(x, y, 0, 0, s.width, s.height, [&](int j, int first, int last) {
    uint8_t* row = s.pixels.data() + static_cast<size_t>(j) * s.stride;
    // The colour is worked out only for pixels the depth span reports, so hidden ones cost no
    // interpolation.
    JM3DDepthSpan(depth, j, first, last, s.depths.data() + static_cast<size_t>(j) * s.width, [&](int i, int) {
      uint8_t pixel[4];
      const int n = PixelBytes(s.depth, colourAt(i, j), pixel);
      std::memcpy(row + i * n, pixel, static_cast<size_t>(n));
    });
  });
}

}  // namespace

void RasterFillTriangle(const float a[3], const float b[3], const float c[3], uint32_t colour) {
  FillTriangle(a, b, c, [colour](int, int) { return colour; });
}

void RasterFillShadedTriangle(const float a[3], const float b[3], const float c[3], const uint32_t colours[3]) {
  const float x[3] = {a[0], b[0], c[0]}, y[3] = {a[1], b[1], c[1]};
  JM3DPlane channel[4];
  // Each byte of the colour word, alpha included, gets its own plane through the three corners.
  for (int k = 0; k < 4; ++k) {
    const float v[3] = {float((colours[0] >> (8 * k)) & 0xFF), float((colours[1] >> (8 * k)) & 0xFF),
                        float((colours[2] >> (8 * k)) & 0xFF)};
    channel[k] = JM3DMakePlane(x, y, v);
  }
  FillTriangle(a, b, c, [&](int i, int j) {
    uint32_t colour = 0;
    for (int k = 0; k < 4; ++k) {
      // A plane value below 0 or above 255 would spill into the bits of the neighbouring channels,
      // so it is clamped before the shift.
      const long v = std::lround(std::clamp(channel[k].At(i, j), 0.0, 255.0));
      colour |= static_cast<uint32_t>(v) << (8 * k);
    }
    return colour;
  });
}

bool RasterGetImage(const BITMAPINFOHEADER** header, const uint8_t** rows) {
  if (!g_state || g_state->width == 0) return false;
  // Both pointers refer to storage owned by g_state. A new size, a changed depth or a release ends
  // the use of the rows, so they have to be fetched again afterwards.
  if (header) *header = &g_state->header;
  if (rows) *rows = g_state->pixels.data();
  return true;
}

void RasterRelease() {
  if (!g_state) return;
  g_state->pixels = {};
  g_state->depths = {};
  g_state->width = g_state->height = g_state->stride = 0;
}
