// X key symbols as virtual-key codes.
#pragma once

#include <cstdint>

class PkX11Keys {
 public:
  // The virtual key of an unshifted key symbol, 0 for none.
  static uint8_t VirtualKey(unsigned long keysym);
  // The scan code of an X key code: evdev numbering is the PC scan set less 8.
  static uint8_t ScanCode(unsigned keycode) { return keycode >= 8 && keycode < 8 + 0x80 ? (uint8_t)(keycode - 8) : 0; }
};
