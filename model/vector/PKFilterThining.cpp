/*
 * Loads the line pixels of an image area into a byte grid, peels them from their borders down to
 * thin lines, then marks ends and branches and walks between them. The grid has a one-cell frame,
 * so neighbour reads at the area's edge need no bounds test. Load comes first, then MarkMask if
 * there is a mask, Thin, ClassifyNodes, and last WriteBack or TraceToNode. Thin works from four
 * candidate lists, one per side, instead of rescanning the grid, and takes each list in row order.
 */
#include "PKFilterThining.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "KxAbort.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Codes run counter-clockwise from E with y growing downward: 0 E, 2 N, 4 W, 6 S, odd codes the
// diagonals. The opposite of d is therefore (d + 4) & 7, and 2 * k picks one of the four sides.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// Cells examined between two polls for a user abort.
constexpr int kAbortInterval = 1 << 16;

enum : unsigned { E = 1, NE = 2, N = 4, NW = 8, W = 16, SW = 32, S = 64, SE = 128 };

// Whether a border cell with this neighbourhood (bit d set when the
// neighbour in direction d is line) must stay so its line stays 8-connected:
// it joins line on two opposite sides, or it is the only link between a
// diagonal neighbour and the rest of its neighbours.
constexpr bool Joins(unsigned m) {
  auto any = [m](unsigned bits) { return (m & bits) != 0; };
  auto none = [m](unsigned bits) { return (m & bits) == 0; };
  // With only N and S set (68), removal would cut a vertical line, so the result is true. With E,
  // SE and S set (193) the cell is the corner of a solid area whose neighbours touch each other,
  // and the result is false.
  return (any(NE | N | NW) && any(SW | S | SE) && none(E | W)) ||
         (any(NW | W | SW) && any(SE | E | NE) && none(N | S)) ||
         (any(NE | N | NW | W | SW) && any(SE) && none(S | E)) ||
         (any(NW | W | SW | S | SE) && any(NE) && none(E | N)) ||
         (any(SW | S | SE | E | NE) && any(NW) && none(N | W)) ||
         (any(SE | E | NE | N | NW) && any(SW) && none(W | S));
}

constexpr std::array<uint8_t, 256> MakeJoinTable() {
  std::array<uint8_t, 256> t{};
  for (unsigned m = 0; m < 256; ++m) t[m] = Joins(m) ? 1 : 0;
  return t;
}
constexpr std::array<uint8_t, 256> kJoins = MakeJoinTable();

// A neighbour cell value that takes part in a line.
inline bool Line(uint8_t v) { return v != 0 && v != 4; }

}  // namespace

KxPoint StepInDirection(int direction, int x, int y) {
  if (direction < 0 || direction > 7) return KxPoint(x, y);
  return KxPoint(x + kDx[direction], y + kDy[direction]);
}

// Only the signs of the differences count, so the points need not touch: from (0, 0) to (5, 1) the
// code is 7. Equal points match no entry and give 2.
int DirectionBetween(const KxPoint& a, const KxPoint& b) {
  const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
  for (int d = 0; d < 8; ++d)
    if (kDx[d] == dx && kDy[d] == dy) return d;
  return 2;
}

PKFilterThining::PKFilterThining() = default;

PKFilterThining::~PKFilterThining() { Free(); }

bool PKZeroedMemory::Allocate(size_t bytes) {
  Release();
  constexpr size_t kLargePage = size_t(2) << 20;
  // Rounds up to whole 2 MiB units, at least one even for 0 bytes; 2097153 bytes become 4 MiB.
  // Anonymous mappings start zeroed and take physical memory only where touched, so Allocate can
  // reserve extra tiles for the whole grid.
  const size_t rounded = (std::max<size_t>(bytes, 1) + kLargePage - 1) & ~(kLargePage - 1);
  void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  m_data = static_cast<uint8_t*>(p);
  m_bytes = rounded;
  return true;
}

void PKZeroedMemory::Release() {
  if (m_data) munmap(m_data, m_bytes);
  m_data = nullptr;
  m_bytes = 0;
}

void PKFilterThining::Free() {
  m_grid.Release();
  m_stride = 0;
  m_extraTiles.Release();
  std::vector<uint32_t>().swap(m_extraIndex);
  m_extraAcross = 0;
  m_extraTileCount = 0;
  std::vector<uint64_t>().swap(m_groups);
  m_groupWords = 0;
  for (int k = 0; k < 4; ++k) {
    std::vector<uint32_t>().swap(m_candidates[k]);
    std::vector<size_t>().swap(m_runStarts[k]);
  }
  std::vector<uint32_t>().swap(m_working);
  std::vector<uint8_t*>().swap(m_taken);
  m_width = m_height = 0;
}

