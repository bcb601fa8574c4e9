// The dialog library's own resources: its module handle, its string table and
// its dialog templates, each template parsed once and kept for the process.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;
struct PkDialogTemplate;

namespace PKTOOL {

HMODULE pkDialogsModule();
// 1 when the string exists; out is emptied otherwise.
int LoadDialogsString(KxString& out, uint32_t id);
// The template of that number, or null when the library has none.
const PkDialogTemplate* LoadDialogsTemplate(uint32_t id);

}  // namespace PKTOOL
