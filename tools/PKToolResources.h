// The texts of the tools library's own resources.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

// out := the string of the number; empty and 0 when the library has none.
int LoadToolString(KxString& out, uint32_t id);

}  // namespace PKTOOL