void PKFilterThining::Allocate(int width, int height) {
  Free();
  if (width < 0 || height < 0) width = height = 0;
  const size_t stride = size_t(width) + 2;
  // The offsets of the undecided list are 32-bit.
  if (stride * (size_t(height) + 2) > UINT32_MAX) kxThrowError(8, KXALERT_FROM_CODE);
  if (!m_grid.Allocate(stride * (size_t(height) + 2))) kxThrowError(8, KXALERT_FROM_CODE);
  const size_t tile = size_t(1) << kExtraShift;
  m_extraAcross = (stride + tile - 1) / tile;
  const size_t tilesDown = (size_t(height) + 2 + tile - 1) / tile;
  if (!m_extraTiles.Allocate(m_extraAcross * tilesDown * tile * tile)) {
    Free();
    kxThrowError(8, KXALERT_FROM_CODE);
  }
  try {
    m_extraIndex.assign(m_extraAcross * tilesDown, 0);
    m_groupWords = ((size_t(width) >> kGroupShift) + 64) / 64;
    m_groups.assign(m_groupWords * size_t(height), 0);
  } catch (const std::bad_alloc&) {
    Free();
    kxThrowError(8, KXALERT_FROM_CODE);
  }
  // The sizes are set last, so a failure above leaves them at 0, as Free set them.
  m_stride = stride;
  m_width = width;
  m_height = height;
}

void PKFilterThining::CollectCandidates() {
  const ptrdiff_t stride = ptrdiff_t(m_stride);
  const ptrdiff_t ahead[4] = {1, -stride, -1, stride};
  for (int k = 0; k < 4; ++k) {
    m_candidates[k].clear();
    m_runStarts[k].assign(1, 0);
  }
  const uint8_t* base = m_grid.Get();
  // A cell enters the list of each side on which no line borders it, so an isolated cell is in all
  // four. Where a line leaves the area the replicated frame reads as line, so thinning does not
  // start from that cut edge.
  ForEachCell([&](int x, int y) {
    const uint8_t* c = Cell(x, y);
    if (c[0] != kLine) return;
    const uint32_t at = uint32_t(c - base);
    for (int k = 0; k < 4; ++k)
      if (!Line(c[ahead[k]])) m_candidates[k].push_back(at);
  });
}

// Closes the run at the end of each list, so that what is appended next begins a new one; a list
// without additions gets no empty run.
void PKFilterThining::StartRuns() {
  for (int k = 0; k < 4; ++k)
    if (m_runStarts[k].back() != m_candidates[k].size()) m_runStarts[k].push_back(m_candidates[k].size());
}

void PKFilterThining::TakeCandidates(int k) {
  std::vector<uint32_t>& list = m_candidates[k];
  std::vector<size_t>& runs = m_runStarts[k];
  // Merges the runs from the front into one ascending list: with starts 0, 5, 9 and 12 entries,
  // 0-4 joins 5-8, then 0-8 joins 9-11. SubPass needs this order to follow the rows. Duplicates
  // stay in the list.
  for (size_t r = 1; r < runs.size(); ++r)
    std::inplace_merge(list.begin(), list.begin() + ptrdiff_t(runs[r]),
                       r + 1 < runs.size() ? list.begin() + ptrdiff_t(runs[r + 1]) : list.end());
  m_working.swap(list);
  list.clear();
  runs.assign(1, 0);
}

// The edge tests keep frame cells out of the lists, since thinning must not change the frame.
void PKFilterThining::AddCandidatesAround(uint32_t offset, int x, int y) {
  const uint32_t rowCells = uint32_t(m_width) + 2;
  // Ahead E, N, W, S: the cell behind is W, S, E, N of this one (inside the area).
  if (x > 0) AddCandidate(0, offset - 1);
  if (y < m_height - 1) AddCandidate(1, offset + rowCells);
  if (x < m_width - 1) AddCandidate(2, offset + 1);
  if (y > 0) AddCandidate(3, offset - rowCells);
}

void PKFilterThining::Freeze() {
  // What is still wide in the last allowed iteration is frozen as interior.
  const ptrdiff_t stride = ptrdiff_t(m_stride);
  const uint8_t* base = m_grid.Get();
  StartRuns();
  ForEachCell([&](int x, int y) {
    uint8_t* c = Cell(x, y);
    // The test asks for nonzero only, so a neighbour frozen earlier in this scan still counts and
    // the result does not depend on the scan order.
    if (c[0] == kLine && c[1] && c[-stride] && c[-1] && c[stride]) {
      c[0] = kInterior;
      AddCandidatesAround(uint32_t(c - base), x, y);
    }
  });
}

