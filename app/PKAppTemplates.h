// The application core's dialog templates and texts, loaded from its own
// resources (each template parsed once and kept for the process).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxString.h"

struct PkDialogTemplate;

namespace PKTOOL {

// The template of that number, or null when the module has none.
const PkDialogTemplate* LoadAppTemplate(uint32_t id);
// The string of that number; empty when it does not exist.
KxString LoadAppString(uint32_t id);

}  // namespace PKTOOL
