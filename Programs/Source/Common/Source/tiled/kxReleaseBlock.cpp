/*
 * Frees one 256 x 256 block through DestroyBlock, or erases its pixels in place while the pool has
 * it locked.
 */
#include "kxReleaseBlock.h"

#include "KxRect.h"
#include "KxVOffscreen.h"

int kxReleaseBlock(KxVOffscreen& image, int index) {
  if (index < 0 || index >= image.GetBlockCount(nullptr, nullptr)) return 0;
  if (!image.GetBlockExist(index)) return 0;
  if (!image.CheckBlockLock(index)) return image.DestroyBlock(index);
  int across = 0;
  image.GetBlockCount(&across, nullptr);
  // With 3 blocks across, index 7 gives left 256, top 512.
  const int left = (index % across) * 256;
  const int top = (index / across) * 256;
  image.RectFill(KxRect(left, top, left + 256, top + 256), 1, 0);
  return 0;
}
