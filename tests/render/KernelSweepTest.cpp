// Seeded sweeps over every compositing kernel: the specialised path (compile-time step and
// mask form, run skipping, byte-wise counting) must give exactly the pixels of the general
// path (one pixel at a time), and neither may touch a byte outside the rectangle's pixels.
// A failure names the kernel and the seed, which re-runs alone through SweepCase.
#include "BlendGray16.h"
#include "BlendMask8.h"
#include "BlendRgb32.h"
#include "PKKernelSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace PKTOOL;

namespace {

struct Run {
  RECT rc;
  uint8_t* dst;
  const uint8_t* mask;
  const uint8_t* src;
  int ds, ms, ss;
  uint32_t c1, c2;
  int f, firstX, extra;
};

struct Kernel {
  const char* name;
  int depth;   // source bits per pixel
  int dstBpp;  // 4 colour, 2 grey, 1 reverse mask
  int step;    // 0 magnify, 1 same, n = 1/n
  bool mask;
  bool extra;
  void (*call)(const Run&);
};

const Kernel kKernels[] = {
  {"Blend1BitToRgb32Magnify", 1, 4, 0, false, false, [](const Run& r) { Blend1BitToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.firstX); }},
  {"Blend1BitToRgb32Same", 1, 4, 1, false, false, [](const Run& r) { Blend1BitToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToRgb32Half", 1, 4, 2, false, false, [](const Run& r) { Blend1BitToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToRgb32Quarter", 1, 4, 4, false, false, [](const Run& r) { Blend1BitToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToRgb32Eighth", 1, 4, 8, false, false, [](const Run& r) { Blend1BitToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToRgb32Sixteenth", 1, 4, 16, false, false, [](const Run& r) { Blend1BitToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToRgb32ThirtySecond", 1, 4, 32, false, false, [](const Run& r) { Blend1BitToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToRgb32MagnifyOverMask", 1, 4, 0, true, false, [](const Run& r) { Blend1BitToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.firstX); }},
  {"Blend1BitToRgb32SameOverMask", 1, 4, 1, true, false, [](const Run& r) { Blend1BitToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToRgb32HalfOverMask", 1, 4, 2, true, false, [](const Run& r) { Blend1BitToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToRgb32QuarterOverMask", 1, 4, 4, true, false, [](const Run& r) { Blend1BitToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToRgb32EighthOverMask", 1, 4, 8, true, false, [](const Run& r) { Blend1BitToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToRgb32SixteenthOverMask", 1, 4, 16, true, false, [](const Run& r) { Blend1BitToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToRgb32ThirtySecondOverMask", 1, 4, 32, true, false, [](const Run& r) { Blend1BitToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32Half", 1, 4, 2, false, false, [](const Run& r) { Blend1BitSolidToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32Quarter", 1, 4, 4, false, false, [](const Run& r) { Blend1BitSolidToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32Eighth", 1, 4, 8, false, false, [](const Run& r) { Blend1BitSolidToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32Sixteenth", 1, 4, 16, false, false, [](const Run& r) { Blend1BitSolidToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32ThirtySecond", 1, 4, 32, false, false, [](const Run& r) { Blend1BitSolidToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32HalfOverMask", 1, 4, 2, true, false, [](const Run& r) { Blend1BitSolidToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32QuarterOverMask", 1, 4, 4, true, false, [](const Run& r) { Blend1BitSolidToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32EighthOverMask", 1, 4, 8, true, false, [](const Run& r) { Blend1BitSolidToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32SixteenthOverMask", 1, 4, 16, true, false, [](const Run& r) { Blend1BitSolidToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToRgb32ThirtySecondOverMask", 1, 4, 32, true, false, [](const Run& r) { Blend1BitSolidToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend2BitToRgb32Magnify", 2, 4, 0, false, false, [](const Run& r) { Blend2BitToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2, r.f, r.firstX); }},
  {"Blend2BitToRgb32Same", 2, 4, 1, false, false, [](const Run& r) { Blend2BitToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32Half", 2, 4, 2, false, false, [](const Run& r) { Blend2BitToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32Quarter", 2, 4, 4, false, false, [](const Run& r) { Blend2BitToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32Eighth", 2, 4, 8, false, false, [](const Run& r) { Blend2BitToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32Sixteenth", 2, 4, 16, false, false, [](const Run& r) { Blend2BitToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32ThirtySecond", 2, 4, 32, false, false, [](const Run& r) { Blend2BitToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32MagnifyOverMask", 2, 4, 0, true, false, [](const Run& r) { Blend2BitToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2, r.f, r.firstX); }},
  {"Blend2BitToRgb32SameOverMask", 2, 4, 1, true, false, [](const Run& r) { Blend2BitToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32HalfOverMask", 2, 4, 2, true, false, [](const Run& r) { Blend2BitToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32QuarterOverMask", 2, 4, 4, true, false, [](const Run& r) { Blend2BitToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32EighthOverMask", 2, 4, 8, true, false, [](const Run& r) { Blend2BitToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32SixteenthOverMask", 2, 4, 16, true, false, [](const Run& r) { Blend2BitToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToRgb32ThirtySecondOverMask", 2, 4, 32, true, false, [](const Run& r) { Blend2BitToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend8BitToRgb32Magnify", 8, 4, 0, false, false, [](const Run& r) { Blend8BitToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f); }},
  {"Blend8BitToRgb32Same", 8, 4, 1, false, false, [](const Run& r) { Blend8BitToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToRgb32Half", 8, 4, 2, false, false, [](const Run& r) { Blend8BitToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToRgb32Quarter", 8, 4, 4, false, false, [](const Run& r) { Blend8BitToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToRgb32Eighth", 8, 4, 8, false, false, [](const Run& r) { Blend8BitToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToRgb32Sixteenth", 8, 4, 16, false, false, [](const Run& r) { Blend8BitToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToRgb32ThirtySecond", 8, 4, 32, false, false, [](const Run& r) { Blend8BitToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitThresholdToRgb32Magnify", 8, 4, 0, false, true, [](const Run& r) { Blend8BitThresholdToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.extra); }},
  {"Blend8BitThresholdToRgb32Same", 8, 4, 1, false, true, [](const Run& r) { Blend8BitThresholdToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32Half", 8, 4, 2, false, true, [](const Run& r) { Blend8BitThresholdToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32Quarter", 8, 4, 4, false, true, [](const Run& r) { Blend8BitThresholdToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32Eighth", 8, 4, 8, false, true, [](const Run& r) { Blend8BitThresholdToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32Sixteenth", 8, 4, 16, false, true, [](const Run& r) { Blend8BitThresholdToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32ThirtySecond", 8, 4, 32, false, true, [](const Run& r) { Blend8BitThresholdToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitDitherToRgb32Magnify", 8, 4, 0, false, false, [](const Run& r) { Blend8BitDitherToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f); }},
  {"Blend8BitDitherToRgb32Same", 8, 4, 1, false, false, [](const Run& r) { Blend8BitDitherToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32Half", 8, 4, 2, false, false, [](const Run& r) { Blend8BitDitherToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32Quarter", 8, 4, 4, false, false, [](const Run& r) { Blend8BitDitherToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32Eighth", 8, 4, 8, false, false, [](const Run& r) { Blend8BitDitherToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32Sixteenth", 8, 4, 16, false, false, [](const Run& r) { Blend8BitDitherToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32ThirtySecond", 8, 4, 32, false, false, [](const Run& r) { Blend8BitDitherToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend16BitToRgb32Magnify", 16, 4, 0, false, true, [](const Run& r) { Blend16BitToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.extra); }},
  {"Blend16BitToRgb32Same", 16, 4, 1, false, true, [](const Run& r) { Blend16BitToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32Half", 16, 4, 2, false, true, [](const Run& r) { Blend16BitToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32Quarter", 16, 4, 4, false, true, [](const Run& r) { Blend16BitToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32Eighth", 16, 4, 8, false, true, [](const Run& r) { Blend16BitToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32Sixteenth", 16, 4, 16, false, true, [](const Run& r) { Blend16BitToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32ThirtySecond", 16, 4, 32, false, true, [](const Run& r) { Blend16BitToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitToRgb32MagnifyOverMask", 8, 4, 0, true, false, [](const Run& r) { Blend8BitToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f); }},
  {"Blend8BitToRgb32SameOverMask", 8, 4, 1, true, false, [](const Run& r) { Blend8BitToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToRgb32HalfOverMask", 8, 4, 2, true, false, [](const Run& r) { Blend8BitToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToRgb32QuarterOverMask", 8, 4, 4, true, false, [](const Run& r) { Blend8BitToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToRgb32EighthOverMask", 8, 4, 8, true, false, [](const Run& r) { Blend8BitToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToRgb32SixteenthOverMask", 8, 4, 16, true, false, [](const Run& r) { Blend8BitToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToRgb32ThirtySecondOverMask", 8, 4, 32, true, false, [](const Run& r) { Blend8BitToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitThresholdToRgb32MagnifyOverMask", 8, 4, 0, true, true, [](const Run& r) { Blend8BitThresholdToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.extra); }},
  {"Blend8BitThresholdToRgb32SameOverMask", 8, 4, 1, true, true, [](const Run& r) { Blend8BitThresholdToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32HalfOverMask", 8, 4, 2, true, true, [](const Run& r) { Blend8BitThresholdToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32QuarterOverMask", 8, 4, 4, true, true, [](const Run& r) { Blend8BitThresholdToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32EighthOverMask", 8, 4, 8, true, true, [](const Run& r) { Blend8BitThresholdToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32SixteenthOverMask", 8, 4, 16, true, true, [](const Run& r) { Blend8BitThresholdToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToRgb32ThirtySecondOverMask", 8, 4, 32, true, true, [](const Run& r) { Blend8BitThresholdToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitDitherToRgb32MagnifyOverMask", 8, 4, 0, true, false, [](const Run& r) { Blend8BitDitherToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f); }},
  {"Blend8BitDitherToRgb32SameOverMask", 8, 4, 1, true, false, [](const Run& r) { Blend8BitDitherToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32HalfOverMask", 8, 4, 2, true, false, [](const Run& r) { Blend8BitDitherToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32QuarterOverMask", 8, 4, 4, true, false, [](const Run& r) { Blend8BitDitherToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32EighthOverMask", 8, 4, 8, true, false, [](const Run& r) { Blend8BitDitherToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32SixteenthOverMask", 8, 4, 16, true, false, [](const Run& r) { Blend8BitDitherToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToRgb32ThirtySecondOverMask", 8, 4, 32, true, false, [](const Run& r) { Blend8BitDitherToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend16BitToRgb32MagnifyOverMask", 16, 4, 0, true, true, [](const Run& r) { Blend16BitToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.extra); }},
  {"Blend16BitToRgb32SameOverMask", 16, 4, 1, true, true, [](const Run& r) { Blend16BitToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32HalfOverMask", 16, 4, 2, true, true, [](const Run& r) { Blend16BitToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32QuarterOverMask", 16, 4, 4, true, true, [](const Run& r) { Blend16BitToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32EighthOverMask", 16, 4, 8, true, true, [](const Run& r) { Blend16BitToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32SixteenthOverMask", 16, 4, 16, true, true, [](const Run& r) { Blend16BitToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToRgb32ThirtySecondOverMask", 16, 4, 32, true, true, [](const Run& r) { Blend16BitToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend24BitToRgb32Magnify", 24, 4, 0, false, false, [](const Run& r) { Blend24BitToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f); }},
  {"Blend24BitToRgb32Same", 24, 4, 1, false, false, [](const Run& r) { Blend24BitToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToRgb32Half", 24, 4, 2, false, false, [](const Run& r) { Blend24BitToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToRgb32Quarter", 24, 4, 4, false, false, [](const Run& r) { Blend24BitToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToRgb32Eighth", 24, 4, 8, false, false, [](const Run& r) { Blend24BitToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToRgb32Sixteenth", 24, 4, 16, false, false, [](const Run& r) { Blend24BitToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToRgb32ThirtySecond", 24, 4, 32, false, false, [](const Run& r) { Blend24BitToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend32BitToRgb32Magnify", 32, 4, 0, false, true, [](const Run& r) { Blend32BitToRgb32Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.extra); }},
  {"Blend32BitToRgb32Same", 32, 4, 1, false, true, [](const Run& r) { Blend32BitToRgb32Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32Half", 32, 4, 2, false, true, [](const Run& r) { Blend32BitToRgb32Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32Quarter", 32, 4, 4, false, true, [](const Run& r) { Blend32BitToRgb32Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32Eighth", 32, 4, 8, false, true, [](const Run& r) { Blend32BitToRgb32Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32Sixteenth", 32, 4, 16, false, true, [](const Run& r) { Blend32BitToRgb32Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32ThirtySecond", 32, 4, 32, false, true, [](const Run& r) { Blend32BitToRgb32ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32MagnifyOverMask", 32, 4, 0, true, true, [](const Run& r) { Blend32BitToRgb32MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.extra); }},
  {"Blend32BitToRgb32SameOverMask", 32, 4, 1, true, true, [](const Run& r) { Blend32BitToRgb32SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32HalfOverMask", 32, 4, 2, true, true, [](const Run& r) { Blend32BitToRgb32HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32QuarterOverMask", 32, 4, 4, true, true, [](const Run& r) { Blend32BitToRgb32QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32EighthOverMask", 32, 4, 8, true, true, [](const Run& r) { Blend32BitToRgb32EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32SixteenthOverMask", 32, 4, 16, true, true, [](const Run& r) { Blend32BitToRgb32SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToRgb32ThirtySecondOverMask", 32, 4, 32, true, true, [](const Run& r) { Blend32BitToRgb32ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend1BitToGray16Magnify", 1, 2, 0, false, false, [](const Run& r) { Blend1BitToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.firstX); }},
  {"Blend1BitToGray16Same", 1, 2, 1, false, false, [](const Run& r) { Blend1BitToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToGray16Half", 1, 2, 2, false, false, [](const Run& r) { Blend1BitToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToGray16Quarter", 1, 2, 4, false, false, [](const Run& r) { Blend1BitToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToGray16Eighth", 1, 2, 8, false, false, [](const Run& r) { Blend1BitToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToGray16Sixteenth", 1, 2, 16, false, false, [](const Run& r) { Blend1BitToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToGray16ThirtySecond", 1, 2, 32, false, false, [](const Run& r) { Blend1BitToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitToGray16MagnifyOverMask", 1, 2, 0, true, false, [](const Run& r) { Blend1BitToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.firstX); }},
  {"Blend1BitToGray16SameOverMask", 1, 2, 1, true, false, [](const Run& r) { Blend1BitToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToGray16HalfOverMask", 1, 2, 2, true, false, [](const Run& r) { Blend1BitToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToGray16QuarterOverMask", 1, 2, 4, true, false, [](const Run& r) { Blend1BitToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToGray16EighthOverMask", 1, 2, 8, true, false, [](const Run& r) { Blend1BitToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToGray16SixteenthOverMask", 1, 2, 16, true, false, [](const Run& r) { Blend1BitToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitToGray16ThirtySecondOverMask", 1, 2, 32, true, false, [](const Run& r) { Blend1BitToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16Half", 1, 2, 2, false, false, [](const Run& r) { Blend1BitSolidToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16Quarter", 1, 2, 4, false, false, [](const Run& r) { Blend1BitSolidToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16Eighth", 1, 2, 8, false, false, [](const Run& r) { Blend1BitSolidToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16Sixteenth", 1, 2, 16, false, false, [](const Run& r) { Blend1BitSolidToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16ThirtySecond", 1, 2, 32, false, false, [](const Run& r) { Blend1BitSolidToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16HalfOverMask", 1, 2, 2, true, false, [](const Run& r) { Blend1BitSolidToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16QuarterOverMask", 1, 2, 4, true, false, [](const Run& r) { Blend1BitSolidToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16EighthOverMask", 1, 2, 8, true, false, [](const Run& r) { Blend1BitSolidToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16SixteenthOverMask", 1, 2, 16, true, false, [](const Run& r) { Blend1BitSolidToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend1BitSolidToGray16ThirtySecondOverMask", 1, 2, 32, true, false, [](const Run& r) { Blend1BitSolidToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend2BitToGray16Magnify", 2, 2, 0, false, false, [](const Run& r) { Blend2BitToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2, r.f, r.firstX); }},
  {"Blend2BitToGray16Same", 2, 2, 1, false, false, [](const Run& r) { Blend2BitToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16Half", 2, 2, 2, false, false, [](const Run& r) { Blend2BitToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16Quarter", 2, 2, 4, false, false, [](const Run& r) { Blend2BitToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16Eighth", 2, 2, 8, false, false, [](const Run& r) { Blend2BitToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16Sixteenth", 2, 2, 16, false, false, [](const Run& r) { Blend2BitToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16ThirtySecond", 2, 2, 32, false, false, [](const Run& r) { Blend2BitToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16MagnifyOverMask", 2, 2, 0, true, false, [](const Run& r) { Blend2BitToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2, r.f, r.firstX); }},
  {"Blend2BitToGray16SameOverMask", 2, 2, 1, true, false, [](const Run& r) { Blend2BitToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16HalfOverMask", 2, 2, 2, true, false, [](const Run& r) { Blend2BitToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16QuarterOverMask", 2, 2, 4, true, false, [](const Run& r) { Blend2BitToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16EighthOverMask", 2, 2, 8, true, false, [](const Run& r) { Blend2BitToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16SixteenthOverMask", 2, 2, 16, true, false, [](const Run& r) { Blend2BitToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend2BitToGray16ThirtySecondOverMask", 2, 2, 32, true, false, [](const Run& r) { Blend2BitToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.c2); }},
  {"Blend8BitToGray16Magnify", 8, 2, 0, false, false, [](const Run& r) { Blend8BitToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f); }},
  {"Blend8BitToGray16Same", 8, 2, 1, false, false, [](const Run& r) { Blend8BitToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToGray16Half", 8, 2, 2, false, false, [](const Run& r) { Blend8BitToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToGray16Quarter", 8, 2, 4, false, false, [](const Run& r) { Blend8BitToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToGray16Eighth", 8, 2, 8, false, false, [](const Run& r) { Blend8BitToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToGray16Sixteenth", 8, 2, 16, false, false, [](const Run& r) { Blend8BitToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitToGray16ThirtySecond", 8, 2, 32, false, false, [](const Run& r) { Blend8BitToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitThresholdToGray16Magnify", 8, 2, 0, false, true, [](const Run& r) { Blend8BitThresholdToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.extra); }},
  {"Blend8BitThresholdToGray16Same", 8, 2, 1, false, true, [](const Run& r) { Blend8BitThresholdToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16Half", 8, 2, 2, false, true, [](const Run& r) { Blend8BitThresholdToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16Quarter", 8, 2, 4, false, true, [](const Run& r) { Blend8BitThresholdToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16Eighth", 8, 2, 8, false, true, [](const Run& r) { Blend8BitThresholdToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16Sixteenth", 8, 2, 16, false, true, [](const Run& r) { Blend8BitThresholdToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16ThirtySecond", 8, 2, 32, false, true, [](const Run& r) { Blend8BitThresholdToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitDitherToGray16Magnify", 8, 2, 0, false, false, [](const Run& r) { Blend8BitDitherToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f); }},
  {"Blend8BitDitherToGray16Same", 8, 2, 1, false, false, [](const Run& r) { Blend8BitDitherToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16Half", 8, 2, 2, false, false, [](const Run& r) { Blend8BitDitherToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16Quarter", 8, 2, 4, false, false, [](const Run& r) { Blend8BitDitherToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16Eighth", 8, 2, 8, false, false, [](const Run& r) { Blend8BitDitherToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16Sixteenth", 8, 2, 16, false, false, [](const Run& r) { Blend8BitDitherToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16ThirtySecond", 8, 2, 32, false, false, [](const Run& r) { Blend8BitDitherToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend16BitToGray16Magnify", 16, 2, 0, false, true, [](const Run& r) { Blend16BitToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.extra); }},
  {"Blend16BitToGray16Same", 16, 2, 1, false, true, [](const Run& r) { Blend16BitToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16Half", 16, 2, 2, false, true, [](const Run& r) { Blend16BitToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16Quarter", 16, 2, 4, false, true, [](const Run& r) { Blend16BitToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16Eighth", 16, 2, 8, false, true, [](const Run& r) { Blend16BitToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16Sixteenth", 16, 2, 16, false, true, [](const Run& r) { Blend16BitToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16ThirtySecond", 16, 2, 32, false, true, [](const Run& r) { Blend16BitToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend8BitToGray16MagnifyOverMask", 8, 2, 0, true, false, [](const Run& r) { Blend8BitToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f); }},
  {"Blend8BitToGray16SameOverMask", 8, 2, 1, true, false, [](const Run& r) { Blend8BitToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToGray16HalfOverMask", 8, 2, 2, true, false, [](const Run& r) { Blend8BitToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToGray16QuarterOverMask", 8, 2, 4, true, false, [](const Run& r) { Blend8BitToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToGray16EighthOverMask", 8, 2, 8, true, false, [](const Run& r) { Blend8BitToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToGray16SixteenthOverMask", 8, 2, 16, true, false, [](const Run& r) { Blend8BitToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitToGray16ThirtySecondOverMask", 8, 2, 32, true, false, [](const Run& r) { Blend8BitToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitThresholdToGray16MagnifyOverMask", 8, 2, 0, true, true, [](const Run& r) { Blend8BitThresholdToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.extra); }},
  {"Blend8BitThresholdToGray16SameOverMask", 8, 2, 1, true, true, [](const Run& r) { Blend8BitThresholdToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16HalfOverMask", 8, 2, 2, true, true, [](const Run& r) { Blend8BitThresholdToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16QuarterOverMask", 8, 2, 4, true, true, [](const Run& r) { Blend8BitThresholdToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16EighthOverMask", 8, 2, 8, true, true, [](const Run& r) { Blend8BitThresholdToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16SixteenthOverMask", 8, 2, 16, true, true, [](const Run& r) { Blend8BitThresholdToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitThresholdToGray16ThirtySecondOverMask", 8, 2, 32, true, true, [](const Run& r) { Blend8BitThresholdToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend8BitDitherToGray16MagnifyOverMask", 8, 2, 0, true, false, [](const Run& r) { Blend8BitDitherToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f); }},
  {"Blend8BitDitherToGray16SameOverMask", 8, 2, 1, true, false, [](const Run& r) { Blend8BitDitherToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16HalfOverMask", 8, 2, 2, true, false, [](const Run& r) { Blend8BitDitherToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16QuarterOverMask", 8, 2, 4, true, false, [](const Run& r) { Blend8BitDitherToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16EighthOverMask", 8, 2, 8, true, false, [](const Run& r) { Blend8BitDitherToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16SixteenthOverMask", 8, 2, 16, true, false, [](const Run& r) { Blend8BitDitherToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend8BitDitherToGray16ThirtySecondOverMask", 8, 2, 32, true, false, [](const Run& r) { Blend8BitDitherToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1); }},
  {"Blend16BitToGray16MagnifyOverMask", 16, 2, 0, true, true, [](const Run& r) { Blend16BitToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.extra); }},
  {"Blend16BitToGray16SameOverMask", 16, 2, 1, true, true, [](const Run& r) { Blend16BitToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16HalfOverMask", 16, 2, 2, true, true, [](const Run& r) { Blend16BitToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16QuarterOverMask", 16, 2, 4, true, true, [](const Run& r) { Blend16BitToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16EighthOverMask", 16, 2, 8, true, true, [](const Run& r) { Blend16BitToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16SixteenthOverMask", 16, 2, 16, true, true, [](const Run& r) { Blend16BitToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend16BitToGray16ThirtySecondOverMask", 16, 2, 32, true, true, [](const Run& r) { Blend16BitToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend24BitToGray16Magnify", 24, 2, 0, false, false, [](const Run& r) { Blend24BitToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f); }},
  {"Blend24BitToGray16Same", 24, 2, 1, false, false, [](const Run& r) { Blend24BitToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToGray16Half", 24, 2, 2, false, false, [](const Run& r) { Blend24BitToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToGray16Quarter", 24, 2, 4, false, false, [](const Run& r) { Blend24BitToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToGray16Eighth", 24, 2, 8, false, false, [](const Run& r) { Blend24BitToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToGray16Sixteenth", 24, 2, 16, false, false, [](const Run& r) { Blend24BitToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend24BitToGray16ThirtySecond", 24, 2, 32, false, false, [](const Run& r) { Blend24BitToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1); }},
  {"Blend32BitToGray16Magnify", 32, 2, 0, false, true, [](const Run& r) { Blend32BitToGray16Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.extra); }},
  {"Blend32BitToGray16Same", 32, 2, 1, false, true, [](const Run& r) { Blend32BitToGray16Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16Half", 32, 2, 2, false, true, [](const Run& r) { Blend32BitToGray16Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16Quarter", 32, 2, 4, false, true, [](const Run& r) { Blend32BitToGray16Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16Eighth", 32, 2, 8, false, true, [](const Run& r) { Blend32BitToGray16Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16Sixteenth", 32, 2, 16, false, true, [](const Run& r) { Blend32BitToGray16Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16ThirtySecond", 32, 2, 32, false, true, [](const Run& r) { Blend32BitToGray16ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16MagnifyOverMask", 32, 2, 0, true, true, [](const Run& r) { Blend32BitToGray16MagnifyOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.f, r.extra); }},
  {"Blend32BitToGray16SameOverMask", 32, 2, 1, true, true, [](const Run& r) { Blend32BitToGray16SameOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16HalfOverMask", 32, 2, 2, true, true, [](const Run& r) { Blend32BitToGray16HalfOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16QuarterOverMask", 32, 2, 4, true, true, [](const Run& r) { Blend32BitToGray16QuarterOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16EighthOverMask", 32, 2, 8, true, true, [](const Run& r) { Blend32BitToGray16EighthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16SixteenthOverMask", 32, 2, 16, true, true, [](const Run& r) { Blend32BitToGray16SixteenthOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend32BitToGray16ThirtySecondOverMask", 32, 2, 32, true, true, [](const Run& r) { Blend32BitToGray16ThirtySecondOverMask(r.rc, r.dst, r.mask, r.src, r.ds, r.ms, r.ss, r.c1, r.extra); }},
  {"Blend1BitToMask8Magnify", 1, 1, 0, false, true, [](const Run& r) { Blend1BitToMask8Magnify(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.f, r.firstX, r.extra); }},
  {"Blend1BitToMask8Same", 1, 1, 1, false, true, [](const Run& r) { Blend1BitToMask8Same(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend1BitToMask8Half", 1, 1, 2, false, true, [](const Run& r) { Blend1BitToMask8Half(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend1BitToMask8Quarter", 1, 1, 4, false, true, [](const Run& r) { Blend1BitToMask8Quarter(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend1BitToMask8Eighth", 1, 1, 8, false, true, [](const Run& r) { Blend1BitToMask8Eighth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend1BitToMask8Sixteenth", 1, 1, 16, false, true, [](const Run& r) { Blend1BitToMask8Sixteenth(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
  {"Blend1BitToMask8ThirtySecond", 1, 1, 32, false, true, [](const Run& r) { Blend1BitToMask8ThirtySecond(r.rc, r.dst, r.src, r.ds, r.ss, r.c1, r.extra); }},
};

// Buffers with a guard band around the area a kernel may touch.
constexpr int kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

struct Case {
  std::vector<uint8_t> dst, mask, src;
  Run run{};
  int dstBytes = 0, maskBytes = 0;  // touched area (rows x stride), guard excluded
};

uint32_t pickWord(std::mt19937& rng) {
  static const int kOpacity[] = {0, 1, 100, 127, 128, 254, 255, 255};
  const uint32_t a = uint32_t(kOpacity[rng() % 8]);
  const uint32_t rgb = rng() % 3 == 0 ? 0 : (rng() % 3 == 0 ? 0xFFFFFF : rng() & 0xFFFFFF);
  return (a << 24) | rgb;
}

uint8_t pickSourceByte(std::mt19937& rng, int depth) {
  const unsigned r = rng() % 8;
  if (depth <= 2) return r < 3 ? 0 : (r == 3 ? 0xFF : uint8_t(rng()));
  return r < 2 ? 0 : (r == 2 ? 255 : uint8_t(rng()));
}

// Builds one random case of a kernel: geometry fitted to the step, sources with empty runs,
// destinations mixing fresh, covered and partly covered pixels.
Case makeCase(const Kernel& k, unsigned seed) {
  std::mt19937 rng(seed * 7919u + 17u);
  Case c;
  Run& r = c.run;
  const int n = k.step >= 2 ? k.step : 1;
  const int f = 2 << (rng() % 3);
  int w, h, srcCols, srcRows;
  int x0, y0;
  if (k.step == 0) {
    x0 = int(rng() % 16) - 2;
    y0 = int(rng() % 16) - 2;
    w = 1 + int(rng() % 40);
    h = 1 + int(rng() % 20);
    r.firstX = int(rng() % 8);
    srcCols = r.firstX + w / f + 3;
    srcRows = h / f + 3;
  } else {
    x0 = int(rng() % 4) * n + (k.step == 1 ? int(rng() % 16) : 0);
    y0 = int(rng() % 4) * n;
    w = k.step == 1 ? 1 + int(rng() % 40) : int(rng() % (5 * n)) + int(rng() % 3);
    h = k.step == 1 ? 1 + int(rng() % 20) : int(rng() % (4 * n)) + 1;
    srcCols = x0 + w + n + 8;
    srcRows = y0 + h + n;
  }
  r.rc = RECT{x0, y0, x0 + w, y0 + h};
  r.f = f;
  r.c1 = pickWord(rng);
  r.c2 = rng() % 2 ? ((r.c1 & 0xFF000000u) | (rng() & 0xFFFFFF)) : pickWord(rng);
  r.extra = rng() % 4 == 0 ? int(rng() % 2) : int(rng() % 256);

  // Destination: one pixel per rectangle pixel (magnify, same) or per cell.
  const int dw = k.step <= 1 ? w : (w + n - 1) / n;
  const int dh = k.step <= 1 ? h : h / n;
  r.ds = (dw + 3) * k.dstBpp;
  r.ms = dw + 5;
  c.dstBytes = (dh + 1) * r.ds;
  c.maskBytes = (dh + 1) * r.ms;
  c.dst.assign(size_t(c.dstBytes + 2 * kGuard), kGuardByte);
  c.mask.assign(size_t(c.maskBytes + 2 * kGuard), kGuardByte);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      uint8_t* p = c.dst.data() + kGuard + y * r.ds + x * k.dstBpp;
      const unsigned kind = rng() % 4;
      for (int b = 0; b < k.dstBpp; ++b) p[b] = uint8_t(rng());
      if (k.dstBpp > 1) {
        uint8_t& cov = p[k.dstBpp == 4 ? 3 : 0];
        if (kind == 0) { std::memset(p, 255, size_t(k.dstBpp)); cov = 0; }
        if (kind == 1) cov = 255;
      }
      c.mask[size_t(kGuard + y * r.ms + x)] = uint8_t(rng() % 3);
    }
  r.dst = c.dst.data() + kGuard;
  r.mask = c.mask.data() + kGuard;

  const int bytesPerRow = (srcCols * k.depth + 7) / 8 + 8;
  r.ss = bytesPerRow;
  c.src.resize(size_t(bytesPerRow * (srcRows + 1)));
  for (auto& b : c.src) b = pickSourceByte(rng, k.depth);
  const int sx = k.step == 0 ? r.firstX : x0;
  const int sy = k.step == 0 ? 0 : y0;
  const int byteX = k.depth < 8 ? sx * k.depth / 8 : sx * (k.depth / 8);
  r.src = c.src.data() + sy * r.ss + byteX;
  return c;
}

void runCase(const Kernel& k, unsigned seed) {
  Case fast = makeCase(k, seed);
  Case ref = makeCase(k, seed);
  PKSetSpecialisedKernels(true);
  k.call(fast.run);
  PKSetSpecialisedKernels(false);
  k.call(ref.run);
  PKSetSpecialisedKernels(true);
  ASSERT_EQ(fast.dst, ref.dst) << k.name << " seed " << seed;
  for (int i = 0; i < kGuard; ++i) {
    ASSERT_EQ(fast.dst[size_t(i)], kGuardByte) << k.name << " wrote before its rows, seed " << seed;
    ASSERT_EQ(fast.dst[size_t(kGuard + fast.dstBytes + i)], kGuardByte)
        << k.name << " wrote past its rows, seed " << seed;
  }
  const Case untouched = makeCase(k, seed);
  ASSERT_EQ(fast.mask, untouched.mask) << k.name << " changed the reverse mask";
  ASSERT_EQ(fast.src, untouched.src) << k.name << " changed its source";
}

}  // namespace

TEST(KernelSweep, SpecialisedMatchesGeneralPath) {
  for (const Kernel& k : kKernels)
    for (unsigned seed = 0; seed < 30; ++seed) {
      runCase(k, seed);
      if (HasFatalFailure()) return;
    }
}

TEST(KernelSweep, SweepDrawsSomething) {
  // Guards the sweep itself: random cases must change destinations for most kernels,
  // otherwise the comparison above proves nothing.
  int changed = 0;
  for (const Kernel& k : kKernels) {
    bool any = false;
    for (unsigned seed = 0; seed < 60 && !any; ++seed) {
      Case c = makeCase(k, seed);
      const std::vector<uint8_t> before = c.dst;
      k.call(c.run);
      any = c.dst != before;
    }
    EXPECT_TRUE(any) << k.name << " never changed a destination";
    changed += any;
  }
  EXPECT_GT(changed, 0);
}
