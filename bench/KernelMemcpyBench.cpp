// Every compositing kernel against a memcpy of its destination block, to show how close to
// the memory limit each runs. One iteration restores the destination block (256 x 256
// pixels; 128, 64, 32 for the 1/8, 1/16, 1/32 steps, so that sources stay at 1024 a side)
// from a fresh copy, that memcpy being the baseline timed on the thread's CPU clock, and then
// runs the kernel on it. The counter x_memcpy is kernel time / memcpy time over all
// iterations, both measured in the same loop so that load on the machine weighs on both
// alike. Reduced steps read an n x n source cell per destination pixel; magnify uses f = 2.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BlendGray16.h"
#include "BlendMask8.h"
#include "BlendRgb32.h"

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

constexpr int kEdge = 256;  // destination pixels a side

int64_t threadNanos() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void KernelVsMemcpy(benchmark::State& state, const Kernel* k) {
  const int n = k->step >= 2 ? k->step : 1;
  const int f = 2;
  const int edge = n >= 8 ? kEdge * 4 / n : kEdge;
  const int srcEdge = k->step == 0 ? edge / f + 2 : edge * n;
  std::mt19937 rng(11);
  // Line art and tone: runs of empty source bytes between inked ones.
  const int ss = (srcEdge * k->depth + 7) / 8 + 8;
  std::vector<uint8_t> src(size_t(ss) * size_t(srcEdge + 1));
  for (size_t i = 0; i < src.size(); ++i) src[i] = (i / 16) % 3 == 0 ? 0 : uint8_t(rng());
  // Destination: one pixel in 7 covered, the others fresh white.
  const int ds = edge * k->dstBpp, ms = edge;
  std::vector<uint8_t> fresh(size_t(ds) * size_t(edge), 255), dst(fresh.size());
  if (k->dstBpp > 1)
    for (size_t p = 0; p < fresh.size() / size_t(k->dstBpp); ++p)
      fresh[p * size_t(k->dstBpp) + (k->dstBpp == 4 ? 3 : 0)] = p % 7 == 0 ? 255 : 0;
  std::vector<uint8_t> mask(size_t(ms) * size_t(edge));
  for (auto& m : mask) m = uint8_t(rng() % 3);

  Run r{};
  r.rc = k->step == 0 ? RECT{0, 0, edge, edge} : RECT{0, 0, edge * n, edge * n};
  r.dst = dst.data();
  r.mask = mask.data();
  r.src = src.data();
  r.ds = ds; r.ms = ms; r.ss = ss;
  r.c1 = 0xFF202020u;
  r.c2 = 0xFF808080u;
  r.f = f;
  r.extra = k->extra ? 128 : 0;

  int64_t copyNs = 0, kernelNs = 0;
  for (auto _ : state) {
    const int64_t t0 = threadNanos();
    std::memcpy(dst.data(), fresh.data(), dst.size());
    benchmark::ClobberMemory();
    const int64_t t1 = threadNanos();
    k->call(r);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    kernelNs += threadNanos() - t1;
    copyNs += t1 - t0;
  }
  state.counters["x_memcpy"] = copyNs > 0 ? double(kernelNs) / double(copyNs) : 0.0;
}

// Registers one benchmark per kernel of the table.
const bool kRegistered = [] {
  for (const Kernel& k : kKernels)
    benchmark::RegisterBenchmark((std::string("Memcpy/") + k.name).c_str(), KernelVsMemcpy, &k);
  return true;
}();

}  // namespace
