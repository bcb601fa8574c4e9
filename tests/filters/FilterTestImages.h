// Loose images for the filters' tests: made in the shared virtual memory, read,
// written and filled pixel by pixel at any of the three depths.
#pragma once

#include "PkImagePool.h"
#include <cstdint>
#include <memory>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"

namespace filtertest {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// A w x h image of the depth at 600 dpi.
inline Image Make(int w, int h, int depth = 8) {
  pktest::EnsurePool();
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), w, h, 600.0);
  return image;
}

inline int Get(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    default: return image->Get8BitColor();
  }
}

inline void SetAtCursor(KxVOffscreen* image, int v) {
  switch (image->GetBitCount()) {
    case 1: image->Set1BitColor(uint8_t(v)); break;
    case 2: image->Set2BitColor(uint8_t(v)); break;
    default: image->Set8BitColor(uint8_t(v));
  }
}

inline void Put(KxVOffscreen* image, int x, int y, int v) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  SetAtCursor(image, v);
}

inline void Fill(KxVOffscreen* image, const KxRect& r, int v) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      image->MoveCursor(x, y);
      SetAtCursor(image, v);
    }
}

}  // namespace filtertest
