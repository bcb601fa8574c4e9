/*
 * Appends a key's low byte to a text, skipping zero.
 */
#include "PKToolKeyItem.h"

#include "KxString.h"

namespace PKTOOL {

void PKToolKeyItem::AppendKeyText(KxString& text) const {
  if (m_keyCode & 0xFF) text += (char)(m_keyCode & 0xFF);
}

}  // namespace PKTOOL
