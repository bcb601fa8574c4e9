// Scan conversion of polygons into a tiled image and the ink search inside a polygon.
//
// Edges cover their rows half-open (upper y <= row < lower y), so a vertex row is counted
// once where two edges meet; the sorted crossings of a row are paired (even-odd rule) and
// each pair's ends are rounded to the nearest column, halves away from zero, both ends
// included. Horizontal edges take no part in the scan and are drawn in a pass of their own.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreen2Bit.h"
#include "KxVOffscreen8Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "kxImageClip.h"
#include "kxPixelMath.h"
#include "kxThrowError.h"

namespace {

struct Edge {
  int upperX;
  int upperY;
  int lowerY;
  double slope;  // change of x per row
};

// The nearest integer, halves away from zero, NaN 0 and the int range's ends beyond it (the
// utility library's rounding, inline: the scan rounds two crossings a span).
inline int RoundCrossing(double v) {
  if (!(v == v)) return 0;
  if (v >= INT_MAX - 0.5) return INT_MAX;
  if (v <= INT_MIN + 0.5) return INT_MIN;
  const int64_t whole = static_cast<int64_t>(v);          // toward zero
  const double fraction = v - static_cast<double>(whole);  // exact
  return static_cast<int>(whole + (fraction >= 0.5) - (fraction <= -0.5));
}

// The non-horizontal edges sorted by upper y (stable: equal rows keep vertex order).
std::vector<Edge> BuildEdges(const KxPoint* v, int n) {
  std::vector<Edge> edges;
  try {
    edges.reserve(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    kxThrowError(8);
  }
  for (int i = 0; i < n; ++i) {
    const KxPoint& a = v[i];
    const KxPoint& b = v[i + 1 < n ? i + 1 : 0];
    if (a.y == b.y) continue;
    const double slope = (static_cast<double>(a.x) - b.x) / (static_cast<double>(a.y) - b.y);
    if (a.y < b.y) {
      edges.push_back(Edge{a.x, a.y, b.y, slope});
    } else {
      edges.push_back(Edge{b.x, b.y, a.y, slope});
    }
  }
  std::stable_sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.upperY < r.upperY; });
  return edges;
}

// Walks the rows top..bottom - 1 (the rows of `bounds`) that the edges cover and calls
// span(row, first, last) for each pair of crossings, the columns rounded and cut to the
// bounds' columns. span returns false to end the walk early.
template <class Span>
void Scan(const std::vector<Edge>& edges, const RECT& bounds, Span span) {
  if (edges.empty()) return;
  int64_t maxLower = edges.front().lowerY;
  for (const Edge& e : edges) maxLower = std::max<int64_t>(maxLower, e.lowerY);
  const int64_t top = std::max<int64_t>(edges.front().upperY, bounds.top);
  const int64_t bottom = std::min<int64_t>(maxLower, bounds.bottom);
  std::vector<double> crossings;
  std::vector<const Edge*> active;
  try {
    crossings.reserve(edges.size());
    active.reserve(edges.size());
  } catch (const std::bad_alloc&) {
    kxThrowError(8);
  }
  size_t next = 0;
  int64_t leave = INT64_MAX;  // the first row at which an active edge has left
  for (int64_t r = top; r < bottom; ++r) {
    // Edges enter when the scan reaches their first row and leave after their last.
    while (next < edges.size() && edges[next].upperY <= r) {
      active.push_back(&edges[next]);
      leave = std::min<int64_t>(leave, edges[next++].lowerY);
    }
    if (r >= leave) {
      active.erase(std::remove_if(active.begin(), active.end(), [r](const Edge* e) { return e->lowerY <= r; }),
                   active.end());
      leave = INT64_MAX;
      for (const Edge* e : active) leave = std::min<int64_t>(leave, e->lowerY);
    }
    if (active.empty()) {
      if (next >= edges.size()) return;
      r = std::max<int64_t>(r, edges[next].upperY - 1);  // straight on to the next edge's first row
      continue;
    }
    // The active edges are kept in the order of their last row's crossings,
    // which changes only where edges enter, leave or cross: an insertion sort
    // of the nearly sorted crossings is then close to one pass a row.
    crossings.clear();
    for (const Edge* e : active) crossings.push_back(e->upperX + e->slope * static_cast<double>(r - e->upperY));
    for (size_t i = 1; i < crossings.size(); ++i) {
      const double x = crossings[i];
      const Edge* e = active[i];
      size_t j = i;
      for (; j > 0 && crossings[j - 1] > x; --j) {
        crossings[j] = crossings[j - 1];
        active[j] = active[j - 1];
      }
      crossings[j] = x;
      active[j] = e;
    }
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      int first = RoundCrossing(crossings[k]);
      int last = RoundCrossing(crossings[k + 1]);
      if (first < bounds.left) first = bounds.left;
      if (last > bounds.right - 1) last = bounds.right - 1;
      if (first > last) continue;
      if (!span(static_cast<int>(r), first, last)) return;
    }
  }
}

