// Texts of the page and story windows, from the view library's own string
// table.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

// 1 when the string exists; out is emptied otherwise.
int LoadViewString(KxString& out, uint32_t id);

}  // namespace PKTOOL
