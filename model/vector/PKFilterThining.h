// Thinning of line pixels to a one-cell skeleton. The line pixels of an image
// area become cells of a grid; each iteration peels border cells in four
// directional sub-passes (E, N, W, S) as long as taking a cell keeps every
// line 8-connected, until nothing is left to peel or the iteration limit is
// reached. The kept cells form the skeleton, which can be classified into end
// and branch points and traced cell by cell. The raster-to-vector conversion
// derives from this class; the line width correction uses it directly.
//
// Grid: height + 2 rows of width + 2 cells of one byte (the value), rows one
// after another. The one-cell frame around the area (row -1 and row height,
// column -1 and column width) repeats the area's edge, so lines reaching the
// edge are not peeled from that side and neighbour reads need no bounds
// checks. Each cell has an extra byte too (a density or a width), kept apart
// in 16 x 16 tiles made when a non-zero extra is first written there: the
// grid a page's thinning touches is half as large, and the extras only
// where the lines are. User-interface thread only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

// Direction codes 0 to 7: E, NE, N, NW, W, SW, S, SE; y grows downwards.
// Codes above 7 give the point itself.
KxPoint StepInDirection(int direction, int x, int y);
// The code of b seen from a; b equal to a gives 2 (N).
int DirectionBetween(const KxPoint& a, const KxPoint& b);

// Zero-filled memory straight from the system for the large per-pixel tables:
// no clearing pass, and large pages where the system offers them, so that
// first touches fault once per 2 MB rather than per 4 KB. Moves, never copies.
class PKZeroedMemory {
public:
  PKZeroedMemory() = default;
  ~PKZeroedMemory() { Release(); }
  PKZeroedMemory(const PKZeroedMemory&) = delete;
  PKZeroedMemory& operator=(const PKZeroedMemory&) = delete;
  // False when the memory cannot be had (the old block is released first).
  bool Allocate(size_t bytes);
  void Release();
  uint8_t* Get() const { return m_data; }

private:
  uint8_t* m_data = nullptr;
  size_t m_bytes = 0;
};

class PKFilterThining {
public:
  // Cell values.
  enum : uint8_t {
    kEmpty = 0,      // empty or removed
    kLine = 1,       // line, not decided yet
    kKept = 2,       // skeleton
    kRemoved = 3,    // taken in the current sub-pass (0 at its end)
    kInterior = 4,   // inside a line, frozen in the last allowed iteration
    kEndPoint = 5,
    kBranch = 6,
    kOutside = 7,    // outside the mask: never changed, counts as line
  };

  PKFilterThining();
  virtual ~PKFilterThining();
  PKFilterThining(const PKFilterThining&) = delete;
  PKFilterThining& operator=(const PKFilterThining&) = delete;

  // A value that takes part in a line: neither empty nor frozen interior.
  virtual int IsLinePixel(uint8_t value) const { return LinePixel(value); }
  virtual int IsBranchPixel(uint8_t value) const { return value == kBranch; }

  // Builds the grid over area (image pixels) and marks the line pixels: on
  // 8-bit images every non-clear pixel (its ink density in the extra byte
  // when keepDensity is set), on the others the pixels whose 2-bit value is
  // lineValue. Answers 1 when a line cell was found. Throws 8 when the grid
  // cannot be allocated.
  int Load(KxVOffscreen* image, uint8_t lineValue, const KxRect& area, int keepDensity);
  // Marks 7 every cell under a clear pixel of the 1-bit mask (or a missing
  // block of it); area is in mask pixels, scale mask pixels make one cell.
  void MarkMask(KxVOffscreen* mask, const KxRect& area, int scale);
  // At most limit iterations; with record, each kept cell's extra byte gets
  // the (1-based) iteration that kept it, so it tells the half line width.
  // Throws 0x20010004 on a user abort when abortable.
  void Thin(int limit, int record);
  // Kept cells with at most one line neighbour, or two adjacent ones, become
  // end points (5); cells where three or more separate branches meet become
  // branch points (6).
  void ClassifyNodes();
  // Clears (cbTransmit2Bit) every pixel of area whose cell is empty.
  void WriteBack(KxVOffscreen* image, const KxRect& area);
  // Follows kept cells from start to the next node. Answers 1 with the node
  // (or the cell before the grid's edge, or start again on a closed loop) in
  // end and the direction that leads back along the trace; 0 on a dead end
  // (end = start) or when the trace does not end.
  int TraceToNode(const KxPoint& start, KxPoint& end, int& direction);

  // The eight neighbour values in direction-code order.
  void GetNeighbours(int x, int y, uint8_t out[8]) const;
  int IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  void Free();

