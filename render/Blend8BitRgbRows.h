// Rows of the 8-bit ink-density kernels into the colour+coverage page buffer, in vector
// instructions (private to pkRender). A row of w destination pixels takes one density byte a
// pixel (a magnified row is expanded to one byte a pixel first, once for all the destination
// rows it covers) and, for the reversed-area forms, one mask byte a pixel. The results are
// those of Byte8Rule's flat blend in the colour buffer, byte for byte.
#pragma once

#include <cstdint>

namespace PKTOOL::kernel {

struct RowInk {
  int k[3];  // ink factors: blue, green, red (255 - colour)
  int a1;    // opacity byte + 1 (1..256)
};

// Blends the row's leading whole vector blocks (8 pixels with SSE2, 16 with AVX2) and returns
// how many pixels it blended; the caller blends the rest one by one. mask is null outside
// reversed areas.
using Row8RgbFn = int (*)(uint8_t* d, const uint8_t* density, const uint8_t* mask, int w, const RowInk& ink);

// The row function for a row with or without a mask, at full opacity (a1 = 256) or not, in
// the widest instructions the processor has and the process allows (PKSetKernelAvx2).
Row8RgbFn row8RgbFn(bool masked, bool fullOpacity);

// Writes the w density bytes of a magnified row: the first source pixel covers firstRun
// destination pixels (at least 1, at most 2 f - 1), each following one f (2, 4 or 8).
void expandMagnifiedRow(uint8_t* out, const uint8_t* src, int w, int f, int firstRun);

}  // namespace PKTOOL::kernel
