// Gradation tables and level maps.
//
// A gradation table gives the ink level (0..4096) at each pixel of distance
// along a gradation (or away from its centre): one int per pixel of the
// gradation length (doubled for the back-and-forth repeat) plus one entry,
// built from the tone's control points (position 0..255 along one run, value
// 0..255 where 255 is no ink) by a straight line for two points and a uniform
// quadratic B-spline for more. Tables are zero-filled before they are built,
// and a length of 0 gives a one-pixel table.
//
// A level map is 256 bytes: for each source density 0..255 the density used
// instead; it applies a tone's contrast and brightness to pattern and grey
// image tones.
#pragma once

#include <cstdint>

class KxHandle;

namespace PKTOOL {

struct PKToneGradationPoint;

// The pixel length of a gradation of lengthCm at the scale and resolution:
// round(cm / 2.54 x resolution x scale / 100); 0 (or less) gives 1 with an
// exact length of 1.0, else exact is the unrounded product.
int GetGradationPixelLength(double lengthCm, double scalePercent, int resolution, double* exact);

// Builds the table of count control points into table (replacing its block):
// length and exact are the single run's, doubled for repeat 2 on return. Nothing
// is interpolated for fewer than 2 or more than 32 points (the table stays 0).
// An allocation failure frees the block and throws.
void BuildGradationTable(KxHandle& table, int repeat, const PKToneGradationPoint* points, int count, int& length,
                         double& exact);

// The curve through count points given in table pixels (x) and levels (y) into
// table[0..length]; 0 when count is outside 2..32, else 1. Writes only inside
// the table's length + 1 entries.
int InterpolateCurve(const PKToneGradationPoint* points, int count, int* table, int length);

// Lookups of the renderers. count = entries in use, length = exact length.
int LookupLinearGradation(int position, int count, double length, const int* table, int wrap);
int LookupRadialGradation(int dx, int dy, int count, double length, const int* table, double aspectSquared,
                          int wrap);

// y0 + (y1 - y0) / (x1 - x0) x (x - x0); y0 when x1 = x0.
double LerpValue(double x, double x0, double y0, double x1, double y1);

void MakeIdentityLevelMap(uint8_t* map);
// map[0..p) = lo, a ramp from lo to hi over [p, q), map[q..255] = hi.
void FillLevelRamp(int p, int lo, int q, int hi, uint8_t* map);
// 1 when k made a map (contrast 1..127 or -127..-1), else 0 and map untouched.
int MakeContrastMap(int k, uint8_t* map);
// 1 when k made a map (brightness 1..255 or -255..-1), else 0 and map untouched.
int MakeBrightnessMap(int k, uint8_t* map);
// map[i] = lut[map[i]].
void ComposeLevelMap(const uint8_t* lut, uint8_t* map);

}  // namespace PKTOOL
