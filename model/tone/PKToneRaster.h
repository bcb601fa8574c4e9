// Pixel pieces of the tone rasteriser: the tone pixel blend into targets of 2, 16, 24 and
// 32 bits, the samplers of pattern and grey images, the dot-shape coverage tests, the
// screen cell of a target pixel, and the noise functions.
#pragma once

#include <algorithm>
#include <cstdint>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

struct PKToneCellGeometry;

// ---- Pixel blend ----
// Lays `colour` (0x00BBGGRR) with opacity a (0..256; 0 and 1 change nothing) on one pixel:
//   direct (24-bit previews): each byte moves (a - 1) / 256 of the way to the colour;
//   2-bit: a transparent pixel becomes white (colour 0xFFFFFF) or black, others stay;
//   16-bit (coverage, grey) and 32-bit (blue, green, red, coverage): painted behind what
//   the pixel already covers, with strength (a - 1) x (255 - coverage) / 256;
//   other depths: nothing.
// `opposite` draws the inverted colour (the colour-switch image's reverse areas).
// bitShift: the 2-bit pixel's position in its byte (6 for the leftmost).
inline void BlendToneBytes(uint8_t* p, int depth, int bitShift, int a, uint32_t colour, bool direct, bool opposite) {
  if (a == 0) return;
  const int a1 = a - 1;
  int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  if (opposite && !direct) {
    r = 255 - r;
    g = 255 - g;
    b = 255 - b;
  }
  if (direct || depth == 24) {
    p[2] = static_cast<uint8_t>(p[2] + ((a1 * (r - p[2])) >> 8));
    p[1] = static_cast<uint8_t>(p[1] + ((a1 * (g - p[1])) >> 8));
    p[0] = static_cast<uint8_t>(p[0] + ((a1 * (b - p[0])) >> 8));
    return;
  }
  switch (depth) {
    case 2: {
      const int value = (*p >> bitShift) & 3;
      if (value != 0) return;
      bool white = (colour & 0xFFFFFF) == 0xFFFFFF;
      if (opposite) white = !white;
      *p = static_cast<uint8_t>((*p & ~(3 << bitShift)) | ((white ? 2 : 3) << bitShift));
      return;
    }
    case 16: {
      if (p[0] == 255) return;
      int grey = (int(colour & 0xFF) + 4 * int((colour >> 8) & 0xFF) + 2 * int((colour >> 16) & 0xFF)) / 7;
      if (opposite) grey = 255 - grey;
      if (a1 == 255) {
        // Full opacity covers the rest of the pixel exactly (256 - coverage,
        // not 255 scaled twice), so full ink reaches black.
        p[1] = static_cast<uint8_t>(std::max(p[1] - (((255 - grey) * (256 - p[0])) >> 8), 0));
        p[0] = 255;
        return;
      }
      const int k = (a1 * (255 - p[0])) >> 8;
      p[1] = static_cast<uint8_t>(std::max(p[1] - (((255 - grey) * k) >> 8), 0));
      p[0] = static_cast<uint8_t>(255 - (((256 - a1) * (255 - p[0])) >> 8));
      return;
    }
    case 32: {
      if (p[3] == 255) return;
      if (a1 == 255) {
        const int rest = 256 - p[3];
        p[2] = static_cast<uint8_t>(std::max(p[2] - (((255 - r) * rest) >> 8), 0));
        p[1] = static_cast<uint8_t>(std::max(p[1] - (((255 - g) * rest) >> 8), 0));
        p[0] = static_cast<uint8_t>(std::max(p[0] - (((255 - b) * rest) >> 8), 0));
        p[3] = 255;
        return;
      }
      const int k = (a1 * (255 - p[3])) >> 8;
      p[2] = static_cast<uint8_t>(std::max(p[2] - (((255 - r) * k) >> 8), 0));
      p[1] = static_cast<uint8_t>(std::max(p[1] - (((255 - g) * k) >> 8), 0));
      p[0] = static_cast<uint8_t>(std::max(p[0] - (((255 - b) * k) >> 8), 0));
      p[3] = static_cast<uint8_t>(255 - (((256 - a1) * (255 - p[3])) >> 8));
      return;
    }
    default: return;
  }
}

void BlendTonePixel(KxVOffscreen* target, int x, int y, int a, uint32_t colour, int direct);
// As BlendTonePixel; where bit 0 of the switch image's pixel is set the opposite colour is
// drawn (not on the direct path).
void BlendTonePixelWithAlpha(KxVOffscreen* target, KxVOffscreen* colorSwitch, int x, int y, int a,
                             uint32_t colour, int direct);

// ---- Samplers ----
// Folds (x, y) into [left, right) x [top, bottom); -1 becomes right - 1.
void WrapIntoRect(int& x, int& y, const KxRect& rect);
// Grey 0..255 of a pixel: 1-bit set 0, clear 255; 8-bit the value; 16, 24 and 32 bits
// (151 R + 77 G + 28 B) / 256 of the colour's bytes 2, 1, 0; other depths 255.
int SampleGreyValue(int x, int y, KxVOffscreen* image);
// Darkness 0..4096 of a 24-bit pattern pixel, each byte through levelMap when mapMode is 1;
// white is 0.
int SampleDarkness(int x, int y, KxVOffscreen* image, int mapMode, const uint8_t* levelMap);
int DarknessOfColour(uint32_t colour, int mapMode, const uint8_t* levelMap);

// ---- Dot-shape coverage of the spot screens ----
// Phase of the round and square spot tests at level e.
int GetCoverageSamples(int shape, int e);
// Whether the pixel at screen-frame (u, v) is ink for spot size t in a cell of half side h.
bool ToneShapeCovers(int shape, int e, double t, double u, double v, double h, int screenAngle);

// ---- Screen cell of a target pixel ----
// The screen lattice of vector (a, b) and super-cell order n: which entry of the cell map
// (n = 1) or of the super-cell map (n > 1) stands for a target pixel. Map entry (i, j) of
// the map laid at lattice point (col, row) covers the pixel (a col - b row + j,
// b col + a row + i) from the screen origin; super-cell maps are laid at every n-th point.
struct PKToneLattice {
  int a = 0, b = 0, n = 1;
  int width = 0;         // W of the cell map
  int offsetX = 0;       // map column 0 and row 0 relative to the cell's corner P0
  int offsetY = 0;
  int64_t span = 0;      // a^2 + b^2
  int superX0 = 0, superY0 = 0, superWidth = 0;

  void Init(int va, int vb, int order);
  // Map entry of the pixel at (dx, dy) from the origin; -1 for an empty cell.
  int Entry(int64_t dx, int64_t dy) const;
  // The cell's entry and lattice point.
  int CellEntry(int64_t dx, int64_t dy, int64_t& col, int64_t& row) const;
  // The screen repeats after this many pixels along x and along y.
  int64_t Period() const;
};

// ---- Noise ----
float GradientNoise(float x, float y);
float FractalNoise(float x, float y, float f0);
float NoiseDensity(float x, float y, float f0);
void GetNoiseScale(int size, int stretch, float scalePercent, int resolution, int angle, float* fx, float* fy,
                   float* f0);

}  // namespace PKTOOL
