// Drawing of a raster layer where no block walker applies: ratios that are no power of two
// from 1/32 to 8 (box-averaging resampling), two-tone (2-bit) output images, and 1-bit and
// 8-bit destination images. The resampling routines work pixel by pixel through the images'
// cursors, reading and writing 32-bit colour words (0xAABBGGRR) that each image converts to
// its own depth, or 2-bit values (0 transparent, 2 white, 3 black) for two-tone images.
//
// Common to all: `request` gives the destination rectangle (right and bottom exclusive) and
// the page position of destination pixel (0, 0) in the page's high-resolution pixels;
// `mask`, when given, is the 8-bit reverse-area image of the destination's size, whose odd
// bytes invert the colour drawn there. The destination is locked for writing, the layer
// image and the mask for reading, for the whole call. A layer without image or blocks in
// the area draws nothing. Image-store failures throw KxException after the locks are
// released. The layer's settings are read, never changed.
#pragma once

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
struct PKDrawRequest;

// Box averaging at any ratio. 1-bit and 2-bit layers into a 2-bit destination take the
// ordered-dither two-tone decision; every other destination takes the averaged colour word,
// blended over it (front to back) or, with the request's overwrite flag, written.
void Resample1Bit(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);
void Resample2Bit(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);
void Resample8Bit(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);
// 16- and 32-bit layers, their pixels read as colour words.
void ResampleColour(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);
// Nearest layer pixel of a 1-bit or 2-bit layer into a 2-bit destination, without averaging.
void SampleToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);

// Equal resolution into a 2-bit destination: layer pixels land on transparent pixels only.
void Copy1BitToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);
void Copy2BitToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);
void Draw8BitToTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, const PKDrawRequest& request);

// Equal resolution into a 1-bit or 8-bit image through the plain-image kernels
// (BlendPlainImage.h); layers of 1, 2 and 8 bits, other depths draw nothing.
void DrawInto1BitImage(PKBitmapLayer& layer, KxVOffscreen* dst, const PKDrawRequest& request);
void DrawInto8BitImage(PKBitmapLayer& layer, KxVOffscreen* dst, const PKDrawRequest& request);

}  // namespace PKTOOL
