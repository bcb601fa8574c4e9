// Texts of the page and story documents, from the document library's own
// string table.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

class PKDoItem;

// 1 when the string exists; out is emptied otherwise.
int LoadDocumentString(KxString& out, uint32_t id);

// Names an undo item with a history string, followed by "[", arg and "]" when
// arg is given.
void NameDoItem(PKDoItem& item, uint32_t id, const char* arg = nullptr);
// The history string, followed by "[", arg and "]" when arg is given.
void FormatNameWithArg(KxString& out, uint32_t id, const char* arg);
// The history string, followed by "[", the suffix string (formatted with arg)
// and "]" when suffixId is not 0.
void FormatNameWithSuffix(KxString& out, uint32_t id, uint32_t suffixId, int arg);

}  // namespace PKTOOL
