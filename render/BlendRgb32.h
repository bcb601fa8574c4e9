// Kernels that blend one block of a layer image into one block of the colour+coverage page
// buffer (4 bytes a pixel: blue, green, red, coverage; 255 = white / fully covered).
//
// Arguments, in order: the rectangle (right and bottom exclusive; destination pixels at
// magnify, source pixels otherwise), the destination pixel of the rectangle's first pixel,
// the reverse-mask byte of that pixel (OverMask forms), the source pixel (for 1-bit and 2-bit
// sources the byte holding it), the strides in bytes, the colour words (0xAARRGGBB read as
// bits 0-7 red, 8-15 green, 16-23 blue, 24-31 the opacity byte: opacity - 1, or 0 when the
// colour is not drawn), then the magnification factor f (2, 4, 8) and, for 1-bit and 2-bit
// sources, the x of the first source pixel. The kernels check no bounds: the caller keeps
// every byte they touch inside the locked blocks. Reduced steps (Half .. ThirtySecond = 1/2 ..
// 1/32) draw (bottom - top) / n rows; the source pointer advances n rows per row.
#pragma once

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

// 1-bit line art in the main colour.
void Blend1BitToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int firstX);
void Blend1BitToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int firstX);
void Blend1BitToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// Solid 1-bit ink of the reverse layer (opacity ignored).
void Blend1BitSolidToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend1BitSolidToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// 2-bit images: main (3) and sub (2) colour.
void Blend2BitToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour, int f, int firstX);
void Blend2BitToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour, int f, int firstX);
void Blend2BitToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
void Blend2BitToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, uint32_t subColour);
// 8-bit ink density.
void Blend8BitToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f);
void Blend8BitToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f);
void Blend8BitToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// 8-bit density shown through a threshold t (pixels above t are ink).
void Blend8BitThresholdToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int threshold);
void Blend8BitThresholdToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int threshold);
void Blend8BitThresholdToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
void Blend8BitThresholdToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int threshold);
// 8-bit density shown through the ordered-dither matrix.
void Blend8BitDitherToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f);
void Blend8BitDitherToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f);
void Blend8BitDitherToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
void Blend8BitDitherToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour);
// 16-bit alpha + grey; flag = the layer's alpha-mode flag.
void Blend16BitToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend16BitToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend16BitToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend16BitToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
// 24-bit colour (opaque pixels), plain only.
void Blend24BitToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f);
void Blend24BitToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
void Blend24BitToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour);
// 32-bit colour + alpha.
void Blend32BitToRgb32Magnify(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend32BitToRgb32Same(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32Half(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32Quarter(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32Eighth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32Sixteenth(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32ThirtySecond(const RECT& rc, uint8_t* dst, const uint8_t* src, int dstStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32MagnifyOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int f, int alphaMode);
void Blend32BitToRgb32SameOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32HalfOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32QuarterOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32EighthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32SixteenthOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);
void Blend32BitToRgb32ThirtySecondOverMask(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src, int dstStride,
    int maskStride, int srcStride, uint32_t colour, int alphaMode);

}  // namespace PKTOOL
