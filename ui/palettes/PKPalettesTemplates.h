// The palettes library's dialog templates and texts, loaded from its own
// resources (each template parsed once and kept for the process).
// User-interface thread only.
#pragma once

#include <cstdint>

class KxString;
struct PkDialogTemplate;

namespace PKTOOL {

// The template of that number, or null when the library has none.
const PkDialogTemplate* LoadPalettesTemplate(uint32_t id);
// out is emptied when the string does not exist; 1 when it does.
int LoadPalettesString(KxString& out, uint32_t id);

}  // namespace PKTOOL
