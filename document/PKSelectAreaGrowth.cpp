// Growth of the selection: a pen (square, diamond or disc) stamped around every
// edge pixel of the selection into a copy, read from the unchanged image so
// that one pass sees the edge as it was before the pass.
#include "PKSelectArea.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "KxAbort.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "PKSelectPlane.h"

namespace PKTOOL {

namespace {

constexpr int kLeft = 1, kTop = 2, kRight = 4, kBottom = 8;
constexpr uint32_t kUserAbort = 0x20010004;

KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r;
  if (!r.IntersectRect(a, b)) return KxRect();
  return r;
}

// Calls visit(first, last, y, sides) for every run of set pixels first..last of
// `plane` inside `area` that have an unset 4-neighbour on the same sides (rows
// and columns outside the plane read `outside`). Stamping a run at once draws
// the union of its pixels' stamps.
template <typename Visit>
void ForEachEdgeRun(const PKSelectPlane& plane, const KxRect& area, int outside, KxAbort* abort, Visit visit) {
  const int x0 = plane.X0();
  const int stride = plane.Stride();
  const uint8_t fill = outside ? 0xFF : 0x00;
  std::vector<uint8_t> blank(size_t(stride), fill);
  const int firstByte = std::max(0, (area.left - x0) >> 3);
  const int lastByte = std::min(stride - 1, (area.right - 1 - x0) >> 3);
  for (int y = area.top; y < area.bottom; ++y) {
    if (abort) abort->CheckAbort();
    const uint8_t* row = plane.Row(y);
    const uint8_t* up = y - 1 >= plane.Top() ? plane.Row(y - 1) : blank.data();
    const uint8_t* down = y + 1 < plane.Bottom() ? plane.Row(y + 1) : blank.data();
    int runFirst = 0, runLast = -2, runSides = 0;
    for (int i = firstByte; i <= lastByte; ++i) {
      const uint8_t cur = row[i];
      if (cur == 0) continue;
      const uint8_t prev = i > 0 ? row[i - 1] : fill;
      const uint8_t next = i + 1 < stride ? row[i + 1] : fill;
      const uint8_t l = uint8_t((cur >> 1) | ((prev & 1) << 7));
      const uint8_t r = uint8_t((cur << 1) | (next >> 7));
      uint8_t edge = uint8_t(cur & ~(l & r & up[i] & down[i]));
      while (edge) {
        const int k = __builtin_clz(uint32_t(edge)) - 24;  // 0 = leftmost pixel of the byte
        const uint8_t bit = uint8_t(0x80 >> k);
        edge = uint8_t(edge & ~bit);
        const int x = x0 + i * 8 + k;
        if (x < area.left || x >= area.right) continue;
        int sides = 0;
        if (!(l & bit)) sides |= kLeft;
        if (!(r & bit)) sides |= kRight;
        if (!(up[i] & bit)) sides |= kTop;
        if (!(down[i] & bit)) sides |= kBottom;
        if (x == runLast + 1 && sides == runSides) {
          runLast = x;
          continue;
        }
        if (runLast >= runFirst) visit(runFirst, runLast, y, runSides);
        runFirst = runLast = x;
        runSides = sides;
      }
    }
    if (runLast >= runFirst) visit(runFirst, runLast, y, runSides);
  }
}

// The pen of radius r around each pixel of the run a..b of row y: which parts
// are drawn is decided by the caller through the arm and corner flags.
struct Pen {
  int r;
  int shape;
  std::vector<int> widths;  // columns a corner reaches in row dy (index 1..r)

  Pen(int radius, int penShape) : r(radius), shape(penShape), widths(size_t(radius) + 1, radius) {
    if (shape == PKSelectArea::kPenDisc) PKSelectArea::DiscWidths(r, widths.data());
    for (int dy = 1; dy <= r; ++dy)
      if (shape == PKSelectArea::kPenDiamond) widths[size_t(dy)] = r - dy;
  }

  // arms: sides whose arm is drawn; corners: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
  // Each part of one pixel's stamp is a span; over the run it becomes the span
  // from its place at a to its place at b.
  void Stamp(PKSelectPlane& dst, const KxRect& clip, int a, int b, int y, int arms, int corners, int value) const {
    auto span = [&](int row, int first, int last) {
      if (row < clip.top || row >= clip.bottom) return;
      first = std::max(first, clip.left);
      last = std::min(last, clip.right - 1);
      if (first <= last) dst.Span(row, first, last, value);
    };
    span(y, (arms & kLeft) ? a - r : a, (arms & kRight) ? b + r : b);
    for (int dy = 1; dy <= r; ++dy) {
      const int w = widths[size_t(dy)];
      for (int half = 0; half < 2; ++half) {
        const int row = half ? y + dy : y - dy;
        const bool arm = (arms & (half ? kBottom : kTop)) != 0;
        const bool leftCorner = (corners & (half ? 4 : 1)) != 0;
        const bool rightCorner = (corners & (half ? 8 : 2)) != 0;
        if (leftCorner && w > 0) span(row, a - w, b - 1);
        if (arm) span(row, a, b);
        if (rightCorner && w > 0) span(row, a + 1, b + w);
      }
    }
  }
};

int GrowCorners(int sides) {
  int c = 0;
  if ((sides & kLeft) && (sides & kTop)) c |= 1;
  if ((sides & kTop) && (sides & kRight)) c |= 2;
  if ((sides & kLeft) && (sides & kBottom)) c |= 4;
  if ((sides & kRight) && (sides & kBottom)) c |= 8;
  return c;
}

}  // namespace

