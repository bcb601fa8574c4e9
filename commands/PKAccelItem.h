// One command shortcut of the shortcut table: a key code with modifier flags
// (1 Ctrl, 2 Shift, 4 Alt) that runs a menu command.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

class PKAccelItem {
public:
  enum : int16_t { kCtrl = 1, kShift = 2, kAlt = 4 };

  PKAccelItem() = default;
  PKAccelItem(int32_t commandId, uint16_t keyCode, int16_t flags) { Set(commandId, keyCode, flags); }

  // A lower-case letter with Ctrl or Shift is stored upper-case, since the key
  // pressed with those modifiers is the same key; everything else as given.
  void Set(int32_t commandId, uint16_t keyCode, int16_t flags);
  void Clear();
  // Appends "Ctrl+", "Alt+", "Shift+" (always in this order) and the key.
  void GetKeyText(KxString& text) const;

  int32_t m_commandId = 0;
  uint16_t m_keyCode = 0;
  int16_t m_flags = 0;
};

}  // namespace PKTOOL
