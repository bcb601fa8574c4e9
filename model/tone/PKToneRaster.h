// Pixel pieces of the tone rasteriser: the tone pixel blend into targets of 2, 16, 24 and
// 32 bits, the samplers of pattern and grey images, the dot-shape coverage tests, the
// screen cell of a target pixel, and the noise functions.
#pragma once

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
void BlendToneBytes(uint8_t* pixel, int depth, int bitShift, int a, uint32_t colour, bool direct, bool opposite);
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