// Whether the outline runs down once and up once (a convex outline does, and so does
// the pen's swept hull): then every row between its top and bottom crosses exactly two
// edges, one of each run, and the rows' spans need no sorting.
bool IsMonotoneInY(const KxPoint* v, int n) {
  int first = 0, last = 0, changes = 0;
  for (int i = 0; i < n; ++i) {
    const int dy = v[i + 1 < n ? i + 1 : 0].y - v[i].y;
    if (dy == 0) continue;
    const int sign = dy > 0 ? 1 : -1;
    if (first == 0) first = sign;
    else if (sign != last) ++changes;
    last = sign;
  }
  if (first != 0 && last != first) ++changes;  // the turn from the last edge back to the first
  return changes == 2;
}

// Scan for an outline that IsMonotoneInY: the same rows, crossings, rounding and cuts as
// Scan, with the two current edges walked instead of an active list kept and sorted.
template <class Span>
void ScanMonotone(const std::vector<Edge>& edges, const RECT& bounds, Span span) {
  if (edges.size() < 2) return;
  // The edges of each run tile the rows from the top to the bottom, so in the order of
  // their first rows the next edge is always the one that continues the run just ended.
  const int64_t top = std::max<int64_t>(edges.front().upperY, bounds.top);
  size_t next = 2;
  const Edge* a = &edges[0];
  const Edge* b = &edges[1];
  const auto take = [&](int64_t r) -> const Edge* {
    while (next < edges.size() && edges[next].lowerY <= r) ++next;  // rows above the bounds
    return next < edges.size() ? &edges[next++] : nullptr;
  };
  for (int64_t r = top; r < bounds.bottom; ++r) {
    if (a->lowerY <= r && !(a = take(r))) return;
    if (b->lowerY <= r && !(b = take(r))) return;
    const double ca = a->upperX + a->slope * static_cast<double>(r - a->upperY);
    const double cb = b->upperX + b->slope * static_cast<double>(r - b->upperY);
    int first = RoundCrossing(cb < ca ? cb : ca);
    int last = RoundCrossing(cb < ca ? ca : cb);
    if (first < bounds.left) first = bounds.left;
    if (last > bounds.right - 1) last = bounds.right - 1;
    if (first > last) continue;
    if (!span(static_cast<int>(r), first, last)) return;
  }
}

// The scan the outline needs: the two-edge walk where it applies, else the general one.
template <class Span>
void ScanOutline(const std::vector<Edge>& edges, bool monotone, const RECT& bounds, Span span) {
  if (monotone) ScanMonotone(edges, bounds, span);
  else Scan(edges, bounds, span);
}

// Horizontal edges inside the bounds, each from its smaller to its larger x.
template <class Span>
void ScanHorizontal(const KxPoint* v, int n, const RECT& bounds, Span span) {
  for (int i = 0; i < n; ++i) {
    const KxPoint& a = v[i];
    const KxPoint& b = v[i + 1 < n ? i + 1 : 0];
    if (a.y != b.y || a.y < bounds.top || a.y >= bounds.bottom) continue;
    int first = std::max(std::min(a.x, b.x), static_cast<int>(bounds.left));
    int last = std::min(std::max(a.x, b.x), static_cast<int>(bounds.right - 1));
    if (first > last) continue;
    if (!span(a.y, first, last)) return;
  }
}