  void SetAbortable(int abortable) { m_abortable = abortable; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Cells of the area and of its frame (x, y from -1 to width, height).
  uint8_t GetCell(int x, int y) const { return Cell(x, y)[0]; }
  uint8_t GetExtra(int x, int y) const {
    const uint32_t tile = m_extraIndex[ExtraTile(x, y)];
    return tile ? m_extraTiles.Get()[ExtraByte(tile, x, y)] : 0;
  }
  void SetCell(int x, int y, uint8_t value) {
    Cell(x, y)[0] = value;
    if (value != kEmpty) MarkGroup(x, y);
  }
  void SetExtra(int x, int y, uint8_t value) {
    uint32_t& tile = m_extraIndex[ExtraTile(x, y)];
    if (!tile) {
      if (value == 0) return;
      tile = ++m_extraTileCount;
    }
    m_extraTiles.Get()[ExtraByte(tile, x, y)] = value;
  }

protected:
  static bool LinePixel(uint8_t value) { return value != kEmpty && value != kInterior; }
  uint8_t* Cell(int x, int y) { return m_grid.Get() + size_t(y + 1) * m_stride + size_t(x + 1); }
  const uint8_t* Cell(int x, int y) const { return m_grid.Get() + size_t(y + 1) * m_stride + size_t(x + 1); }
  // The grid position of the cell at offset (cells from the grid's start).
  int OffsetX(uint32_t offset) const { return int(offset % m_stride) - 1; }
  int OffsetY(uint32_t offset) const { return int(offset / m_stride) - 1; }
  void ReplicateBorder();
  // Notes that a cell of the area may be non-empty: every write of a
  // non-empty value into an empty cell of the area goes with this.
  void MarkGroup(int x, int y) {
    if (IsInside(x, y))
      m_groups[size_t(y) * m_groupWords + size_t(x >> (kGroupShift + 6))] |= uint64_t(1) << ((x >> kGroupShift) & 63);
  }
  // Calls visit(x, y) for every cell of the area whose value is not empty,
  // in row order. Only the groups marked are read (whole runs of empty cells
  // in them are skipped a word at a time); a group found empty is unmarked.
  template <class Visit>
  void ForEachCell(Visit visit);
  // Polls for a user abort every so many calls (throws 0x20010004).
  void CheckAbortSometimes() {
    if (m_abortable && --m_abortCountdown <= 0) AskAbort();
  }
  void AskAbort();

  int32_t m_width = 0, m_height = 0;
  int32_t m_abortable = 0;
  uint8_t m_lineValue = 0;
  int m_abortCountdown = 0;  // cells until the next poll for an abort

private:
  // Sub-pass k (0 to 3) peels towards direction code 2k.
  void SubPass(int k, int iteration, int record, bool& work);
  void Allocate(int width, int height);
  void CollectCandidates();
  // Freezes the cells still wide in the last allowed iteration.
  void Freeze();
  // Sub-pass k's candidates merged into row order, moved into m_working.
  void TakeCandidates(int k);
  // Starts a new run of candidates in every sub-pass's list.
  void StartRuns();
  // Adds the line cell at offset to sub-pass k's list.
  void AddCandidate(int k, uint32_t offset) {
    if (m_grid.Get()[offset] == kLine) m_candidates[k].push_back(offset);
  }
  // After the cell at offset (x, y) left the line: the cells behind it in
  // each direction, which now have no line ahead.
  void AddCandidatesAround(uint32_t offset, int x, int y);

  PKZeroedMemory m_grid;
  size_t m_stride = 0;  // cells of a grid row: width + 2
  // Extra bytes in 16 x 16 tiles over the grid with its frame: per tile its
  // number (from 1, in the order made) in m_extraIndex, 0 while it has none;
  // tile n's cells at (n - 1) * 256 in m_extraTiles, row by row.
  static constexpr int kExtraShift = 4;
  size_t ExtraTile(int x, int y) const {
    return size_t((y + 1) >> kExtraShift) * m_extraAcross + size_t((x + 1) >> kExtraShift);
  }
  static size_t ExtraByte(uint32_t tile, int x, int y) {
    return (size_t(tile - 1) << (2 * kExtraShift)) + (size_t((y + 1) & ((1 << kExtraShift) - 1)) << kExtraShift) +
           size_t((x + 1) & ((1 << kExtraShift) - 1));
  }
  std::vector<uint32_t> m_extraIndex;
  size_t m_extraAcross = 0;
  uint32_t m_extraTileCount = 0;
  PKZeroedMemory m_extraTiles;
  // One bit per group of 32 cells of an area row, set while a cell of the
  // group may be non-empty: the scans of a page, whose lines cover a small
  // part of it, read only these groups.
  static constexpr int kGroupShift = 5;
  std::vector<uint64_t> m_groups;
  size_t m_groupWords = 0;  // per row
  // A sub-pass decides only line cells without line ahead of them in its
  // direction. Per sub-pass, the offsets (in cells from the grid's start) of
  // the cells that may be such: the ones that had no line ahead at the start
  // and the ones whose cell ahead has gone since. Each list is a sequence of
  // runs in row order (starting at m_runStarts), merged before the sub-pass
  // so that it visits its cells in row order, as a scan of the grid would.
  std::vector<uint32_t> m_candidates[4];
  std::vector<size_t> m_runStarts[4];
  std::vector<uint32_t> m_working;  // the list of the current sub-pass
  std::vector<uint8_t*> m_taken;    // cells marked 3 in the current sub-pass
};

template <class Visit>
inline void PKFilterThining::ForEachCell(Visit visit) {
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* row = Cell(0, y);
    uint64_t* words = m_groups.data() + size_t(y) * m_groupWords;
    for (size_t w = 0; w < m_groupWords; ++w) {
      for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        const int group = int(w * 64) + std::countr_zero(bits);
        const int end = std::min(m_width, (group + 1) << kGroupShift);
        bool found = false;
        int x = group << kGroupShift;
        while (x < end) {
          // Eight empty cells at once.
          if (x + 8 <= end) {
            uint64_t word;
            std::memcpy(&word, row + x, 8);
            if (word == 0) {
              x += 8;
              continue;
            }
          }
          if (row[x] != kEmpty) {
            found = true;
            visit(x, y);
          }
          ++x;
        }
        if (!found) words[w] &= ~(uint64_t(1) << (group & 63));
      }
    }
  }
}

}  // namespace PKTOOL
