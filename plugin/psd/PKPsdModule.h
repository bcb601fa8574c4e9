// The PSD import library's own resources: its dialog templates and texts.
#pragma once

#include <cstdint>

class KxString;
struct PkDialogTemplate;

namespace PKTOOL {

// The template of that number, or null when the library has none.
const PkDialogTemplate* LoadPsdTemplate(uint32_t id);
// The text of that number; empty when the library has none.
KxString LoadPsdString(uint32_t id);

}  // namespace PKTOOL
