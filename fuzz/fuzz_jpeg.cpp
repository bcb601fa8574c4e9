// JPEG decoding (thumbnails, previews, material icons) through the codec
// layer into tiled images of each depth the program asks for.
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "PKJpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  if (size < 2 || size > (1u << 22)) return 0;
  const int depths[] = {-1, 8, 24, 32};
  const int depth = depths[data[0] & 3];
  KxHandle jpeg;
  jpeg.Alloc(static_cast<uint32_t>(size - 1));
  jpeg.Copy(data + 1, static_cast<uint32_t>(size - 1));
  try {
    KxVOffscreen* image = PKTOOL::DecodeJpegBuffer(jpeg, depth);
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

void JpegSeeds() {
  int n = 5;
  for (int depth : {8, 24, 32}) {
    KxVOffscreen* image = MakeImage(depth == 24 ? 32 : depth, 37, 21, ++n);
    KxHandle jpeg;
    int count = 0;
    EncodeOffscreenAsJpeg(jpeg, count, image, 80);
    std::vector<uint8_t> seed = {static_cast<uint8_t>(depth == 8 ? 1 : depth == 24 ? 2 : 3)};
    const uint8_t* p = static_cast<const uint8_t*>(jpeg.Lock());
    seed.insert(seed.end(), p, p + count);
    jpeg.Unlock();
    Seed("fuzz_jpeg", "depth-" + std::to_string(depth), seed);

    KxVOffscreen::DeleteOffscreen(image);
  }
}

}  // namespace

PK_FUZZ_SEEDS(JpegSeeds)
