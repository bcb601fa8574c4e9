// Imported text files cut into the texts and names of new text layers.
#include <vector>

#include "FuzzSupport.h"
#include "KxString.h"
#include "PKTextImportLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<KxString> lines = PKTOOL::PKTextImportLines::Split(reinterpret_cast<const char*>(data), size);
  for (const KxString& line : lines) PKTOOL::PKTextImportLines::MakeLayerName(line);
  return 0;
}
