// Point-list files ('WDPF'): opened into a list with points already set.
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxDPoint.h"
#include "KxException.h"
#include "KxFilePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/points.dpf";
  pkfuzz::WriteFile(path, data, size);
  KxDPoint points;
  try {
    points.Open(KxFilePath(path.c_str()));
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

void PointSeeds() {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/points.dpf";
  KxDPoint points;
  for (int i = 0; i < 4; ++i) points.AddPoint(tagPOINTD{i * 1.5, i * 2.25});
  points.Save(KxFilePath(path.c_str()), 0x504B5444);
  Seed("fuzz_dpoint_file", "four-points", pkfuzz::ReadFile(path));
}

}  // namespace

PK_FUZZ_SEEDS(PointSeeds)
