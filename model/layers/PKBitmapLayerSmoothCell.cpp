#include "PKBitmapLayer.h"

namespace PKTOOL {

namespace {

// One corner of a cell, as neighbourhood indices: the corner pixel c, the pixel h beside it
// in the top or bottom row with hFar the far end of that row, the pixel v beside it in the left
// or right column with vFar the far end of that column. The flips turn the cell so that the
// corner comes to lie top-left, where the masks describe it.
struct Corner {
  int c, h, hFar, v, vFar;
  bool flipRows, flipColumns;
};

}  // namespace

void PKBitmapLayer::BuildSmoothCell(const uint8_t* p, uint8_t* cell, int len, const uint8_t* cornerMask,
                                    const uint8_t* sideMask) {
  if (len <= 0) return;
  const int n = len * len;
  for (int i = 0; i < n; ++i) cell[i] = p[4];
  if (len < 2) return;

  // Top-left, top-right, bottom-left, bottom-right, in this order: a later corner overwrites
  // an earlier one where their triangles overlap.
  static const Corner kCorners[4] = {
      {0, 1, 2, 3, 6, false, false},
      {2, 1, 0, 5, 8, false, true},
      {6, 7, 8, 3, 0, true, false},
      {8, 7, 6, 5, 2, true, true},
  };
  const int last = len - 1;
  for (const Corner& k : kCorners) {
    const uint8_t c = p[k.c];
    if (c == p[4] || p[k.h] != c || p[k.v] != c) continue;
    const bool alongRow = p[k.h] != p[4] && p[k.hFar] == p[k.h];
    const bool alongColumn = p[k.v] != p[4] && p[k.vFar] == p[k.v];
    for (int i = 0; i < len; ++i) {
      // (r, q): the cell position seen from this corner, as if it were the top-left one.
      const int r = k.flipRows ? last - i : i;
      for (int j = 0; j < len; ++j) {
        const int q = k.flipColumns ? last - j : j;
        uint8_t& out = cell[i * len + j];
        if (cornerMask[r * len + q]) out = c;
        // The row continuation reads the side mask transposed, the column one as it stands.
        if (alongRow && sideMask[q * len + r]) out = p[k.h];
        if (alongColumn && sideMask[r * len + q]) out = p[k.v];
      }
    }
  }
}

}  // namespace PKTOOL
