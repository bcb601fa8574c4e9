#include "PKVectorScanConv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPixelConvert.h"

namespace PKTOOL {

namespace {

// Rank of each cell of the 4 x 4 ordered-dither matrix; pattern k sets the
// cells of rank <= k.
constexpr uint8_t kRank[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};

struct DitherTable {
  uint8_t cells[17][16];
  DitherTable() {
    for (int k = 0; k <= 16; ++k)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cells[k][r * 4 + c] = kRank[r][c] <= k ? 1 : 0;
  }
};

const DitherTable& Table() {
  static const DitherTable table;
  return table;
}

void Unite(RECT& r, int l, int t, int right, int b) {
  if (r.right < r.left) {
    r = RECT{l, t, right, b};
    return;
  }
  r.left = std::min<int>(r.left, l);
  r.top = std::min<int>(r.top, t);
  r.right = std::max<int>(r.right, right);
  r.bottom = std::max<int>(r.bottom, b);
}

}  // namespace

PKVectorScanConv::PKVectorScanConv() = default;

PKVectorScanConv::~PKVectorScanConv() { Terminate(); }

void PKVectorScanConv::Initialize() {
  if (m_initialized) return;
  m_nodes.clear();
  m_edges.clear();
  m_active.clear();
  m_initialized = true;
}

void PKVectorScanConv::Terminate() {
  if (!m_initialized) return;
  m_nodes = {};
  m_edges = {};
  m_active = {};
  m_initialized = false;
}

const uint8_t* PKVectorScanConv::DitherPattern(int k) { return Table().cells[std::clamp(k, 0, 16)]; }

// Horizontal edges never become active, but their ends still start vertex
// rows, which bound the pixel rows' span samples.
void PKVectorScanConv::AddEdge(float ax, float ay, float bx, float by) {
  if (by < ay || (by == ay && bx < ax)) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  // Written field by field: a whole structure built first and then copied is read back
  // before its parts are stored.
  int edge = -1;
  if (ay != by) {
    edge = int(m_edges.size());
    Edge& e = m_edges.emplace_back();
    e.x0 = ax, e.y0 = ay, e.x1 = bx, e.y1 = by;
    e.topX = e.bottomX = ax;
    e.slope = (bx - ax) / (by - ay);
  }
  int order = int(m_nodes.size());
  Node& upper = m_nodes.emplace_back();
  upper.x = ax, upper.y = ay, upper.edge = edge, upper.order = order;
  Node& lower = m_nodes.emplace_back();
  lower.x = bx, lower.y = by, lower.edge = -1, lower.order = order + 1;
}

bool PKVectorScanConv::FillPolygons(KxVOffscreen* target, const float* const* lists, const int* counts,
                                    int listCount, uint32_t color, int flags, RECT* changed,
                                    KxVOffscreen* selection, POINT maskOffset, const RECT* clip) {
  if (changed) *changed = RECT{1, 1, 0, 0};
  if (!m_initialized || !target) return false;
  m_nodes.clear();
  m_edges.clear();
  m_active.clear();
  size_t edges = 0;
  for (int l = 0; l < listCount; ++l)
    if (lists[l] && counts[l] > 2) edges += size_t(counts[l] - 1);
  m_edges.reserve(edges);
  m_nodes.reserve(2 * edges);
  for (int l = 0; l < listCount; ++l) {
    const float* p = lists[l];
    int n = counts[l];
    if (!p || n <= 2) continue;
    for (int j = 0; j + 1 < n; ++j) {
      float ax = p[2 * j], ay = p[2 * j + 1], bx = p[2 * j + 2], by = p[2 * j + 3];
      // Outlines from outside may hold values that are not numbers: such an
      // edge has no place in any row.
      if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) continue;
      if (ax != bx || ay != by) AddEdge(ax, ay, bx, by);
    }
  }
  return Scan(target, color, flags, changed, selection, maskOffset, clip);
}

bool PKVectorScanConv::FillPolygon(KxVOffscreen* target, const float* points, int count, uint32_t color,
                                   int flags, RECT* changed, KxVOffscreen* selection, POINT maskOffset,
                                   const RECT* clip) {
  return FillPolygons(target, &points, &count, 1, color, flags, changed, selection, maskOffset, clip);
}

