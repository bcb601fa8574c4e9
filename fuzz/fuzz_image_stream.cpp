// Tiled-image streams, the image part of layer files, read on their own.
#include <cstring>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "qzw/qzMemory.h"

// Loads the input as an image through a little-endian memory archive. If Read returns an image,
// its extent is queried, it is written to a second archive and then deleted; a null result or a
// KxException just ends the run. The seeds come from the same Write call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  // The extra byte keeps the request above zero for empty input. Attach gets the true size, so
  // that byte stays outside the stream.
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (!h) return 0;
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem ar;
  ar.Attach(h, static_cast<uint32_t>(size));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  try {
    KxVOffscreen* image = KxVOffscreen::Read(ar);
    if (image) {
      RECT extent{};
      image->GetExtentRect(extent);
      KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
      KxVOffscreen::Write(out, image, 1);
      KxVOffscreen::DeleteOffscreen(image);
    }
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Bytes;
using pkfuzz::MakeImage;
using pkfuzz::Seed;

void ImageStreamSeeds() {
  int n = 0;
  // n runs from 1 to 5 alongside the depths, so no two MakeImage calls share their last argument.
  for (int depth : {1, 2, 8, 16, 32}) {
    KxVOffscreen* image = MakeImage(depth, 300, 40, ++n);
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    KxVOffscreen::Write(out, image, 1);
    Seed("fuzz_image_stream", "depth-" + std::to_string(depth), Bytes(out));
    KxVOffscreen::DeleteOffscreen(image);
  }
}

}  // namespace

PK_FUZZ_SEEDS(ImageStreamSeeds)
