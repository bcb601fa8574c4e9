// DIB helpers over a packed DIB from outside (clipboard, files): the utility
// library's lock, pixel reads and erase, and the conversion into a tiled image.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "PKJpegImage.h"
#include "qzw/qzwDib.h"
#include "win32/kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  // Empty input has nothing to lock, and the cap of 16,777,216 bytes keeps the later casts of size
  // to uint32_t from losing bits.
  if (size == 0 || size > (1u << 24)) return 0;
  HGLOBAL g = GlobalAlloc(GHND, size);
  if (!g) return 0;
  std::memcpy(GlobalLock(g), data, size);
  GlobalUnlock(g);
  if (QZWDIBLOCK* l = qzwDibLock(g)) {
    int reads = 0;
    // The count runs across rows and both loops test it, so a header claiming huge dimensions
    // costs at most 4096 reads: at width 5000, row 0 stops after x = 4095 and no further row
    // starts.
    for (int y = 0; y < l->height && reads < 4096; ++y)
      for (int x = 0; x < l->width && reads < 4096; ++x, ++reads) qzwGetDibPixel(l, x, y);
    qzwDibUnlock(l);
    qzwEraseDIB(g);
  }
  GlobalFree(g);

  KxHandle dib;
  // The conversion starts from the raw input again, because g has been freed by now and may have
  // been erased before that.
  dib.Alloc(static_cast<uint32_t>(size));
  dib.Copy(data, static_cast<uint32_t>(size));
  try {
    KxVOffscreen* image = PKTOOL::PackedDibToOffscreen(dib, 0);
    if (image) KxVOffscreen::DeleteOffscreen(image);
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::MakeImage;
using pkfuzz::Seed;

void DibSeeds() {
  int n = 5;
  for (int depth : {8, 24, 32}) {
    KxVOffscreen* image = MakeImage(depth == 24 ? 32 : depth, 37, 21, ++n);
    KxHandle dib;
    OffscreenToPackedDib(dib, image);
    const uint8_t* d = static_cast<const uint8_t*>(dib.Lock());
    // The bytes are copied while the handle is still locked, since d is only good until Unlock.
    Seed("fuzz_dib", "packed-" + std::to_string(depth), std::vector<uint8_t>(d, d + dib.GetSize()));
    dib.Unlock();
    KxVOffscreen::DeleteOffscreen(image);
  }
  for (int bits : {1, 4, 8, 24, 32}) {
    int err = 0;
    HGLOBAL g = qzwCreateDIB(13, 5, bits, 0, &err);
    if (!g) std::exit(1);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(g));
    std::vector<uint8_t> bytes(p, p + GlobalSize(g));
    GlobalUnlock(g);
    qzwFreeDIB(g);
    // Only the last 13 bytes are patterned, by their offset in the whole block: offset 87 gives
    // 3219, stored as 147.
    for (size_t i = bytes.size() - 13; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
    Seed("fuzz_dib", "qzw-" + std::to_string(bits), bytes);
  }
}

}  // namespace

PK_FUZZ_SEEDS(DibSeeds)
