#include "PKDoItem.h"

#include "PKDocumentStrings.h"

namespace PKTOOL {

PKDoItem::~PKDoItem() = default;

void PKDoItem::SetNameById(uint32_t id) { LoadDocumentString(m_name, id); }

}  // namespace PKTOOL
