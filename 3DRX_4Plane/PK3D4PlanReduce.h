// Reduced copies of the page preview for the perspective pane: one block of a reduced
// image (1/2 .. 1/32 of the full-size one, 16-bit grey and coverage or 32-bit colour and
// coverage) filled from the full-size image's existing blocks by the page renderer's
// reduction kernels, in black (and white for 2-bit images), fully opaque.
#pragma once

#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

// rect: a block rectangle of the reduced image, in its pixels.
void ReduceBlockHalf(const RECT& rect, KxVOffscreen* full, KxVOffscreen* reduced);
void ReduceBlockQuarter(const RECT& rect, KxVOffscreen* full, KxVOffscreen* reduced);
void ReduceBlockEighth(const RECT& rect, KxVOffscreen* full, KxVOffscreen* reduced);
void ReduceBlockSixteenth(const RECT& rect, KxVOffscreen* full, KxVOffscreen* reduced);
void ReduceBlockThirtySecond(const RECT& rect, KxVOffscreen* full, KxVOffscreen* reduced);

}  // namespace PKTOOL
