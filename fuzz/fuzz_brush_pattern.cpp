// Brush pattern files ("brp"): opened (the name and where the images lie),
// then the thumbnail and the image read on demand and the image handed out
// resized, as a pattern brush takes it.
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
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
