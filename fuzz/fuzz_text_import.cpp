// Imported text files cut into the texts and names of new text layers.
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxString.h"
#include "PKTextImportLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<KxString> lines = PKTOOL::PKTextImportLines::Split(reinterpret_cast<const char*>(data), size);
  for (const KxString& line : lines) PKTOOL::PKTextImportLines::MakeLayerName(line);
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

// Text files to import: lines with both line ends, an empty line, and
// double-byte characters of the ANSI code page (GBK) around the name limit.
void TextSeeds() {
  std::string text = "first line\r\nsecond line\n\nthird";
  Seed("fuzz_text_import", "lines", std::vector<uint8_t>(text.begin(), text.end()));
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xc4\xe3";  // a double-byte character, 40 times
  wide += "\r\n\xba\xc3\n";
  Seed("fuzz_text_import", "double-byte", std::vector<uint8_t>(wide.begin(), wide.end()));
}

}  // namespace

PK_FUZZ_SEEDS(TextSeeds)
