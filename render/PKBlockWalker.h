// Block walkers: draw one layer image into one 256 x 256 block of a 16-bit (grey) or 32-bit
// (colour) page image when the resolution ratio is a power of two from 1/32 to 8. A walk
// maps the request rectangle into the layer image, cuts that area at the layer's block
// boundaries, skips pieces whose layer block was never created, and calls one compositing
// kernel per piece with pointers into the locked block memory.
#pragma once

#include <win32/base.h>

#include <cstdint>

class KxVOffscreen;

namespace PKTOOL {

class PKLayerBlendOps;

// What a walk reads of the layer it draws.
struct PKWalkLayer {
  KxVOffscreen* image = nullptr;  // the layer image (1, 2, 8, 16, 24 or 32 bits); not owned
  int32_t x = 0, y = 0;           // layer position in page high-resolution pixels
  double resolution = 600.0;      // resolution of the layer image
  double highResolution = 1200.0; // the page's high resolution
  uint32_t mainWord = 0, subWord = 0;  // colour words (PKMakeColourWords)
  int alphaMode = 0;              // group-image (alpha-mode) flag of 16- and 32-bit images
  int reduction = 0;              // 8-bit images: 0 ink density, 1 threshold, 2 dither
  int threshold = 127;            // threshold of reduction 1
  // 8-bit images: when set, pieces are blended through these operations (which then decide
  // the reduction) instead of the kernel chosen by `reduction`. Not owned.
  PKLayerBlendOps* ops = nullptr;
};

// Destination rows a walk may limit itself to: one mark per row of the destination image
// (count of them, indexed from its row 0). Null draws every row. With rows, cols (colCount
// of them, one per destination column) may limit reduced walks to the marked columns too.
struct PKWalkRows {
  const uint8_t* marks = nullptr;
  int32_t count = 0;
  const uint8_t* cols = nullptr;
  int32_t colCount = 0;
};

// Colour words 0xAABBGGRR of a layer: colour mode 1 uses the layer's colours, any other mode
// black and white; the alpha byte is (opacity - 1) & 0xFF for a drawn colour, else 0.
// opacity is 1..256.
void PKMakeColourWords(int colourMode, uint32_t mainColour, uint32_t subColour, int drawMain,
                       int drawSub, int opacity, uint32_t& mainWord, uint32_t& subWord);

// Resolution step of a layer against a destination: 0 equal; 1, 2, 3 when the destination
// is 2, 4, 8 times finer; -1 .. -5 when the layer is 2 .. 32 times finer; 99 or -99 else.
int PKResolutionStep(double layerResolution, double destinationResolution);

// Draws the layer into `destination` (16 or 32 bits) inside `rect`, which lies inside one
// block of the destination. (originX, originY) is the page position, in high-resolution
// pixels, of destination pixel (0, 0). step is a resolution step from 1 to 3 or -5 to 0.
// With a mask (8 bits, the destination's size) the over-mask kernels draw; 24-bit layers
// then draw nothing. Other depths or steps draw nothing. Image-store failures throw
// KxException after the images are unlocked. With rows, a walk at the same size or reduced
// draws only the marked destination rows (others are left as they are) when each row comes
// out the same drawn alone, which ordered dither at reduced steps does not (it then draws
// every row); magnified walks draw every row. Reduced walks through the compositing kernels
// (not through a layer's blend operations) also leave the cells of unmarked columns undrawn.
// Reduced walks of 1-bit, 2-bit and 8-bit ink-density layers read the layer image's reduced
// levels (KxVOffscreenLevels) where it keeps cells for the step, the same pixels from a
// fraction of the reading. On by default; a test or benchmark switches them off to compare.
void PKSetReducedLevels(bool on);
bool PKReducedLevels();

void PKWalkBlocks(const PKWalkLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                  const RECT& rect, int32_t originX, int32_t originY, int step, const PKWalkRows& rows = {});

}  // namespace PKTOOL
