// Drawing shared by the level strips: the button-face strip with a black line
// along its top edge, triangle markers pointing up, and the offscreen paint.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxGdi;

// Fills the client rectangle and draws the top line.
void pkwDrawLevelStrip(KxGdi* gdi, int width, int height);
// A filled triangle with a black outline through (x - 5, 6), (x, 0), (x + 5, 6).
void pkwDrawLevelMarker(KxGdi* gdi, int x, uint32_t fill);
