// The texts of the tools library's own resources.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;

namespace PKTOOL {

// out := the string of the number; empty and 0 when the library has none.
int LoadToolString(KxString& out, uint32_t id);
// The tools library's module, whose cursors and pictures it loads by number.
HMODULE GetToolsModule();

}  // namespace PKTOOL
