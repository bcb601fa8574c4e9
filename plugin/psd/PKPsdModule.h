// The PSD import library's own resources: its dialog templates.
#pragma once

#include <cstdint>

struct PkDialogTemplate;

namespace PKTOOL {

// The template of that number, or null when the library has none.
const PkDialogTemplate* LoadPsdTemplate(uint32_t id);

}  // namespace PKTOOL
