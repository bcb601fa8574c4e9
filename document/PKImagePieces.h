// Comparison of block pieces of two tiled images, as the undo items use it to
// keep only the parts of a changed rectangle whose pixels a change altered.
#pragma once

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

// Whether the pixels of piece (inside one block of both images, which have
// the same depth and size) differ between a and b. A missing block is blank.
bool pkPieceDiffers(KxVOffscreen& a, KxVOffscreen& b, const RECT& piece);

}  // namespace PKTOOL
