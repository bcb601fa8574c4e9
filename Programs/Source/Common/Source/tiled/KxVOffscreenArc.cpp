// Round fills built from row spans: the disc stamp of the vector pen (with the polygon row
// filler's paint modes, mask and pattern) and the ellipse of elliptical selections (an
// integer midpoint circle scaled along one axis).
#include <algorithm>
#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxImageClip.h"

namespace {

// Column offsets (first, last) of the discs of diameter 0 to 3, per row.
struct SmallRow {
  int first;
  int last;
};
const SmallRow kSmallDiscs[4][4] = {
    {{0, 0}},
    {{0, 1}, {0, 1}},
    {{1, 1}, {0, 2}, {1, 1}},
    {{1, 2}, {0, 3}, {0, 3}, {1, 2}},
};

}  // namespace

void KxVOffscreen::CircleFill(int x, int y, int diameter, const uint32_t& color, int mode, KxVOffscreen* mask,
                              const POINT& maskOffset, const RECT* clip, const uint8_t* pattern) {
  if (diameter < 0 || GetLockCount() == 0) return;
  // The clip is cut to the image: nothing is ever written outside it.
  RECT bounds;
  if (!kxImageClip(*this, clip, bounds)) return;
  const int64_t rows = diameter <= 3 ? int64_t{diameter} + 1 : diameter;
  const double r = diameter * 0.5;
  const double cx = x + r;
  const int64_t ci = static_cast<int64_t>(cx);
  const int64_t jFirst = std::max<int64_t>(0, int64_t{bounds.top} - y);
  const int64_t jEnd = std::min<int64_t>(rows, int64_t{bounds.bottom} - y);
  bool first = true;
  for (int64_t j = jFirst; j < jEnd; ++j) {
    const int row = static_cast<int>(y + j);
    if (first) {
      MoveCursor(GetCursorPosX(), row);
      first = false;
    }
    if (mask) mask->MoveCursorY(mask->ConvertPointY(this, row + maskOffset.y));
    int64_t from, to;
    if (diameter <= 3) {
      from = int64_t{x} + kSmallDiscs[diameter][j].first;
      to = int64_t{x} + kSmallDiscs[diameter][j].last;
    } else {
      const double e = r - 0.5 - static_cast<double>(j);
      from = static_cast<int64_t>(cx - std::sqrt(r * r - e * e));
      to = (diameter & 1) ? 2 * ci - from : 2 * ci - from - 1;
    }
    if (from < bounds.right && to >= bounds.left) {
      from = std::max<int64_t>(from, bounds.left);
      to = std::min<int64_t>(to, bounds.right - 1);
      FillLineRowForPolygon(static_cast<int>(from), static_cast<int>(to), color, mode, mask, maskOffset.x,
                            pattern ? pattern + (row & 3) * 4 : nullptr);
    }
    // The row filler leaves the cursor on its row; step down keeping the column.
    MoveCursor(GetCursorPosX(), row + 1);
  }
}

void KxVOffscreen::ArcFill(int left, int top, int right, int bottom, uint32_t color, const RECT* clip) {
  const int64_t l = std::max<int64_t>(left, 0), t = std::max<int64_t>(top, 0);
  const int64_t r = std::min<int64_t>(right, m_width), b = std::min<int64_t>(bottom, m_height);
  if (l >= r || t >= b) return;
  const int64_t rx = (right > left ? int64_t{right} - left : int64_t{left} - right) / 2;
  const int64_t ry = (bottom > top ? int64_t{bottom} - top : int64_t{top} - bottom) / 2;
  const int64_t cx = int64_t{left} + rx;
  const int64_t cy = int64_t{top} + ry;
  KxVOffscreenAutoLock lock(this, static_cast<int>(std::min<int64_t>(cx, m_width - 1)),
                            static_cast<int>(std::min<int64_t>(cy, m_height - 1)), 1);
  // Spans are whole columns cx - half .. cx + half of one row; rows and columns outside the
  // image or the clip are cut by the row filler.
  auto span = [&](int64_t row, int64_t half) {
    if (row < 0 || row >= m_height) return;
    const int64_t a = std::max<int64_t>(cx - half, -1);
    const int64_t z = std::min<int64_t>(cx + half, m_width);
    if (a > z) return;
    FillLineRow(static_cast<int>(a), static_cast<int>(z), static_cast<int>(row), color, clip);
  };
  if (rx > ry) {
    int64_t X = rx, d = rx;
    for (int64_t i = 0; X >= i; ++i) {
      span(cy - (i * ry) / rx, X);
      span(cy + (i * ry) / rx, X);
      span(cy - (X * ry) / rx, i);
      span(cy + (X * ry) / rx, i);
      d += 1 - 2 * i;
      if (d < 0) {
        d += 2 * X - 2;
        --X;
      }
    }
  } else {
    int64_t Y = ry, d = ry;
    // A rectangle one pixel high and wide has no radius to scale by.
    auto scale = [&](int64_t v) { return ry ? (v * rx) / ry : 0; };
    for (int64_t i = 0; Y >= i; ++i) {
      span(cy - i, scale(Y));
      span(cy + i, scale(Y));
      span(cy - Y, scale(i));
      span(cy + Y, scale(i));
      d += 1 - 2 * i;
      if (d < 0) {
        d += 2 * Y - 2;
        --Y;
      }
    }
  }
}
