// Brush pattern files ("brp"): opened (the name and where the images lie),
// then the thumbnail and the image read on demand and the image handed out
// resized, as a pattern brush takes it.
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBrushPattern.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/pattern.brp";
  pkfuzz::WriteFile(path, data, size);
  PKBrushPattern pattern;
  try {
    KxFilePath p(path.c_str());
    if (!pattern.OnOpenDocument(p)) return 0;
    pattern.LoadThumbnail();
  } catch (const KxException&) {
    return 0;
  }
  pattern.LoadImage();
  PKBrushPatternImageRef ref;
  if (pattern.GetImage(ref, 32, 24, 1)) PKBrushPattern::ReleaseImage(ref);
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Draw;
using pkfuzz::Seed;

// A brush pattern with its image and thumbnail, saved by the pattern itself.
void BrushPatternSeeds() {
  const std::string path = pkfuzz::Scratch() + "/pattern.brp";
  PKBrushPattern pattern;
  pattern.SetName("seed pattern");
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
  image->Create(kxGetVirtualMemory(), 24, 16, 600);
  Draw(image, 3);
  pattern.SetImage(image);
  KxFilePath p(path.c_str());
  pattern.OnSaveDocument(&p);
  Seed("fuzz_brush_pattern", "pattern.brp", pkfuzz::ReadFile(path));
}

}  // namespace

PK_FUZZ_SEEDS(BrushPatternSeeds)
