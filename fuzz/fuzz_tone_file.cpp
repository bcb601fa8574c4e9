// Tone files (".tne"), both the document form and the older chunked form:
// opened, then everything read on demand (pattern, thumbnail, images, icon)
// and the gradation table built from the points read.
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "PKTone.h"
#include "PKToneGradation.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/tone.tne";
  pkfuzz::WriteFile(path, data, size);
  PKTone tone;
  try {
    KxFilePath p(path.c_str());
    if (!tone.OnOpenDocument(p)) return 0;
  } catch (const KxException&) {
    return 0;
  }
  auto guarded = [](auto&& step) {
    try {
      step();
    } catch (const KxException&) {
    }
  };
  guarded([&] { tone.EnsureImages(); });
  guarded([&] { tone.LoadPatternData(); });
  guarded([&] { tone.LoadThumbnailData(); });
  guarded([&] {
    KxHandle icon;
    tone.ReadIconData(icon);
  });
  guarded([&] {
    KxHandle table;
    double exact = 0;
    int length = GetGradationPixelLength(tone.gradationLength, 10.0, 72, &exact);
    BuildGradationTable(table, tone.gradationRepeat, tone.gradationPoints, tone.gradationPointCount, length, exact);
  });
  tone.BuildDescription();
  return 0;
}
