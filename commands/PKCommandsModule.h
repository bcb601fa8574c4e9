// The commands library's own resources: its module handle and its dialog
// templates, each template parsed once and kept for the process.
#pragma once

#include <cstdint>

#include "win32/base.h"

struct PkDialogTemplate;

namespace PKTOOL {

HMODULE pkCommandsModule();
// The template of that number, or null when the library has none.
const PkDialogTemplate* LoadCommandsTemplate(uint32_t id);

}  // namespace PKTOOL