bool PKVectorScanConv::Scan(KxVOffscreen* target, uint32_t color, int flags, RECT* changed,
                            KxVOffscreen* selection, POINT maskOffset, const RECT* clip) {
  RECT written{1, 1, 0, 0};
  if (m_nodes.empty()) return false;

  uint32_t b0 = color & 0xFF, b1 = (color >> 8) & 0xFF, b2 = (color >> 16) & 0xFF, a = color >> 24;
  int mode = (flags & 0x8) ? 1 : (flags & 0x40) ? 3 : 0;
  const uint8_t* pattern = nullptr;
  if (flags & 0x10) {
    pattern = DitherPattern(int((a * 17) >> 8));
    a = 255;
  }
  if (flags & 0x20) b0 = b1 = b2 = a = 0;
  uint32_t word = (a << 24) | (b2 << 16) | (b1 << 8) | b0;

  const bool direct8 = target->GetBitCount() == 8 && mode == 0 && !pattern && !selection;
  const uint8_t value8 = uint8_t(a);
  constexpr int kBlockMask = KxVOffscreen::kBlockEdge - 1;
  const int rowBytes = target->GetBlockRowBytes();
  int cachedBlock = -1;
  uint8_t* cachedBase = nullptr;
  KxRect box = target->GetRect();
  if (clip) {
    KxRect c(clip->left, clip->top, clip->right, clip->bottom);
    KxRect both;
    if (IntersectRect(both, box, c)) box = both;
  }

  // A node that starts no edge only marks a vertex row. Most are the lower end of an edge
  // where the next or the previous edge starts at the same height: those are left out, so
  // fewer nodes are sorted and the rows stay the same.
  {
    const size_t count = m_nodes.size();
    auto startsAt = [&](size_t k, float y) { return k < count && m_nodes[k].edge >= 0 && m_nodes[k].y == y; };
    // Each edge added its upper end and then its lower end: the next edge's upper end
    // follows a lower end, the previous edge's is three places before it.
    constexpr int kLeftOut = -2;
    for (size_t k = 0; k < count; ++k) {
      Node& v = m_nodes[k];
      if (v.edge < 0 && (startsAt(k + 1, v.y) || (k >= 3 && startsAt(k - 3, v.y)))) v.edge = kLeftOut;
    }
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(), [](const Node& v) { return v.edge == kLeftOut; }),
                  m_nodes.end());
  }
  // Vertex rows in ascending y; within a row, by x and then insertion order (a node's
  // order is its place in the list, so the keys are all different).
  std::sort(m_nodes.begin(), m_nodes.end(), [](const Node& a, const Node& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.order < b.order;
  });

  // A drawing pass already holds both images; a standalone call locks them here.
  KxVOffscreenAutoLock lock, maskLock;
  if (target->GetLockCount() == 0) lock.Lock(target, 1);
  if (selection && selection->GetLockCount() == 0) maskLock.Lock(selection, 0);

  size_t at = 0;
  while (at < m_nodes.size()) {
    float t = m_nodes[at].y;
    size_t rowEnd = at;
    while (rowEnd < m_nodes.size() && m_nodes[rowEnd].y == t) ++rowEnd;
    // Edges that end at or above this row leave.
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(), [&](int e) { return m_edges[e].y1 <= t; }),
                   m_active.end());
    for (size_t k = at; k < rowEnd; ++k) {
      int e = m_nodes[k].edge;
      if (e < 0) continue;
      float x0 = m_edges[e].x0;
      m_edges[e].topX = x0;
      auto pos = std::upper_bound(m_active.begin(), m_active.end(), x0,
                                  [&](float v, int other) { return v < m_edges[other].topX; });
      m_active.insert(pos, e);
    }
    if (rowEnd >= m_nodes.size()) break;
    float next = m_nodes[rowEnd].y;
    // In 64 bits: a vertex row far above the image must not wrap below INT_MIN.
    int64_t first = std::max<int64_t>(pkTruncToInt(t), box.top);
    int64_t last = std::min<int64_t>(int64_t(pkTruncToInt(next)) - 1, box.bottom - 1);
    for (int i = int(first); i <= last; ++i) {
      float top = std::max(t, float(i)), bottom = std::min(float(i + 1), next);
      for (int e : m_active) {
        Edge& g = m_edges[e];
        g.topX = g.x0 + g.slope * (top - g.y0);
        g.bottomX = g.x0 + g.slope * (bottom - g.y0);
      }
      // Edges move only past neighbours they crossed; equal values keep their order.
      for (size_t k = 1; k < m_active.size(); ++k) {
        int e = m_active[k];
        size_t j = k;
        while (j > 0 && m_edges[m_active[j - 1]].topX > m_edges[e].topX) {
          m_active[j] = m_active[j - 1];
          --j;
        }
        m_active[j] = e;
      }
      const uint8_t* patternRow = pattern ? pattern + 4 * (i & 3) : nullptr;
      bool inside = true;
      for (size_t k = 0; k + 1 < m_active.size(); ++k, inside = !inside) {
        if (!inside) continue;
        const Edge& e = m_edges[m_active[k]];
        const Edge& h = m_edges[m_active[k + 1]];
        if (h.topX < e.topX) continue;
        float left = e.bottomX, right = h.bottomX;
        if (h.topX == e.topX && h.bottomX < e.bottomX) std::swap(left, right);
        if (!(left <= right) || !(left < float(box.right)) || !(right >= float(box.left))) continue;
        left = std::max(left, float(box.left));
        if (right >= float(box.right)) right = float(box.right - 1);
        int l = pkTruncToInt(left), r = pkTruncToInt(right);
        // The common case of short opaque spans on an 8-bit image inside one
        // block: written through the cursor's block, without the general row
        // writer. The block's address is kept while the cursor stays in it.
        if (direct8 && (l >> KxVOffscreen::kBlockShift) == (r >> KxVOffscreen::kBlockShift)) {
          int index = target->GetBlockIndexFast(l, i);
          if (index != cachedBlock) {
            target->MoveCursor(l, i);
            uint8_t* at = target->GetCurrentAddress();
            cachedBlock = at ? index : -1;
            if (at) cachedBase = at - (i & kBlockMask) * rowBytes - (l & kBlockMask);
          }
          if (cachedBlock == index) {
            std::memset(cachedBase + (i & kBlockMask) * rowBytes + (l & kBlockMask), value8, size_t(r - l + 1));
            Unite(written, l, i, r, i);
            continue;
          }
        }
        cachedBlock = -1;
        target->MoveCursor(l, i);
        if (selection) selection->MoveCursor(l + maskOffset.x, selection->ConvertPointY(target, i) + maskOffset.y);
        target->FillLineRowForPolygon(l, r, word, mode, selection, maskOffset.x, patternRow);
        Unite(written, l, i, r, i);
      }
    }
    at = rowEnd;
  }
  if (changed) *changed = written;
  return written.right >= written.left;
}

}  // namespace PKTOOL