// Sets the 2-bit pixels [from, to) of a block row to value: the partial bytes at the ends
// through masks, the whole bytes between as one fill.
inline void Fill2BitSpan(uint8_t* row, int from, int to, unsigned value) {
  if (from >= to) return;
  const uint8_t pattern = static_cast<uint8_t>(value * 0x55);
  int a = from >> 2;
  const int b = (to - 1) >> 2;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (2 * (from & 3)));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (2 * (3 - ((to - 1) & 3))));
  if (a == b) {
    const uint8_t mask = head & tail;
    row[a] = static_cast<uint8_t>((row[a] & ~mask) | (pattern & mask));
    return;
  }
  row[a] = static_cast<uint8_t>((row[a] & ~head) | (pattern & head));
  // Short runs (a pen's width) inline, long ones through the library.
  if (b - a > 32)
    std::memset(row + a + 1, pattern, static_cast<size_t>(b - a - 1));
  else
    for (int k = a + 1; k < b; ++k) row[k] = pattern;
  row[b] = static_cast<uint8_t>((row[b] & ~tail) | (pattern & tail));
}

}  // namespace

void KxVOffscreen::FillPolygon(const KxPoint* vertices, int count, const RECT* clip, uint32_t color) {
  if (!vertices || count <= 0) return;
  // Spans are cut to the image as well as to the clip: nothing is ever written outside.
  RECT bounds;
  if (!kxImageClip(*this, clip, bounds)) return;
  const std::vector<Edge> edges = BuildEdges(vertices, count);
  const bool monotone = IsMonotoneInY(vertices, count);
  KxVOffscreenAutoLock lock(this, 0, edges.empty() ? vertices[0].y : edges.front().upperY, 1);
  auto fill = [this, color](int row, int first, int last) {
    MoveCursor(first, row);
    FillLineRowForPolygon(first, last, color, 0, nullptr, 0, nullptr);
    return true;
  };
  const int across = (m_width + kBlockEdge - 1) / kBlockEdge;
  const bool plain8 = typeid(*this) == typeid(KxVOffscreen8Bit), plain2 = typeid(*this) == typeid(KxVOffscreen2Bit);
  if (plain8 || plain2) {
    // A plain 8-bit image's fill is its colour's alpha byte, a plain 2-bit
    // image's its clear, white or black value, set straight in block memory.
    // The blocks of the band of block rows being scanned are locked once each, when a span
    // first reaches them, and stay locked until the scan leaves the band, so each row's
    // spans are written as they come out of the scan. The cursor is parked off every block
    // first: a block's pool lock is a flag, so the cursor and this fill must not both hold
    // one block.
    MoveCursorTo(-1, m_cursor.m_x, m_cursor.m_y);
    struct BandBlocks {
      KxVOffscreen& image;
      std::vector<int> index;       // the locked block of each column, -1 none
      std::vector<uint8_t*> start;  // its memory
      explicit BandBlocks(KxVOffscreen& owner, int columns) : image(owner) {
        try {
          index.assign(static_cast<size_t>(columns), -1);
          start.assign(static_cast<size_t>(columns), nullptr);
        } catch (const std::bad_alloc&) {
          kxThrowError(8);
        }
      }
      ~BandBlocks() { Release(); }
      BandBlocks(const BandBlocks&) = delete;
      BandBlocks& operator=(const BandBlocks&) = delete;
      void Release() {
        for (size_t c = 0; c < index.size(); ++c) {
          if (index[c] >= 0) image.UnlockBlock(index[c]);
          index[c] = -1;
          start[c] = nullptr;
        }
      }
    } held(*this, across);
    const uint8_t alpha = static_cast<uint8_t>(color >> 24);
    const unsigned packed = (color >> 24) <= 0x7F ? 0 : (kxWordLuminance(color) >= 127 ? 2 : 3);
    const int rowBytes = GetBlockRowBytes();
    int band = -1;
    ScanOutline(edges, monotone, bounds, [&](int row, int first, int last) {
      if (row / kBlockEdge != band) {
        held.Release();
        band = row / kBlockEdge;
      }
      const size_t offset = static_cast<size_t>(row - band * kBlockEdge) * rowBytes;
      for (int x = first; x <= last;) {
        const int column = x / kBlockEdge;
        const int end = std::min(last, (column + 1) * kBlockEdge - 1);
        uint8_t*& base = held.start[static_cast<size_t>(column)];
        if (!base) {
          const int index = GetBlockIndex(x, row);
          uint8_t* memory = index >= 0 ? LockBlock(index) : nullptr;
          if (!memory) kxThrowError(8);
          held.index[static_cast<size_t>(column)] = index;
          base = memory;
        }
        if (plain8)
          std::memset(base + offset + (x - column * kBlockEdge), alpha, static_cast<size_t>(end - x + 1));
        else
          Fill2BitSpan(base + offset, x - column * kBlockEdge, end + 1 - column * kBlockEdge, packed);
        x = end + 1;
      }
      return true;
    });
  } else {
    // Every span writes the same value, so the order of the writes does not matter: the
    // spans of one band of block rows are cut at the block columns and written block by
    // block, so the cursor enters each block once per band instead of once per row.
    struct Piece {
      int row, first, last;
    };
    std::vector<std::vector<Piece>> byColumn;
    try {
      byColumn.resize(static_cast<size_t>(across));
    } catch (const std::bad_alloc&) {
      kxThrowError(8);
    }
    int band = -1;
    auto flush = [&]() {
      for (std::vector<Piece>& pieces : byColumn) {
        for (const Piece& p : pieces) fill(p.row, p.first, p.last);
        pieces.clear();
      }
    };
    ScanOutline(edges, monotone, bounds, [&](int row, int first, int last) {
      if (row / kBlockEdge != band) {
        flush();
        band = row / kBlockEdge;
      }
      for (int x = first; x <= last;) {
        const int column = x / kBlockEdge;
        const int end = std::min(last, (column + 1) * kBlockEdge - 1);
        try {
          byColumn[static_cast<size_t>(column)].push_back(Piece{row, x, end});
        } catch (const std::bad_alloc&) {
          kxThrowError(8);
        }
        x = end + 1;
      }
      return true;
    });
    flush();
  }
  ScanHorizontal(vertices, count, bounds, fill);
}

