// Kernels that blend one block of a layer image into one block of the grey+coverage page
// buffer (2 bytes a pixel: coverage, then grey; 255 = white / fully covered).
//
// Arguments as in BlendRgb32.h: rectangle, destination, [mask,] source, strides, colour
// words, then the magnification factor f and (1-bit and 2-bit sources) the x of the first
// source pixel, and last the threshold or the alpha-mode flag where the source has one. The
// grey of a colour is (R + 4 G + 2 B) / 7, truncating.
#pragma once

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

// 1-bit line art in the main colour's grey.
void Blend1BitToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int firstX);
void Blend1BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int firstX);
void Blend1BitToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// Solid 1-bit ink of the reverse layer (opacity ignored).
void Blend1BitSolidToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// 2-bit images: main (3) and sub (2) colour.
void Blend2BitToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour, int f, int firstX);
void Blend2BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour, int f, int firstX);
void Blend2BitToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
// 8-bit ink density.
void Blend8BitToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f);
void Blend8BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f);
void Blend8BitToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// 8-bit density shown through a threshold t (pixels above t are ink).
void Blend8BitThresholdToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int threshold);
void Blend8BitThresholdToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int threshold);
void Blend8BitThresholdToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
// 8-bit density shown through the ordered-dither matrix.
void Blend8BitDitherToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f);
void Blend8BitDitherToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f);
void Blend8BitDitherToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// 16-bit coverage + grey; flag = the layer's alpha-mode (group-image) flag.
void Blend16BitToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend16BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend16BitToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
// 24-bit colour (opaque pixels), plain only.
void Blend24BitToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f);
void Blend24BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
// 32-bit colour + alpha.
void Blend32BitToGray16Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend32BitToGray16Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend32BitToGray16SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToGray16ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);

}  // namespace PKTOOL
