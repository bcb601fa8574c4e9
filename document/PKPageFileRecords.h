// The records a page document keeps for its page file: its own print layout
// and the layer entries of the file that were not loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "KxString.h"
#include "PKPagePrintSettings.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

struct PKOutputSettings;

// A layer entry of the page file that was not loaded (file missing or
// unreadable, or a type this build does not know). It is written back
// unchanged in its place, and its file is never tidied away. A missing file
// is saved as a missing layer file under the entry's name
// (PKMissingLayerFile), so the page names no file that is not there.
struct PKKeptLayerEntry {
  uint32_t type = 0;
  KxString fileName;         // one path component in the layer folder
  int32_t belowLayerId = 0;  // run-time id of the loaded layer just below it
  int32_t atBottom = 1;      // 1: no loaded layer lies below it
  int32_t missing = 0;       // 1: the layer's file was not there (or was a missing layer file)
};

}  // namespace PKTOOL