void PKFilterThining::AskAbort() {
  m_abortCountdown = kAbortInterval;
  KxAbort(1).CheckAbort();
}

int PKFilterThining::Load(KxVOffscreen* image, uint8_t lineValue, const KxRect& area, int keepDensity) {
  Allocate(area.Width(), area.Height());
  m_lineValue = lineValue;
  if (!image || m_width == 0 || m_height == 0) return 0;
  const int depth = image->GetBitCount();
  // At depth 8 each pixel that is not clear is line, whatever lineValue is; at lower depths only
  // pixels equal to lineValue are, and that may be the clear value.
  const bool transparentLines = depth < 8 && lineValue == KxVOffscreen::cbTransmit2Bit;
  bool found = false;

  KxTArray<RECT> pieces;
  image->GetBlockArea(area, pieces, 1);
  KxVOffscreenAutoLock lock(image, 0);
  const int rowBytes = image->GetBlockRowBytes();
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    image->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) {
      // A missing block holds the depth's clear value everywhere.
      if (!transparentLines) continue;
      for (int y = piece.top; y < piece.bottom; ++y) {
        uint8_t* c = Cell(piece.left - area.left, y - area.top);
        for (int x = piece.left; x < piece.right; ++x, ++c) {
          c[0] = kLine;
          MarkGroup(x - area.left, y - area.top);
        }
      }
      found = true;
      continue;
    }
    // Bytes of clear pixels hold no line unless clear is the line value.
    // Pixels per 64-bit word of a row: clear words are passed over whole.
    const int perWord = depth == 1 ? 64 : depth == 2 ? 32 : 0;
    const bool skipClear = perWord && !transparentLines;
    for (int y = piece.top; y < piece.bottom; ++y) {
      const uint8_t* row = base + ptrdiff_t(y - block.top) * rowBytes;
      uint8_t* c = Cell(piece.left - area.left, y - area.top);
      for (int x = piece.left; x < piece.right; ++x, ++c) {
        const int column = x - block.left;
        // A skip needs a word that starts on a multiple of perWord and ends within the piece;
        // other pixels go one by one. At depth 2, column 32 starts at byte 8 and the word covers
        // 32 pixels. The loop's own step supplies the last one, hence perWord - 1.
        if (skipClear && (column & (perWord - 1)) == 0 && x + perWord <= piece.right) {
          uint64_t word;
          std::memcpy(&word, row + (column * depth >> 3), 8);
          if (word == 0) {
            x += perWord - 1;
            c += perWord - 1;
            continue;
          }
        }
        if (depth == 8) {
          const uint8_t v = row[column];
          if (v == KxVOffscreen::cbTransmit8Bit) continue;
          c[0] = kLine;
          if (keepDensity) SetExtra(x - area.left, y - area.top, v);
          MarkGroup(x - area.left, y - area.top);
          found = true;
          continue;
        }
        uint8_t v2;
        if (depth == 2)
          v2 = uint8_t((row[column >> 2] >> (6 - 2 * (column & 3))) & 3);
        else if (depth == 1)
          v2 = (row[column >> 3] >> (7 - (column & 7))) & 1 ? KxVOffscreen::cbBlack2Bit : KxVOffscreen::cbTransmit2Bit;
        else {
          image->MoveCursor(x, y);
          v2 = image->Get2BitColor();
        }
        if (v2 == lineValue) {
          c[0] = kLine;
          MarkGroup(x - area.left, y - area.top);
          found = true;
        }
      }
    }
  }
  if (!found) return 0;
  ReplicateBorder();
  return 1;
}

void PKFilterThining::ReplicateBorder() {
  std::memcpy(Cell(-1, -1), Cell(-1, 0), m_stride);
  std::memcpy(Cell(-1, m_height), Cell(-1, m_height - 1), m_stride);
  // The copied rows came with unfilled end cells, so this loop runs from -1 to m_height to fill
  // the corners too.
  for (int y = -1; y <= m_height; ++y) {
    uint8_t* left = Cell(-1, y);
    uint8_t* right = Cell(m_width, y);
    left[0] = Cell(0, y)[0];
    right[0] = Cell(m_width - 1, y)[0];
  }
  // The frame's extra bytes stay zero: only the values are repeated.
}

