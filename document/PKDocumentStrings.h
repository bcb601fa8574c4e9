// Texts of the page and story documents, from the document library's own
// string table.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

// 1 when the string exists; out is emptied otherwise.
int LoadDocumentString(KxString& out, uint32_t id);

}  // namespace PKTOOL
