// JPEG decoding (thumbnails, previews, material icons) through the codec
// layer into tiled images of each depth the program asks for.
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