void PKSelectArea::DiscWidths(int radius, int* widths) {
  for (int k = 0; k <= radius; ++k) widths[k] = 0;
  int i = radius, j = 0, d = radius;
  while (i >= j) {
    widths[j] = std::max(widths[j], i);
    widths[i] = std::max(widths[i], j);
    d = d - 2 * j + 1;
    ++j;
    if (d < 0) {
      d = d + 2 * i - 2;
      --i;
    }
  }
}

void PKSelectArea::ExpandArea(int n, int pen, int abortable) {
  if (n == 0 || IsEmpty()) return;
  KxRect reported = m_bounds;
  if (n > 0) {
    reported.InflateRect(n, n);
    reported = Intersect(reported, GetImage()->GetRect());
  }
  Report(reported);
  const int amount = std::abs(n);
  switch (pen) {
    case kPenSquare:
      if (n > 0)
        ExpandByPen(amount, kPenSquare, KxVOffscreen::cbNotTransmit1Bit, abortable);
      else
        ExpandByPen(amount - 1, kPenSquare, KxVOffscreen::cbTransmit1Bit, abortable);
      break;
    case kPenDiamond:
    case kPenDisc:
      // Shrinking grows the unselected area by the same pen.
      ExpandByPen(amount, pen, n > 0 ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit, abortable);
      break;
    default:
      break;
  }
}

void PKSelectArea::ExpandByPen(int radius, int pen, uint8_t value, int abortable) {
  KxVOffscreen* image = GetImage();
  if (!image || m_bounds.IsRectEmpty() || radius < 0) return;
  const bool grow = value == KxVOffscreen::cbNotTransmit1Bit;
  const KxRect imageRect = image->GetRect();
  KxRect area = m_bounds;
  area.InflateRect(radius + 2, radius + 2);
  KxRect written = m_bounds;
  written.InflateRect(radius, radius);
  written = Intersect(written, imageRect);
  std::optional<KxRect> stored;
  try {
    KxAbort abort;
    if (abortable) abort.CheckAbort();
    PKSelectPlane source(area);
    source.Load(image, m_bounds);
    const Pen stamp(radius, pen);
    KxAbort* stop = abortable ? &abort : nullptr;
    // One pass over the edges of `from` into a copy of it; an abort keeps what
    // the pass stamped so far.
    auto pass = [&](const PKSelectPlane& from, const KxRect& edges, int outside, auto visit) {
      PKSelectPlane work = from;
      try {
        ForEachEdgeRun(from, edges, outside, stop, [&](int a, int b, int y, int sides) { visit(work, a, b, y, sides); });
      } catch (const KxException& e) {
        if (uint32_t(e.GetErrorCode()) != kUserAbort) throw;
      }
      return work;
    };
    PKSelectPlane result(KxRect{});
    if (grow) {
      result = pass(source, m_bounds, 0, [&](PKSelectPlane& work, int a, int b, int y, int sides) {
        stamp.Stamp(work, imageRect, a, b, y, sides, GrowCorners(sides), 1);
      });
    } else if (pen == kPenSquare) {
      result = pass(source, m_bounds, 0, [&](PKSelectPlane& work, int a, int b, int y, int sides) {
        // The pen eats inward: the arms of the closed sides and the corners
        // whose two sides are not both open.
        const int closed = ~sides & (kLeft | kTop | kRight | kBottom);
        const int corners = ~GrowCorners(sides) & 15;
        if (closed || corners) stamp.Stamp(work, imageRect, a, b, y, closed, corners, 0);
      });
    } else {
      // The unselected area (outside the image included) grows into the selection.
      source.Invert();
      KxRect edges = m_bounds;
      edges.InflateRect(1, 1);
      result = pass(source, edges, 1, [&](PKSelectPlane& work, int a, int b, int y, int sides) {
        stamp.Stamp(work, imageRect, a, b, y, sides, GrowCorners(sides), 1);
      });
      result.Invert();
    }
    result.Store(image, written);
    // Nothing outside `written` was selected before the growth, nor is after it:
    // the bounds are those of the stored plane.
    stored = result.Bounds(written);
  } catch (...) {
    // Growth reports nothing: what was written stays and the bounds follow it.
  }
  if (stored && transformState != 1)
    m_bounds = *stored;
  else
    ComputeBounds(nullptr);
  selectAll = 0;
}

}  // namespace PKTOOL
