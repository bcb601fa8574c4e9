// Speck removal on 2-bit images (0 transparent, 2 white, 3 black): a pixel of
// the chosen colour becomes transparent when few enough pixels of that colour
// lie within a disc around it. Rows and columns outside the image repeat its
// edge; only 2r + 1 source rows are held, and the disc count slides along each row.
#pragma once

#include <cstdint>

class KxVOffscreen;

namespace PKTOOL {

// count 2-bit values of row y from column x into row[x...]; x and y are
// clamped into the image and count cut at its last column.
void ReadTwoBitRow(int x, int count, int y, KxVOffscreen* image, uint8_t* row);

class PKSpeckFilter {
public:
  // size: the speck's radius in millimetres at 600 pixels per inch; white
  // non-zero removes white specks, else black ones. A radius of 0 pixels
  // copies the source area unchanged (nothing when source is the target).
  void RemoveSpecksOfSize(KxVOffscreen* target, int x, int y, int width, int height, KxVOffscreen* source, int sx,
                          int sy, double size, int white);
  // radius in pixels; limit (0..255): the share of the disc, in 255ths, up to
  // which a spot is a speck. Source and target share coordinates and may be
  // the same image.
  void RemoveSpecks(KxVOffscreen* target, int x, int y, int width, int height, KxVOffscreen* source, int radius,
                    int limit, int white);
};

}  // namespace PKTOOL
