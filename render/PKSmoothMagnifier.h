// Smoothed magnification of 1- and 2-bit line art into two-tone (2-bit) output images. Each
// layer pixel becomes a cell of trunc(m + 1) x trunc(m + 1) destination pixels (m the
// magnification) whose corners follow the diagonal edges of its neighbourhood, so slanted
// lines come out slanted instead of as staircases. Meant for print and export output.
#pragma once

#include <cstdint>

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
struct PKDrawRequest;

// Draws the layer (1 or 2 bits; other depths draw nothing) into the 2-bit destination inside
// the request's rectangle, painting only transparent destination pixels. mask (8 bits, the
// destination's size, may be null) exchanges black and white where its byte is odd. Cells of
// sizes 2 to 8 are smoothed; other sizes repeat the pixel. Image-store failures throw after the
// images are unlocked.
void MagnifySmoothToTwoTone(const PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                            const PKDrawRequest& request);

// The corner (diagonal) and side (steep) triangle patterns of cell size s, s x s bytes of 0
// and 1, row by row; null for sizes outside 2 to 8.
const uint8_t* SmoothCornerPattern(int s);
const uint8_t* SmoothSidePattern(int s);

}  // namespace PKTOOL
