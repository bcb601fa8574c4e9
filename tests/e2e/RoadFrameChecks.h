// Shapes found in pictures of the page: a solid dark block and the handle
// squares of the transform frame.
#pragma once

#include <algorithm>

#include "KxPoint.h"
#include "KxRect.h"
#include "PkProgramDriver.h"

// The box of the solid dark area inside `within` (pixels darker than mid grey
// whose eight neighbours are too, grown by the one-pixel rim): a filled block,
// not the one-pixel lines of frames and outlines. With `before`, only what
// is dark now and was not dark there counts. Empty when there is none.
inline KxRect SolidBox(const PkShot& shot, const KxRect& within, const PkShot* before = nullptr) {
  int x0 = within.right, y0 = within.bottom, x1 = within.left - 1, y1 = within.top - 1;
  for (int y = std::max(1, int(within.top)); y < std::min(shot.height - 1, int(within.bottom)); ++y)
    for (int x = std::max(1, int(within.left)); x < std::min(shot.width - 1, int(within.right)); ++x)
      if (shot.Dark(x - 1, y - 1, x + 2, y + 2) == 9 && (!before || before->Dark(x, y, x + 1, y + 1) == 0)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  return x1 < x0 ? KxRect() : KxRect(x0 - 1, y0 - 1, x1 + 2, y1 + 2);
}

// A handle square of the transform frame round a corner point (give or take
// two pixels): its four sides, eight pixels long, mostly dark (the frame
// and the selection outline cross them), its middle not.
inline bool HasHandle(const PkShot& shot, KxPoint c) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = c.x + dx, y = c.y + dy;
      if (shot.Dark(x - 4, y - 4, x + 4, y - 3) >= 5 && shot.Dark(x - 4, y + 3, x + 4, y + 4) >= 5 &&
          shot.Dark(x - 4, y - 4, x - 3, y + 4) >= 5 && shot.Dark(x + 3, y - 4, x + 4, y + 4) >= 5 &&
          shot.Dark(x - 1, y - 1, x + 2, y + 2) < 9)
        return true;
    }
  return false;
}
