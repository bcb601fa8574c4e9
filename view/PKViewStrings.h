// Texts of the view library's own string table (resources/pkView).
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

// Loads string id of the view library into out; 0 (out empty) when it has none.
int LoadViewString(KxString& out, uint32_t id);

}  // namespace PKTOOL