void PKFilterThining::MarkMask(KxVOffscreen* mask, const KxRect& area, int scale) {
  if (!mask || m_width == 0 || m_height == 0) return;
  if (scale < 1) scale = 1;
  KxVOffscreenAutoLock lock(mask, 0);
  for (int y = area.top; y < area.bottom; ++y) {
    // A cell covers scale x scale mask pixels, and one clear pixel among them is enough to mark
    // it: at scale 2, offsets 4 and 5 both fall in column 2.
    const int cy = (y - area.top) / scale;
    if (cy >= m_height) break;
    for (int x = area.left; x < area.right; ++x) {
      const int cx = (x - area.left) / scale;
      if (cx >= m_width) break;
      mask->MoveCursor(x, y);
      // Outside the mask image, or in a block it does not have, reads clear.
      if (mask->Get1BitColor() == KxVOffscreen::cbTransmit1Bit) {
        Cell(cx, cy)[0] = kOutside;
        MarkGroup(cx, cy);
      }
    }
  }
}

void PKFilterThining::Thin(int limit, int record) {
  if (m_width == 0 || m_height == 0) return;
  m_abortCountdown = 1;  // the first cell asks at once
  // The lists are built from the cell values as they are now, so a mask has to be applied before
  // this call.
  CollectCandidates();
  for (int iteration = 1; iteration <= limit; ++iteration) {
    if (iteration == limit) Freeze();
    bool work = false;
    for (int k = 0; k < 4; ++k) SubPass(k, iteration, record, work);
    if (!work) break;
  }
  for (int k = 0; k < 4; ++k) {
    std::vector<uint32_t>().swap(m_candidates[k]);
    std::vector<size_t>().swap(m_runStarts[k]);
  }
  std::vector<uint32_t>().swap(m_working);
  std::vector<uint8_t*>().swap(m_taken);
}

void PKFilterThining::SubPass(int k, int iteration, int record, bool& work) {
  const ptrdiff_t stride = ptrdiff_t(m_stride);
  // Offsets of the eight neighbours in direction-code order.
  const ptrdiff_t offset[8] = {1, 1 - stride, -stride, -stride - 1, -1, stride - 1, stride, stride + 1};
  const ptrdiff_t ahead = offset[2 * k];
  const uint8_t keptExtra = record ? uint8_t(iteration > 255 ? 255 : iteration) : 0;
  const uint32_t rowCells = uint32_t(m_width) + 2;
  TakeCandidates(k);
  StartRuns();
  m_taken.clear();
  uint8_t* const base = m_grid.Get();
  // The grid row of the cells being visited (row order): y and its first cell.
  int y = -1;
  uint32_t rowStart = 0;
  // The cells lie far apart in a grid larger than the caches: the rows
  // around a cell some places down the list are fetched while this one is
  // decided.
  constexpr size_t kFetchAhead = 16;
  const size_t count = m_working.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kFetchAhead < count) {
      const uint8_t* later = base + size_t(m_working[i + kFetchAhead]);
      __builtin_prefetch(later - stride);
      __builtin_prefetch(later);
      __builtin_prefetch(later + stride);
    }
    const uint32_t at = m_working[i];
    uint8_t* c = base + size_t(at);
    // A cell can be listed twice, or may already have been decided through another side's list;
    // such entries end here.
    if (c[0] != kLine) continue;
    CheckAbortSometimes();
    if (Line(c[ahead])) continue;
    work = true;
    unsigned mask = 0;
    bool open = false;  // a neighbour still 1 or 2
    for (int d = 0; d < 8; ++d) {
      const uint8_t v = c[offset[d]];
      mask |= unsigned(Line(v)) << d;
      open |= v == kLine || v == kKept;
    }
    // Without an undecided or kept neighbour this is the last cell of its spot, and it is kept so
    // the spot does not vanish. A lone 2 x 2 block loses its right column in sub-pass 0 and its
    // upper left cell in sub-pass 1; the lower left one is kept in sub-pass 2.
    if (!open || kJoins[mask]) {
      c[0] = kKept;
      if (record) SetExtra(OffsetX(at), OffsetY(at), keptExtra);
    } else {
      c[0] = kRemoved;
      m_taken.push_back(c);
      // Entries ascend, so the row is followed forward without a division; row -1 is the frame's.
      // With width 10 a grid row has 12 cells: offset 27 gives rowStart 24, y = 1 and x = 27 - 24
      // - 1 = 2.
      while (at >= rowStart + rowCells) {
        rowStart += rowCells;
        ++y;
      }
      AddCandidatesAround(at, int(at - rowStart) - 1, y);
    }
  }
  // Only now do the removed cells become empty; until then, later decisions in the sub-pass can
  // tell them from cells that were empty when it began.
  for (uint8_t* c : m_taken) c[0] = kEmpty;
}

