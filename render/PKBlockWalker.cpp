#include "PKBlockWalker.h"

#include "BlendGray16.h"
#include "BlendRgb32.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayerBlendOps.h"

#include <algorithm>
#include <cmath>

namespace PKTOOL {

namespace {

// One kernel call: the rectangle, the three pixel addresses and the block row lengths.
struct Piece {
  RECT rc;
  uint8_t* d;
  const uint8_t* m;
  const uint8_t* s;
  int ds, ms, ss;
  int n;
  int firstX;
};

using KernelFn = void (*)(const Piece&, const PKWalkLayer&);

#define PK_P p.rc, p.d, p.s, p.ds, p.ss
#define PK_M p.rc, p.d, p.m, p.s, p.ds, p.ms, p.ss

// [destination: grey, colour][source kind][plain, over mask][magnify, same, 1/2 .. 1/32]
// Source kinds: 1-bit, 2-bit, 8-bit density, threshold and dither, 16-, 24- and 32-bit.
const KernelFn kKernels[2][8][2][7] = {
    {  // Gray16
        {  // 1Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16Magnify(PK_P, w.mainWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16ThirtySecond(PK_P, w.mainWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16MagnifyOverMask(PK_M, w.mainWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16SameOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16HalfOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16QuarterOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16EighthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16SixteenthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToGray16ThirtySecondOverMask(PK_M, w.mainWord); }},
        },
        {  // 2Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16Magnify(PK_P, w.mainWord, w.subWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16Same(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16Half(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16Quarter(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16Eighth(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16Sixteenth(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16ThirtySecond(PK_P, w.mainWord, w.subWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16MagnifyOverMask(PK_M, w.mainWord, w.subWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16SameOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16HalfOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16QuarterOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16EighthOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16SixteenthOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToGray16ThirtySecondOverMask(PK_M, w.mainWord, w.subWord); }},
        },
        {  // 8Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16Magnify(PK_P, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16ThirtySecond(PK_P, w.mainWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16MagnifyOverMask(PK_M, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16SameOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16HalfOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16QuarterOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16EighthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16SixteenthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToGray16ThirtySecondOverMask(PK_M, w.mainWord); }},
        },
        {  // 8BitThreshold
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16Magnify(PK_P, w.mainWord, p.n, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16Same(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16Half(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16Quarter(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16Eighth(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16Sixteenth(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16ThirtySecond(PK_P, w.mainWord, w.threshold); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16MagnifyOverMask(PK_M, w.mainWord, p.n, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16SameOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16HalfOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16QuarterOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16EighthOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16SixteenthOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToGray16ThirtySecondOverMask(PK_M, w.mainWord, w.threshold); }},
        },
        {  // 8BitDither
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16Magnify(PK_P, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16ThirtySecond(PK_P, w.mainWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16MagnifyOverMask(PK_M, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16SameOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16HalfOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16QuarterOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16EighthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16SixteenthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToGray16ThirtySecondOverMask(PK_M, w.mainWord); }},
        },
        {  // 16Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16Magnify(PK_P, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16Same(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16Half(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16Quarter(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16Eighth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16Sixteenth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16ThirtySecond(PK_P, w.mainWord, w.alphaMode); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16MagnifyOverMask(PK_M, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16SameOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16HalfOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16QuarterOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16EighthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16SixteenthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToGray16ThirtySecondOverMask(PK_M, w.mainWord, w.alphaMode); }},
        },
        {  // 24Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16Magnify(PK_P, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToGray16ThirtySecond(PK_P, w.mainWord); }},
            {nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr},
        },
        {  // 32Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16Magnify(PK_P, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16Same(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16Half(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16Quarter(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16Eighth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16Sixteenth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16ThirtySecond(PK_P, w.mainWord, w.alphaMode); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16MagnifyOverMask(PK_M, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16SameOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16HalfOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16QuarterOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16EighthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16SixteenthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToGray16ThirtySecondOverMask(PK_M, w.mainWord, w.alphaMode); }},
        },
    },
    {  // Rgb32
        {  // 1Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32Magnify(PK_P, w.mainWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32ThirtySecond(PK_P, w.mainWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32MagnifyOverMask(PK_M, w.mainWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32SameOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32HalfOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32QuarterOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32EighthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32SixteenthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend1BitToRgb32ThirtySecondOverMask(PK_M, w.mainWord); }},
        },
        {  // 2Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32Magnify(PK_P, w.mainWord, w.subWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32Same(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32Half(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32Quarter(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32Eighth(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32Sixteenth(PK_P, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32ThirtySecond(PK_P, w.mainWord, w.subWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32MagnifyOverMask(PK_M, w.mainWord, w.subWord, p.n, p.firstX); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32SameOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32HalfOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32QuarterOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32EighthOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32SixteenthOverMask(PK_M, w.mainWord, w.subWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend2BitToRgb32ThirtySecondOverMask(PK_M, w.mainWord, w.subWord); }},
        },
        {  // 8Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32Magnify(PK_P, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32ThirtySecond(PK_P, w.mainWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32MagnifyOverMask(PK_M, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32SameOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32HalfOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32QuarterOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32EighthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32SixteenthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitToRgb32ThirtySecondOverMask(PK_M, w.mainWord); }},
        },
        {  // 8BitThreshold
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32Magnify(PK_P, w.mainWord, p.n, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32Same(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32Half(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32Quarter(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32Eighth(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32Sixteenth(PK_P, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32ThirtySecond(PK_P, w.mainWord, w.threshold); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32MagnifyOverMask(PK_M, w.mainWord, p.n, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32SameOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32HalfOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32QuarterOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32EighthOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32SixteenthOverMask(PK_M, w.mainWord, w.threshold); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitThresholdToRgb32ThirtySecondOverMask(PK_M, w.mainWord, w.threshold); }},
        },
        {  // 8BitDither
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32Magnify(PK_P, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32ThirtySecond(PK_P, w.mainWord); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32MagnifyOverMask(PK_M, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32SameOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32HalfOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32QuarterOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32EighthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32SixteenthOverMask(PK_M, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend8BitDitherToRgb32ThirtySecondOverMask(PK_M, w.mainWord); }},
        },
        {  // 16Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32Magnify(PK_P, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32Same(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32Half(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32Quarter(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32Eighth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32Sixteenth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32ThirtySecond(PK_P, w.mainWord, w.alphaMode); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32MagnifyOverMask(PK_M, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32SameOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32HalfOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32QuarterOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32EighthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32SixteenthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend16BitToRgb32ThirtySecondOverMask(PK_M, w.mainWord, w.alphaMode); }},
        },
        {  // 24Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32Magnify(PK_P, w.mainWord, p.n); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32Same(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32Half(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32Quarter(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32Eighth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32Sixteenth(PK_P, w.mainWord); },
             [](const Piece& p, const PKWalkLayer& w) { Blend24BitToRgb32ThirtySecond(PK_P, w.mainWord); }},
            {nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr},
        },
        {  // 32Bit
            {[](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32Magnify(PK_P, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32Same(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32Half(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32Quarter(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32Eighth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32Sixteenth(PK_P, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32ThirtySecond(PK_P, w.mainWord, w.alphaMode); }},
            {[](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32MagnifyOverMask(PK_M, w.mainWord, p.n, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32SameOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32HalfOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32QuarterOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32EighthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32SixteenthOverMask(PK_M, w.mainWord, w.alphaMode); },
             [](const Piece& p, const PKWalkLayer& w) { Blend32BitToRgb32ThirtySecondOverMask(PK_M, w.mainWord, w.alphaMode); }},
        },
    },
};

// 8-bit pieces through the layer's blend operations: [grey, colour][plain, over mask][step].
#define PK_OPS(Dst, Step) [](const Piece& p, const PKWalkLayer& w) { w.ops->Blend8BitTo##Dst##Step(PK_P, w.mainWord); }
#define PK_OPS_M(Dst, Step) [](const Piece& p, const PKWalkLayer& w) { w.ops->Blend8BitTo##Dst##Step##OverMask(PK_M, w.mainWord); }
#define PK_OPS_ROW(Dst)                                                                        \
  {{[](const Piece& p, const PKWalkLayer& w) { w.ops->Blend8BitTo##Dst##Magnify(PK_P, w.mainWord, p.n); }, \
    PK_OPS(Dst, Same), PK_OPS(Dst, Half), PK_OPS(Dst, Quarter), PK_OPS(Dst, Eighth),           \
    PK_OPS(Dst, Sixteenth), PK_OPS(Dst, ThirtySecond)},                                        \
   {[](const Piece& p, const PKWalkLayer& w) { w.ops->Blend8BitTo##Dst##MagnifyOverMask(PK_M, w.mainWord, p.n); }, \
    PK_OPS_M(Dst, Same), PK_OPS_M(Dst, Half), PK_OPS_M(Dst, Quarter), PK_OPS_M(Dst, Eighth),   \
    PK_OPS_M(Dst, Sixteenth), PK_OPS_M(Dst, ThirtySecond)}}
const KernelFn kOpsKernels[2][2][7] = {PK_OPS_ROW(Gray16), PK_OPS_ROW(Rgb32)};
#undef PK_OPS_ROW
#undef PK_OPS_M
#undef PK_OPS

#undef PK_P
#undef PK_M

int sourceKind(int depth, int reduction) {
  switch (depth) {
    case 1: return 0;
    case 2: return 1;
    case 8: return reduction == 1 ? 3 : reduction == 2 ? 4 : 2;
    case 16: return 5;
    case 24: return 6;
    case 32: return 7;
    default: return -1;
  }
}

// Address of pixel (x, y) in the block under the image's cursor; null without block memory.
uint8_t* pixelAt(KxVOffscreen* image, int x, int y) {
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  return base + ptrdiff_t(y - block.top) * image->GetBlockRowBytes() +
         ((ptrdiff_t(x - block.left) * image->GetBitCount()) >> 3);
}

}  // namespace

void PKMakeColourWords(int colourMode, uint32_t mainColour, uint32_t subColour, int drawMain,
                       int drawSub, int opacity, uint32_t& mainWord, uint32_t& subWord) {
  const uint32_t m = colourMode == 1 ? mainColour : 0x000000u;
  const uint32_t s = colourMode == 1 ? subColour : 0xFFFFFFu;
  const uint32_t alpha = uint32_t(opacity - 1) & 0xFFu;
  mainWord = ((drawMain ? alpha : 0u) << 24) | (m & 0xFFFFFFu);
  subWord = ((drawSub ? alpha : 0u) << 24) | (s & 0xFFFFFFu);
}

int PKResolutionStep(double layer, double destination) {
  if (layer <= 0 || destination <= 0) return 99;
  if (layer == destination) return 0;
  for (int k = 1; k <= 3; ++k)
    if (destination == layer * double(1 << k)) return k;
  for (int k = 1; k <= 5; ++k)
    if (layer == destination * double(1 << k)) return -k;
  return destination > layer ? 99 : -99;
}

void PKWalkBlocks(const PKWalkLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                  const RECT& rect, int32_t originX, int32_t originY, int step) {
  KxVOffscreen* src = layer.image;
  if (!src || !dst || step > 3 || step < -5) return;
  const int dstKind = dst->GetBitCount() == 16 ? 0 : dst->GetBitCount() == 32 ? 1 : -1;
  const int kind = sourceKind(src->GetBitCount(), layer.reduction);
  if (dstKind < 0 || kind < 0) return;
  if (mask && mask->GetBitCount() != 8) return;
  const int stepIndex = step > 0 ? 0 : 1 - step;  // magnify, same, 1/2 .. 1/32
  const bool viaOps = layer.ops && src->GetBitCount() == 8;
  const KernelFn fn = viaOps ? kOpsKernels[dstKind][mask ? 1 : 0][stepIndex]
                             : kKernels[dstKind][kind][mask ? 1 : 0][stepIndex];
  if (!fn) return;
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;

  // Layer offset in layer pixels; the 1/2 walk forms the same product the other way round.
  const double ox = double(layer.x) - originX, oy = double(layer.y) - originY;
  const double R = layer.resolution, H = layer.highResolution;
  const int32_t a = int32_t(step == -1 ? std::trunc((R / H) * ox) : std::trunc((ox / H) * R));
  const int32_t b = int32_t(step == -1 ? std::trunc((R / H) * oy) : std::trunc((oy / H) * R));

  const int n = step > 0 ? 1 << step : 1;
  const int k = step < 0 ? -step : 0;
  KxRect source;
  if (step > 0) {
    const int32_t px = n * a, py = n * b;
    source = KxRect(((rect.left - px) & -n) / n, ((rect.top - py) & -n) / n,
                    ((rect.right + n - px - 1) & -n) / n, ((rect.bottom + n - py - 1) & -n) / n);
  } else if (step == 0) {
    source = KxRect(rect.left - a, rect.top - b, rect.right - a, rect.bottom - b);
  } else {
    const int32_t ra = a >> k, rb = b >> k;
    source = KxRect((rect.left - ra) << k, (rect.top - rb) << k, (rect.right - ra) << k,
                    (rect.bottom - rb) << k);
  }
  KxTArray<RECT> pieces;
  if (!src->GetBlockArea(source, pieces, 1) || pieces.GetSize() == 0) return;

  KxVOffscreenAutoLock dstLock(dst, 1);
  KxVOffscreenAutoLock maskLock;
  if (mask) maskLock.Lock(mask, 1);
  KxVOffscreenAutoLock srcLock(src, 0);

  for (int i = 0; i < pieces.GetSize(); ++i) {
    const RECT& pc = pieces[i];
    src->MoveCursor(pc.left, pc.top);
    const uint8_t* s = pixelAt(src, pc.left, pc.top);
    if (!s) continue;
    Piece p{};
    p.rc = pc;
    p.n = n;
    p.firstX = pc.left;
    int dx, dy;
    if (step > 0) {
      RECT area{std::max<int32_t>(rect.left, n * (pc.left + a)),
                std::max<int32_t>(rect.top, n * (pc.top + b)),
                std::min<int32_t>(rect.right, n * (pc.right + a)),
                std::min<int32_t>(rect.bottom, n * (pc.bottom + b))};
      if (area.left >= area.right || area.top >= area.bottom) continue;
      p.rc = area;
      dx = area.left;
      dy = area.top;
    } else if (step == 0) {
      dx = pc.left + a;
      dy = pc.top + b;
    } else {
      dx = (a >> k) + pc.left / (1 << k);
      dy = (b >> k) + pc.top / (1 << k);
    }
    dst->MoveCursor(dx, dy);
    p.d = pixelAt(dst, dx, dy);
    if (!p.d) continue;
    if (mask) {
      mask->MoveCursor(dx, dy);
      p.m = pixelAt(mask, dx, dy);
      if (!p.m) continue;
      p.ms = mask->GetBlockRowBytes();
    }
    p.s = s;
    p.ds = dst->GetBlockRowBytes();
    p.ss = src->GetBlockRowBytes();
    fn(p, layer);
  }
}

}  // namespace PKTOOL
