// DIB helpers over a packed DIB from outside (clipboard, files): the utility
// library's lock, pixel reads and erase, and the conversion into a tiled image.
#include <cstring>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "PKJpegImage.h"
#include "qzw/qzwDib.h"
#include "win32/kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  if (size == 0 || size > (1u << 24)) return 0;
  HGLOBAL g = GlobalAlloc(GHND, size);
  if (!g) return 0;
  std::memcpy(GlobalLock(g), data, size);
  GlobalUnlock(g);
  if (QZWDIBLOCK* l = qzwDibLock(g)) {
    int reads = 0;
    for (int y = 0; y < l->height && reads < 4096; ++y)
      for (int x = 0; x < l->width && reads < 4096; ++x, ++reads) qzwGetDibPixel(l, x, y);
    qzwDibUnlock(l);
    qzwEraseDIB(g);
  }
  GlobalFree(g);

  KxHandle dib;
  dib.Alloc(static_cast<uint32_t>(size));
  dib.Copy(data, static_cast<uint32_t>(size));
  try {
    KxVOffscreen* image = PKTOOL::PackedDibToOffscreen(dib, 0);
    if (image) KxVOffscreen::DeleteOffscreen(image);
  } catch (const KxException&) {
  }
  return 0;
}
