/*
 * Softens the stair steps along edges in a rectangle of an 8-bit layer image. Scan copies the
 * pixels into a buffer, runs SmoothPass over the rows and then over the columns, and writes the
 * results back at the end. Each pass cuts its lines into runs of similar values, compares each run
 * with the lines before and after it, and stores mixed values in the blend and corner buffers.
 * Both passes read the unchanged copy, and the second one also needs the corner values left by the
 * first, so their order matters.
 */
#include "PKRegionScanner.h"

#include <algorithm>
#include <cstdlib>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"

namespace PKTOOL {

namespace {
int CeilHalf(int n) { return (n + 1) / 2; }
}  // namespace

bool PKRegionScanner::Similar(int a, int b) const {
  const int d = std::abs(a - b);
  return d <= similarity && d <= 200;
}

int PKRegionScanner::Write(bool zeroSeen, double x) const {
  // Blends reach only areas next to paper (value 0); elsewhere nothing is written.
  if (!zeroSeen) return m_blank;
  // The lower limit of 1 keeps a blended pixel from turning into paper, which is value 0.
  return std::clamp(int(x), 1, 255);
}

// Maps line and position to the copied pixels. In direction 1 a line is a row; otherwise it is a
// column and positions count from the image's bottom: at height 100, position 0 is row 99. Blend
// and Corner use the same mapping, and none of them checks the range.
int PKRegionScanner::Value(int line, int p) const {
  const int w = m_right - m_left;
  if (m_direction == 1) return m_source[size_t(line - m_top) * w + (p - m_left)];
  const int y = m_height - 1 - p;
  return m_source[size_t(y - m_top) * w + (line - m_left)];
}

uint8_t& PKRegionScanner::Blend(int line, int p) {
  const int w = m_right - m_left;
  if (m_direction == 1) return m_blend[size_t(line - m_top) * w + (p - m_left)];
  return m_blend[size_t(m_height - 1 - p - m_top) * w + (line - m_left)];
}

uint8_t& PKRegionScanner::Corner(int line, int p) {
  const int w = m_right - m_left;
  if (m_direction == 1) return m_corner[size_t(line - m_top) * w + (p - m_left)];
  return m_corner[size_t(m_height - 1 - p - m_top) * w + (line - m_left)];
}

void PKRegionScanner::ScanLine(int line, int slot) {
  std::vector<Run>& runs = m_runs[slot];
  std::vector<int>& index = m_runIndex[slot];
  runs.clear();
  index.assign(size_t(m_posCount), 0);
  const int p0 = m_firstPos, p1 = m_firstPos + m_posCount;
  int first = Value(line, p0), e = first, start = p0;
  for (int p = p0 + 1; p < p1; ++p) {
    const int b = Value(line, p);
    const int d = std::abs(b - e);
    // Each pixel is compared with the one before it, not with the run's first, so a slow gradient
    // stays one run. With a threshold of 30, the values 10, 10, 200, 200 give two runs, and the
    // index reads 0, 0, 1, 1.
    if (d > splitThreshold || d > 200) {
      runs.push_back({start, p, (first + e) >> 1});
      start = p;
      first = b;
    }
    index[size_t(p - p0)] = int(runs.size());
    e = b;
  }
  runs.push_back({start, p1, (first + e) >> 1});
}

void PKRegionScanner::FindMatches(int slot, const Run& r, const Run*& startsInside, const Run*& endsInside) const {
  startsInside = endsInside = nullptr;
  const std::vector<Run>& runs = m_runs[slot];
  // Starts at the run holding the position just before r, because a run that ends exactly at
  // r.start still counts as touching. The first position has no predecessor, hence the special
  // case. The returned pointers last until ScanLine refills this slot.
  size_t k = r.start == m_firstPos ? 0 : size_t(m_runIndex[slot][size_t(r.start - 1 - m_firstPos)]);
  for (; k < runs.size() && runs[k].start <= r.end; ++k) {
    const Run& m = runs[k];
    if (!startsInside && r.start < m.start && m.start <= r.end && Similar(m.value, r.value)) startsInside = &m;
    if (!endsInside && m.end >= r.start && m.end < r.end && Similar(m.value, r.value)) endsInside = &m;
    if (startsInside && endsInside) break;
  }
}

// Mixes the outside value o into the pixels of a step of length n, beginning at its outer end. The
// share w of the pixel's own value starts just above one half and grows by 1 / n: for n = 4 it is
// 0.625, then 0.875.
void PKRegionScanner::BlendStep(int line, const std::vector<int>& positions, int n, int o, bool nextLine) {
  const double I = 1.0 / n, Hh = I / 2;
  double w = Hh + 0.5;
  bool zero = o == 0;
  const int count = int(positions.size());
  for (int i = 0; i < count; ++i, w += I) {
    const int p = positions[size_t(i)];
    const int s = Value(line, p);
    if (s == 0) zero = true;
    if (i == 0 && n > 1) {
      // The first pixel's mix is split in two, and write-back adds half the source value. With n =
      // 4, o = 0 and s = 200, a is 6 and b is 18, so 6 + 18 + 100 = 124, close to 0.625 * 200 =
      // 125. Keeping the parts apart lets the column pass merge its own corner with them.
      const int a = std::max(1, int((0.25 - Hh / 4) * o + (Hh / 4) * s));
      const int b = std::max(1, int((0.25 - (Hh / 4 + I / 4)) * o + (Hh / 4 + I / 4) * s));
      if (!zero) {
        Blend(line, p) = 0;
        Corner(line, p) = 0;
      } else if (m_direction == 1) {
        Blend(line, p) = uint8_t(a);
        Corner(line, p) = uint8_t(b);
      } else {
        uint8_t& blend = Blend(line, p);
        uint8_t& corner = Corner(line, p);
        if (corner == m_blank)
          blend = uint8_t(Write(zero, (1 - w) * o + w * s));
        else
          blend = uint8_t(std::min(255, (blend + a) / 2 + b + s / 4 + corner));  // a corner of both passes
        // Blend now holds the complete value; a corner left set would make write-back add the
        // source a second time.
        corner = m_blank;
      }
    } else if (nextLine && n == 1) {
      if (Corner(line, p) == m_blank) Blend(line, p) = uint8_t(Write(zero, 0.125 * o + 0.875 * s));
    } else {
      // The middle pixel of an odd step gets nearly its full value; for n = 1 this is 0.875, the
      // same share as in the branch above.
      if (i == count - 1 && (n & 1)) w = 1 - Hh / 4;
      Blend(line, p) = uint8_t(Write(zero, (1 - w) * o + w * s));
    }
  }
}

// Fades count pixels from one end of a run inwards, with step giving the direction; count must be
// at least 1. For 4 pixels the own share is about 0.53, 0.66, 0.78 and 0.91. Clearing the corner
// makes this value replace an earlier step blend.
void PKRegionScanner::BlendEnd(int line, int from, int count, int step, int o) {
  const double I = 0.5 / count, Hh = I / 4;
  double w = Hh + 0.5;
  bool zero = o == 0;
  for (int i = 0, p = from; i < count; ++i, p += step, w += I) {
    const int s = Value(line, p);
    if (s == 0) zero = true;
    Blend(line, p) = uint8_t(Write(zero, (1 - w) * o + w * s));
    Corner(line, p) = m_blank;
  }
}

void PKRegionScanner::SmoothPass(int direction) {
  m_direction = direction;
  if (direction == 1) {
    m_firstLine = m_top, m_lineCount = m_bottom - m_top;
    m_firstPos = m_left, m_posCount = m_right - m_left;
  } else {
    m_firstLine = m_left, m_lineCount = m_right - m_left;
    // Positions are counted from the bottom, so the region's last row comes first: height 100 and
    // bottom 60 give 40, which Value maps back to row 59.
    m_firstPos = m_height - m_bottom, m_posCount = m_bottom - m_top;
  }
  if (m_lineCount <= 0 || m_posCount <= 0) return;
  const int p0 = m_firstPos, p1 = m_firstPos + m_posCount;
  int prev = 0, cur = 1, next = 2;
  // Only three lines are held at a time. The first is scanned here, and later ones enter through
  // the next slot.
  ScanLine(m_firstLine, cur);
  for (int li = 0; li < m_lineCount; ++li) {
    const int line = m_firstLine + li;
    const bool hasPrev = li > 0, hasNext = li + 1 < m_lineCount;
    if (hasNext) ScanLine(line + 1, next);
    const std::vector<Run> runs = m_runs[cur];
    for (const Run& r : runs) {
      const Run* startsIn[2] = {nullptr, nullptr};
      const Run* endsIn[2] = {nullptr, nullptr};
      if (hasPrev) FindMatches(prev, r, startsIn[0], endsIn[0]);
      if (hasNext) FindMatches(next, r, startsIn[1], endsIn[1]);
      // The values just outside the run's two ends; at the region's border the run's own end pixel
      // stands in.
      const int e0 = Value(line, r.start == p0 ? r.start : r.start - 1);
      const int e1 = Value(line, r.end == p1 ? r.end - 1 : r.end);

      // Steps against the previous line, then the next one: the left step before the right.
      for (int side = 0; side < 2; ++side) {
        if (side == 0 ? !hasPrev : !hasNext) continue;
        const int other = side == 0 ? line - 1 : line + 1;
        const bool nextLine = side == 1;
        if (const Run* m = startsIn[side]) {
          const int v = m->start - r.start;
          // One-pixel steps are left to the row pass, so they are not blended a second time from
          // the columns.
          if (v > 0 && !(direction == 2 && v == 1)) {
            std::vector<int> positions;
            int K = e0;
            bool ok = true;
            for (int t = r.start; t < r.start + CeilHalf(v) && ok; ++t) {
              const int c = Value(line, t), a = Value(other, t);
              // A step counts only if this line clearly differs from the other one while the other
              // continues the outside value without a jump. One failing pixel drops the whole
              // step.
              if (c == a || std::abs(c - a) <= splitThreshold || std::abs(a - K) > similarity) ok = false;
              K = a;
              positions.push_back(t);
            }
            if (ok) BlendStep(line, positions, v, e0, nextLine);
          }
        }
        if (const Run* m = endsIn[side]) {
          const int h = r.end - m->end;
          if (h > 0 && !(direction == 2 && h == 1)) {
            std::vector<int> positions;
            int K = e1;
            bool ok = true;
            // Mirror of the left step: it walks leftwards, so the first position is again the
            // outermost pixel.
            for (int t = r.end - 1; t > r.end - 1 - CeilHalf(h) && ok; --t) {
              const int c = Value(line, t), a = Value(other, t);
              if (c == a || std::abs(c - a) <= splitThreshold || std::abs(a - K) > similarity) ok = false;
              K = a;
              positions.push_back(t);
            }
            if (ok) BlendStep(line, positions, h, e1, nextLine);
          }
        }
      }

      // Ends of longer runs that sit on a consistent edge.
      const int L = r.end - r.start;
      if (L <= 1) continue;
      bool edge[2] = {false, false}, leftOpen[2] = {false, false}, rightOpen[2] = {false, false};
      for (int side = 0; side < 2; ++side) {
        if (side == 0 ? !hasPrev : !hasNext) continue;
        if (r.start == p0) continue;
        const int other = side == 0 ? line - 1 : line + 1;
        const int slot = side == 0 ? prev : next;
        int K = e0, a = 0;
        bool ok = true;
        for (int t = r.start; t < r.end && ok; ++t) {
          const int c = Value(line, t);
          a = Value(other, t);
          if (c == a || std::abs(c - a) <= similarity || std::abs(a - K) > splitThreshold) ok = false;
          K = a;
        }
        // The neighbouring line contrasts with the run along its whole length and also joins the
        // value behind it, so the run lies on a straight edge on this side.
        if (ok && std::abs(a - e1) <= splitThreshold) {
          edge[side] = true;
          continue;
        }
        const std::vector<Run>& runs2 = m_runs[slot];
        size_t k = size_t(m_runIndex[slot][size_t(r.start - 1 - p0)]);
        // If that run stops right where r begins, the following one is the run lying alongside r.
        if (runs2[k].end == r.start && k + 1 < runs2.size()) ++k;
        const Run& hold = runs2[k];
        if (!(hold.start <= r.start && hold.end >= r.end)) {
          leftOpen[side] = endsIn[side] && endsIn[side]->start < r.start;
          rightOpen[side] = startsIn[side] && startsIn[side]->end > r.end;
        } else {
          leftOpen[side] = hold.start < r.start;
          rightOpen[side] = hold.end > r.end;
        }
      }
      const bool openBelow = leftOpen[1] || rightOpen[1], openAbove = leftOpen[0] || rightOpen[0];
      // Needs an edge on one side and, on the opposite side, a run reaching past r. Only the open
      // ends are faded, each over half the length; a run of 5 leaves its middle pixel alone.
      if ((edge[0] && openBelow) || (edge[1] && openAbove)) {
        const int m = L / 2;
        if ((leftOpen[0] || leftOpen[1]) && r.start != p0) BlendEnd(line, r.start, m, 1, e0);
        if ((rightOpen[0] || rightOpen[1]) && r.end < p1 - 1) BlendEnd(line, r.end - 1, m, -1, e1);
      }
    }
    // The slots rotate: current becomes previous, next becomes current.
    const int old = prev;
    prev = cur;
    cur = next;
    next = old;
  }
}

int PKRegionScanner::Scan(PKLayer* source, int left, int top, int right, int bottom) {
  KxVOffscreen* image = source ? source->GetImage() : nullptr;
  if (!image || image->GetBitCount() != 8) return 0;
  const int W = image->GetWidth(), H = image->GetHeight();
  if (left >= right || top >= bottom) {
    left = 0, top = 0, right = W, bottom = H;
  } else {
    // One extra pixel on each side gives the runs at the rectangle's border neighbours to compare
    // with. An empty rectangle means the whole image.
    left = std::max(0, left - 1), top = std::max(0, top - 1);
    right = std::min(W, right + 1), bottom = std::min(H, bottom + 1);
  }
  if (left >= right || top >= bottom) return 1;
  m_left = left, m_top = top, m_right = right, m_bottom = bottom, m_height = H;
  const int w = right - left, h = bottom - top;
  m_source.assign(size_t(w) * size_t(h), 0);
  m_blend.assign(m_source.size(), m_blank);
  m_corner.assign(m_source.size(), m_blank);
  {
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        // Pixels of blocks that do not exist keep the 0 from assign, so they count as paper.
        if (!image->GetBlockExist(x, y)) continue;
        image->MoveCursor(x, y);
        m_source[size_t(y - top) * w + (x - left)] = image->Get8BitColor();
      }
  }
  SmoothPass(1);
  SmoothPass(2);

  // Write back into the existing blocks of the source.
  KxTArray<RECT> blocks;
  image->GetBlockArea(KxRect(left, top, right, bottom), blocks, 1);
  KxVOffscreenAutoLock lock(image, 1);
  for (int i = 0; i < blocks.GetSize(); ++i) {
    const KxRect piece(blocks[i]);
    if (!image->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        const size_t k = size_t(y - top) * w + (x - left);
        const int A = m_blend[k], B = m_corner[k];
        if (A == m_blank && B == m_blank) continue;
        // A remaining corner means that the value is still in parts, as set in BlendStep;
        // otherwise the blend is already final.
        const int value = B != m_blank ? B + m_source[k] / 2 + A : A;
        image->MoveCursor(x, y);
        image->Set8BitColor(uint8_t(std::min(255, value)));  // held to the byte's range
      }
  }
  m_source.clear();
  m_blend.clear();
  m_corner.clear();
  return 1;
}

}  // namespace PKTOOL
