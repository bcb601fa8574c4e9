/*
 * Compares one piece of two tiled images, settling by block existence first and reading pixel
 * memory only when both images hold the block.
 */
#include "PKImagePieces.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

bool pkPieceDiffers(KxVOffscreen& a, KxVOffscreen& b, const RECT& piece) {
  const bool inA = a.GetBlockExist(piece.left, piece.top) != 0;
  const bool inB = b.GetBlockExist(piece.left, piece.top) != 0;
  if (!inA && !inB) return false;
  if (inA != inB) return true;
  KxVOffscreenAutoLock lockA(&a, 0);
  KxVOffscreenAutoLock lockB(&b, 0);
  a.MoveCursor(piece.left, piece.top);
  b.MoveCursor(piece.left, piece.top);
  KxRect blockA, blockB;
  uint8_t* baseA = nullptr;
  uint8_t* baseB = nullptr;
  a.GetCurrentBlock(blockA, baseA);
  b.GetCurrentBlock(blockB, baseB);
  if (!baseA || !baseB) return true;
  const int bits = a.GetBitCount();
  const int rowBytes = a.GetBlockRowBytes();
  // The byte span is rounded outward, since shallow pixels share bytes. At 1 bit, pixels 10 to 20
  // of a block give from 1 and to 3, so bytes 1 and 2 are compared, which also takes in pixels 8,
  // 9 and 20 to 23.
  const size_t from = static_cast<size_t>(piece.left - blockA.left) * bits / 8;
  const size_t to = (static_cast<size_t>(piece.right - blockA.left) * bits + 7) / 8;
  for (int y = piece.top; y < piece.bottom; ++y) {
    const size_t row = static_cast<size_t>(y - blockA.top) * rowBytes;
    if (std::memcmp(baseA + row + from, baseB + row + from, to - from) != 0) return true;
  }
  return false;
}

}  // namespace PKTOOL
