// The font-match cache kept between runs: a file read on the first look-up,
// its stamps checked against the disk, then a match stored, which writes the
// file again from what was read.
#include <string>

#include "../platform/win32/src/text/FontMatchCache.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string file = pkfuzz::Scratch() + "/font-matches";
  pkfuzz::WriteFile(file, data, size);
  pk::text::FontMatchCache cache(file);
  pk::text::FontFileMatch match;
  for (const char* key : {"", "Sans|400|0", "宋体|700|1"}) cache.Find(key, match);
  match.path = pkfuzz::Scratch() + "/a.ttf";
  match.family = "Fuzz";
  cache.Store("Fuzz|400|0", match, {file});
  return 0;
}
