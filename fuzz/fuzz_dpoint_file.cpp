// Point-list files ('WDPF'): opened into a list with points already set.
#include <string>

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
