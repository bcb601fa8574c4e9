/*
 * Clears small spots by counting, for each pixel, how many pixels of the chosen colour a disc
 * around it holds. The millimetre entry point turns a size into a radius and either runs that
 * count or just copies. The count works piece by piece on a window of 2r + 1 buffered rows, which
 * moves down one row at a time.
 */
#include "PKSpeckFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

void ReadTwoBitRow(int x, int count, int y, KxVOffscreen* image, uint8_t* row) {
  const int width = image->GetWidth(), height = image->GetHeight();
  // Leaves row untouched for an empty image, where the clamps below would have no valid range.
  if (width <= 0 || height <= 0) return;
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  count = std::min(count, width - x);
  for (int i = 0; i < count; ++i) {
    image->MoveCursor(x + i, y);
    row[x + i] = image->Get2BitColor();
  }
}

void PKSpeckFilter::RemoveSpecksOfSize(KxVOffscreen* target, int x, int y, int width, int height,
                                       KxVOffscreen* source, int sx, int sy, double size, int white) {
  const double pixels = size * 23.62204724409449;
  // Rounds to the nearest pixel, halves away from zero: 0.1 mm is 2.36 pixels and gives radius 2,
  // 0.02 mm is 0.47 and gives 0, which takes the copy branch.
  const int radius = int(pixels < 0 ? -std::floor(-pixels + 0.5) : std::floor(pixels + 0.5));
  if (radius > 0) {
    RemoveSpecks(target, x, y, width, height, source, radius, 100, white);
  } else if (target && source && target != source) {
    KxVOffscreenAutoLock read(source, 0), write(target, 1);
    target->Copy(x, y, width, height, source, sx, sy, 1);
  }
}

void PKSpeckFilter::RemoveSpecks(KxVOffscreen* target, int x, int y, int width, int height, KxVOffscreen* source,
                                 int radius, int limit, int white) {
  if (!target || !source || radius < 0 || width <= 0 || height <= 0) return;
  const int r = radius, colour = white ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbBlack2Bit;
  std::vector<int> half(size_t(r) + 1);
  int disc = 0;
  for (int i = 0; i <= r; ++i) {
    // Half the disc's width i rows from its centre. Radius 2 gives 2, 1, 0, so the disc has 5 + 2
    // * 3 + 2 * 1 = 13 pixels; with limit 100 the threshold is 1300 / 255 = 5.
    half[size_t(i)] = int(std::floor(std::sqrt(double(r * r - i * i))));
    disc += (2 * half[size_t(i)] + 1) * (i ? 2 : 1);
  }
  const int threshold = int(int64_t(disc) * limit / 255);
  const int imageWidth = source->GetWidth();
  const int bufferWidth = std::max(width, imageWidth);
  // Rows are indexed by image column, not by column within the piece, hence at least the image's
  // width.
  std::vector<std::vector<uint8_t>> rows(size_t(2 * r + 1), std::vector<uint8_t>(size_t(bufferWidth), 0));
  const bool same = source == target;
  KxVOffscreenAutoLock write(target, 1), read(same ? nullptr : source, 0);
  KxTArray<RECT> pieces;
  target->GetBlockArea(KxRect(x, y, x + width, y + height), pieces, 1);
  auto column = [&](int c) { return std::clamp(c, 0, imageWidth - 1); };
  for (int p = 0; p < pieces.GetSize(); ++p) {
    const KxRect piece(pieces[p]);
    // Where the source has no block the target is not written at all.
    if (piece.IsRectEmpty() || !source->GetBlockExist(piece.left, piece.top)) continue;
    for (int i = 0; i < 2 * r; ++i)
      ReadTwoBitRow(piece.left - r, piece.Width() + 2 * r, piece.top - r + i, source, rows[size_t(i)].data());
    for (int row = piece.top; row < piece.bottom; ++row) {
      // The row r below is read before the current row is written, so in-place work within a piece
      // still counts original pixels.
      ReadTwoBitRow(piece.left - r, piece.Width() + 2 * r, row + r, source, rows[size_t(2 * r)].data());
      int count = 0;
      for (int c = piece.left; c < piece.right; ++c) {
        if (c == piece.left) {
          for (int dy = -r; dy <= r; ++dy) {
            const int h = half[size_t(std::abs(dy))];
            const uint8_t* line = rows[size_t(dy + r)].data();
            for (int cx = c - h; cx <= c + h; ++cx) count += line[column(cx)] == colour;
          }
        } else {
          for (int dy = -r; dy <= r; ++dy) {
            const int h = half[size_t(std::abs(dy))];
            const uint8_t* line = rows[size_t(dy + r)].data();
            // Moving one column right, each disc row loses its old left end and gains a new right
            // end: for h 2 and c 10, column 7 leaves and 12 enters.
            count -= line[column(c - 1 - h)] == colour;
            count += line[column(c + h)] == colour;
          }
        }
        const int value = rows[size_t(r)][size_t(column(c))];
        // The count includes the pixel itself, so a lone pixel counts as 1.
        if (value == colour && count <= threshold) {
          target->MoveCursor(c, row);
          target->Set2BitColor(0);
        } else if (!same) {
          target->MoveCursor(c, row);
          target->Set2BitColor(uint8_t(value));
        }
      }
      // The oldest row moves to the last slot, which the next pass overwrites; the others each
      // move up one.
      std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    }
  }
}

}  // namespace PKTOOL
