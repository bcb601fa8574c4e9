// The tone rasteriser: screens a tone into the clip rectangle of a draw record with the
// screen of a work data. PKTone::Draw hands its fields over in PKToneDrawParams; the
// previews and the tests call it the same way.
#pragma once

#include <cstdint>
#include <functional>

#include "KxRect.h"
#include "PKToneDrawRecord.h"
#include "PKToneWorkData.h"

class KxVOffscreen;

namespace PKTOOL {

// The fields of a tone that drawing reads beyond its screen parameters.
struct PKToneDrawParams : PKToneScreenParams {
  uint32_t color = 0;
  int noiseStretch = 0;
  int gradationShape = 1;
  double gradationAspect = 100.0;
  double scale = 100.0;
  KxVOffscreen* toneImage = nullptr;    // pattern (kinds 3, 6) or template image (kind 5)
  KxVOffscreen* sourceImage = nullptr;  // grey image of kind 7
  KxVOffscreen* maskImage = nullptr;    // template mask (kind 5)
  KxRect tileRect;
};

// The part of the target one draw visits: reduction r (1, 2, 4 ... 32 for those exact
// scales, else 0), scale s and its inverse, the rectangle and the tone area offset.
struct PKToneDrawArea {
  int reduction = 0;
  double scale = 1.0;
  double inverse = 1.0;
  KxRect rect;
  int offsetX = 0;
  int offsetY = 0;
};

// False when the record's tone area misses its clip rectangle.
bool PrepareToneDrawArea(const PKToneDrawRecord& record, PKToneDrawArea& area);

// Whether target pixel (x, y) lies inside the tone area: always without a tone area image;
// else the image's pixel at (x r, y r) for a reduction r, or at (x / s, y / s) truncated
// for another scale s, less the tone area offset, is set (1-bit) or non-zero.
bool IsInsideDrawMask(const PKToneDrawArea& area, const PKToneDrawRecord& record, int x, int y);

// Lattice points (col, row), inclusive, whose cell maps can reach the target rectangle
// `rect`: lattice point (col, row) lays its map's first pixel at origin + (a col - b row,
// b col + a row). A cell map of side |a| + |b| reaches at most two lattice units from its
// point, a super-cell map of order n at most 2n, so the bounds are the extremes of the
// rectangle's four corners in lattice units widened by 2n; they hold for a screen vector
// (a, b) turned either way. Maps are laid at every n-th point: the first column and row
// are multiples of n. All 0 for a zero vector.
struct PKToneLatticeBounds {
  int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
};
PKToneLatticeBounds GetRotatedBounds(const KxRect& rect, int originX, int originY, int a, int b, int order);

// Draws with a set-up work data (PKToneWorkData::Setup or SetupScreen ran for this record):
// the surroundings first for output kind 1, then the screen type's renderer (DrawGrey,
// DrawDots, DrawShapeDots, DrawSuperCell or DrawNoise), then the mosaic after-pass; clears
// the rebuild flag. Returns 0 when the screen is flat grey and greyToCaller asks the
// caller to paint it (kinds 1 and 7), else 1.
int DrawWithWorkData(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
                     PKToneWorkData& work, int greyToCaller);

// The draw of a tone of kinds other than 4 and 5 around its set-up and DrawWithWorkData: a
// temporary work data when none is given, a work data marked for rebuilding or of another
// context released first, then drawWithWorkData (which sets the work data up for the tone
// and draws), and on any failure the work data released before the exception passes on.
int DrawToneWith(const PKToneDrawRecord& record, PKToneWorkData* work,
                 const std::function<int(PKToneWorkData&)>& drawWithWorkData);
// The whole draw for parameters alone (the screen set up by SetupScreen): 1 without drawing
// when the tone area misses the clip.
int DrawToneParams(const PKToneDrawParams& tone, const PKToneDrawRecord& record, PKToneWorkData* work,
                   int greyToCaller);

// Level 0..4096 of a pixel at tone position (px, py): the density of a dot screen (kind 1),
// the gradation table's level (kind 2; `gradation` the locked table, or null to lock it
// here), the darkness of the pattern (kinds 3, 6) or of the grey image (kind 7) there.
int ToneLevelAt(const PKToneDrawParams& tone, const PKToneDrawRecord& record, const PKToneWorkData& work, int px,
                int py, const int* gradation = nullptr);

// The renderers of the noise screen and of image templates.
void DrawNoise(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record,
               const PKToneWorkData& work);
void DrawImageTone(const PKToneDrawParams& tone, const PKToneDrawArea& area, const PKToneDrawRecord& record);

}  // namespace PKTOOL