int KxVOffscreen::SearchPolygon(const KxPoint* vertices, int count) {
  if (!vertices || count <= 0) return 0;
  int left = vertices[0].x, top = vertices[0].y, right = vertices[0].x, bottom = vertices[0].y;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, vertices[i].x);
    top = std::min(top, vertices[i].y);
    right = std::max(right, vertices[i].x);
    bottom = std::max(bottom, vertices[i].y);
  }
  RECT extent;
  if (!GetExtentBlock(extent)) return 0;
  if (int64_t{right} + 1 <= extent.left || left >= extent.right || int64_t{bottom} + 1 <= extent.top ||
      top >= extent.bottom) {
    return 0;
  }
  const std::vector<Edge> edges = BuildEdges(vertices, count);
  const RECT bounds = {0, 0, m_width, m_height};
  KxVOffscreenAutoLock lock(this, 0, edges.empty() ? vertices[0].y : edges.front().upperY, 0);
  int best = 0;
  auto search = [this, &best](int row, int first, int last) {
    MoveCursor(first, row);
    const int v = SearchLineRowForPolygon(first, last);
    if (v > best) best = v;
    if (best > 254) {
      best = 255;
      return false;
    }
    return true;
  };
  ScanOutline(edges, IsMonotoneInY(vertices, count), bounds, search);
  if (best < 255) ScanHorizontal(vertices, count, bounds, search);
  return best;
}
