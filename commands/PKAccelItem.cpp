/*
 * Holds one shortcut as command, key code and modifier flags, and spells it out as text.
 */
#include "PKAccelItem.h"

#include "KxString.h"
#include "PKAccelKeys.h"

namespace PKTOOL {

void PKAccelItem::Set(int32_t commandId, uint16_t keyCode, int16_t flags) {
  m_commandId = commandId;
  m_flags = flags;
  // Ctrl or Shift folds letters to capitals, so 'a' (97) is stored as 65; with Alt alone it stays
  // 97.
  if (keyCode >= 'a' && keyCode <= 'z' && (flags & (kCtrl | kShift))) keyCode -= 32;
  m_keyCode = keyCode;
}

void PKAccelItem::Clear() {
  m_commandId = 0;
  m_keyCode = 0;
  m_flags = 0;
}

// Appends to text without clearing it first.
void PKAccelItem::GetKeyText(KxString& text) const {
  if (m_flags & kCtrl) text += "Ctrl+";
  if (m_flags & kAlt) text += "Alt+";
  if (m_flags & kShift) text += "Shift+";
  if (!(m_flags & (kCtrl | kShift)) && m_keyCode < 256) {
    // A plain (or Alt) key below 256 is shown as typed, lower case included.
    if (m_keyCode != 0) text += (char)m_keyCode;
    return;
  }
  // Reached with Ctrl or Shift, or for codes from 256 up; if GetKeyName fails, only the modifier
  // prefixes are added.
  KxString name;
  if (m_keyCode != 0 && GetKeyName(name, m_keyCode)) text += name;
}

}  // namespace PKTOOL
