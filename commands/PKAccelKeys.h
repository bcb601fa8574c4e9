// The shortcut table's key codes: one 16-bit code per key that a shortcut can
// use. 33 to 126 are printable characters standing for themselves; the other
// keys are multiples of 256 (Enter 0x0100 ... Tab 0x2600, with F1-F6 at
// 0x1400-0x1900 and F7-F12 at 0x2000-0x2500). Every other code names no key.
// Cursor keys have no code, so they can never be part of a shortcut.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

int pkIsPrintableKey(int32_t key);
// The virtual key of a code; 0 for a code that names no key. A printable
// character answers the key the keyboard layout types it with (low byte).
uint32_t KeyCodeToVirtualKey(uint16_t keyCode);
// The code of a virtual key: the named keys by the table, any other key by its
// unshifted character (33 to 126), so letters come back upper-case and the
// numeric pad's digits as the main row's; 0 for a key without a code.
uint16_t VirtualKeyToKeyCode(uint32_t virtualKey);
// Sets text to the key's name (one character for 33 to 126) and answers 1;
// 0 with text untouched for a code that names no key.
int GetKeyName(KxString& text, uint16_t keyCode);

}  // namespace PKTOOL
