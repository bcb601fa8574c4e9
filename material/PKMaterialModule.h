// The material library's own resources: its string table and the dialog
// templates of the exchange, each template parsed once and kept.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;
struct PkDialogTemplate;

namespace PKTOOL {

HMODULE pkMaterialModule();
// 1 when the string exists; out is emptied otherwise.
int LoadMaterialString(KxString& out, uint32_t id);
const PkDialogTemplate* LoadMaterialTemplate(uint32_t id);

}  // namespace PKTOOL