void PKFilterThining::ClassifyNodes() {
  m_abortCountdown = 1;
  const ptrdiff_t stride = ptrdiff_t(m_stride);
  const ptrdiff_t offset[8] = {1, 1 - stride, -stride, -stride - 1, -1, stride - 1, stride, stride + 1};
  int lastRow = -1;
  ForEachCell([&](int x, int y) {
    if (m_abortable && y != lastRow) {
      // A row's worth of cells at a time: a B4 page asks about every 10 rows.
      m_abortCountdown -= m_width * (y - lastRow);
      lastRow = y;
      CheckAbortSometimes();
    }
    uint8_t* c = Cell(x, y);
    {
      if (c[0] != kKept) return;
      bool line[8];
      int k = 0;
      for (int d = 0; d < 8; ++d) k += line[d] = LinePixel(c[offset[d]]);
      if (k <= 1) {
        c[0] = kEndPoint;
        return;
      }
      bool adjacent = false;
      // Neighbours in consecutive directions touch each other, 7 and 0 included. Two touching
      // neighbours lie on the same side, so the cell is an end. Three or more with no two
      // touching, such as E, NW and SW, make a branch. Other combinations stay kKept.
      for (int d = 0; d < 8 && !adjacent; ++d) adjacent = line[d] && line[(d + 1) & 7];
      if (adjacent) {
        if (k == 2) c[0] = kEndPoint;
      } else if (k >= 3) {
        c[0] = kBranch;
      }
    }
  });
}

void PKFilterThining::WriteBack(KxVOffscreen* image, const KxRect& area) {
  if (!image || m_width == 0 || m_height == 0) return;
  KxVOffscreenAutoLock lock(image, 1);
  const KxRect r = area & image->GetRect();
  for (int y = r.top; y < r.bottom; ++y) {
    const int cy = y - area.top;
    if (cy >= m_height) break;
    for (int x = r.left; x < r.right; ++x) {
      const int cx = x - area.left;
      if (cx >= m_width) break;
      // Pixels are only ever cleared here; cells with another value leave their pixel as it was.
      if (Cell(cx, cy)[0] != kEmpty) continue;
      image->MoveCursor(x, y);
      image->Set2BitColor(KxVOffscreen::cbTransmit2Bit);
    }
  }
}

// The point must lie inside the area; the frame then supplies the outer neighbours.
void PKFilterThining::GetNeighbours(int x, int y, uint8_t out[8]) const {
  for (int d = 0; d < 8; ++d) out[d] = Cell(x + kDx[d], y + kDy[d])[0];
}

int PKFilterThining::TraceToNode(const KxPoint& start, KxPoint& end, int& direction) {
  KxPoint current = start, previous = start;
  // The walk depends only on (current, previous): once that pair repeats it
  // circles a loop that does not hold start, and would only stop at the step
  // limit with 0. Brent's checkpoints find the repeat early.
  KxPoint markCurrent = start, markPrevious = start;
  int power = 1, sinceMark = 0;
  for (int step = 0; step < 1000000; ++step) {
    if (step > 0 && current == markCurrent && previous == markPrevious) return 0;
    // Checkpoints fall on steps 0, 2, 6, 14 and so on, the gap doubling each time.
    if (++sinceMark == power) {
      markCurrent = current, markPrevious = previous;
      power *= 2;
      sinceMark = 0;
    }
    bool found = false;
    KxPoint next;
    for (int d = 0; d < 8; ++d) {
      const KxPoint n = StepInDirection(d, current.x, current.y);
      const uint8_t v = Cell(n.x, n.y)[0];
      if (v == kEmpty || v == kInterior || n == previous) continue;
      if (!IsInside(n.x, n.y)) {
        // The frame repeats line values, so a line that leaves the area ends at its last inside
        // cell, with direction pointing back along it. If that cell is start, there is no previous
        // cell and direction becomes 2.
        end = current;
        direction = DirectionBetween(current, previous);
        return 1;
      }
      if (v != kKept || n == start) {
        end = n;
        direction = (d + 4) & 7;
        return 1;
      }
      // A node ends the walk as soon as it is seen, but among plain kept cells the last direction
      // code wins: with E and W both open at start, the walk goes W.
      next = n;
      found = true;
    }
    if (!found) {
      // A dead end returns 0 with end set to start; the other returns of 0 leave end and direction
      // untouched.
      end = start;
      return 0;
    }
    previous = current;
    current = next;
  }
  return 0;
}

}  // namespace PKTOOL
