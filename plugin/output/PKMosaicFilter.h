// The mosaic filter: the visible page, drawn as for output at one pixel per
// cell, becomes the pattern of a new tone layer that shows it magnified back
// to the page's size, so every cell shows as a square block. No existing
// layer changes; the new layer covers the selection (the whole page without
// one) and is one undo step.
//
// The pattern is stored as the tone's two data blocks: a grey JPEG of the
// reduced page (with a fixed 8 x 8 noise added so that flat areas still
// screen evenly) and a 30 x 30 bottom-up 24-bit preview DIB.
#pragma once

#include <cstdint>

class KxHandle;
class KxVOffscreen;

namespace PKTOOL {

class PKPageDocument;

// The noise added to each pixel of the reduced page: row x mod 8, column
// y mod 8 (x the column, y the row of the pixel).
extern const int8_t kMosaicNoise[8][8];

// Renders the page and adds the mosaic tone layer for cells of `cellPixels`
// base-resolution pixels (below 1 taken as 1). Answers 1. When the pattern
// cannot be encoded nothing is added (and 0 is answered); rendering and
// layer failures pass on, the layers' own settings given back.
int ApplyMosaicFilter(PKPageDocument* page, int cellPixels);

// The reduced page's grey values after the noise: for each pixel of the
// image (any depth the store reads as 8 bits of ink), 255 - ink + noise,
// clamped to 0..255, written back with the store's 8-bit write.
void AddMosaicNoise(KxVOffscreen* image);

// Encodes the image's 8-bit reading (ink) of each pixel as a one-channel grey
// JPEG into a new block: 1 with the block and its byte count, 0 with an empty
// handle when it could not be encoded. A failed allocation throws.
int OffscreenToJpeg(KxVOffscreen* image, KxHandle& out, uint32_t& size, int quality);
// One encoding of `rows` (height rows of width bytes padded to a multiple of
// 4) into the buffer of bufferSize bytes; 1 with the byte count, else 0.
int EncodeGreyJpeg(int height, int width, uint8_t* rows, int quality, uint32_t bufferSize, uint8_t* buffer,
                   uint32_t& size);
// The preview block: a 40-byte bitmap header (width, height, 24 bits, 23617
// pixels per metre), 4 reserved bytes, then the rows bottom-up with each pixel
// as three equal bytes of the 8-bit reading. Answers 1.
int OffscreenToDib(KxVOffscreen* image, KxHandle& out, uint32_t& size);

}  // namespace PKTOOL
