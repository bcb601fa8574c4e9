#pragma once
// Reduced levels of a tiled image: for a block and a level k, the block's cells of 2^k x 2^k
// pixels (aligned to the block's corner, 256 >> k of them a row, the block's padding past the
// image's edge included as the block memory holds it), each summed once, so that a view at
// 1/2^k reads one cell where it would read 4^k pixels. The cells hold exactly what the
// compositing kernels count of a cell:
//   1-bit, levels 3 to 5: the set pixels (one byte at level 3, two bytes at 4 and 5);
//   2-bit, levels 3 to 5: the drawn pixels (value 2 or 3) then the main ones (value 3), a byte
//          each at level 3, two bytes each at 4 and 5;
//   8-bit, levels 1 to 5: the cell's mean, its sum >> 2k, one byte.
// No other depth or level keeps cells. The levels cost at most a third of their blocks:
// 1/4 + 1/16 + ... of an 8-bit block, 1/5 of a 1-bit or 2-bit one, each level made only when
// a view first reads it.
//
// A level's cells are made from the block memory and remembered with the block's stamp
// (KxVOffscreenBlock::GetStamp), which changes whenever the block may have been written; cells
// of another stamp are out of date and made again by the next reader that asks for them.
// User-interface thread only, as the image.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KxVOffscreenLevels {
public:
  static constexpr int kFirstLevel = 1, kLastLevel = 5;
  // Bytes of one cell of `depth` at `level`; 0 when the depth keeps no cells there.
  static int CellBytes(int depth, int level);
  // Bytes of a row of cells at `level`.
  static int CellRowBytes(int depth, int level) { return CellBytes(depth, level) * (256 >> level); }
  // Sums the cells of one block at `level` into `cells` (CellRowBytes a row, 256 >> level
  // rows) from the block memory `base` (`rowBytes` a row, 256 rows). Nothing for a depth or
  // level without cells.
  static void SumCells(int depth, int level, const uint8_t* base, int rowBytes, uint8_t* cells);

  // The cells of block `index` at `level` when they were made at `stamp`, else null.
  const uint8_t* Find(int index, int level, uint32_t stamp) const;
  // The cells of block `index` at `level`, made from `base` now unless they were made at
  // `stamp`. Null for a depth or level without cells.
  const uint8_t* Make(int index, int level, uint32_t stamp, int depth, const uint8_t* base, int rowBytes);
  // Forgets the cells of one block, or of every block.
  void Drop(int index);
  void Clear();
  // Bytes the cells hold.
  uint64_t GetBytes() const { return m_bytes; }

private:
  struct Tile {
    uint32_t stamp = 0;
    std::unique_ptr<uint8_t[]> cells;
  };
  using Levels = std::array<Tile, kLastLevel + 1>;
  std::vector<Levels> m_blocks;
  uint64_t m_bytes = 0;
  int m_depth = 0;
};
