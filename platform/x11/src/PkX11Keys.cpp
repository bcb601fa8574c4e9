/*
 * Translates X keysyms into Windows virtual-key codes, by arithmetic for the contiguous ranges and
 * by a switch for the rest. It keeps no state, and 0 means that a keysym has no code here.
 */
#include "x11/PkX11Keys.h"

#include <X11/keysym.h>
#include <X11/XF86keysym.h>

// Takes a keysym, not a hardware keycode. PkX11Input::Key passes the unshifted symbol first and
// tries the shifted one when this returns 0, so a code added here can change which of the two
// decides.
uint8_t PkX11Keys::VirtualKey(unsigned long k) {
  // Both letter cases give the capital's code: XK_c lies 2 after XK_a, so it becomes 0x43, the
  // same as XK_C.
  if (k >= XK_a && k <= XK_z) return (uint8_t)('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return (uint8_t)k;
  if (k >= XK_0 && k <= XK_9) return (uint8_t)k;
  // XK_F5 lies 4 after XK_F1 and gives 0x74.
  if (k >= XK_F1 && k <= XK_F24) return (uint8_t)(0x70 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return (uint8_t)(0x60 + (k - XK_KP_0));
  switch (k) {
    case XK_BackSpace: return 0x08;
    case XK_Tab: case XK_ISO_Left_Tab: return 0x09;
    case XK_Return: case XK_KP_Enter: return 0x0D;
    // Left and right modifiers share one code, so the caller cannot tell them apart by it.
    case XK_Shift_L: case XK_Shift_R: return 0x10;
    case XK_Control_L: case XK_Control_R: return 0x11;
    case XK_Alt_L: case XK_Alt_R: case XK_ISO_Level3_Shift: return 0x12;
    case XK_Pause: return 0x13;
    case XK_Caps_Lock: return 0x14;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Prior: case XK_KP_Prior: return 0x21;
    case XK_Next: case XK_KP_Next: return 0x22;
    case XK_End: case XK_KP_End: return 0x23;
    case XK_Home: case XK_KP_Home: return 0x24;
    case XK_Left: case XK_KP_Left: return 0x25;
    case XK_Up: case XK_KP_Up: return 0x26;
    case XK_Right: case XK_KP_Right: return 0x27;
    case XK_Down: case XK_KP_Down: return 0x28;
    case XK_Print: return 0x2C;
    case XK_Insert: case XK_KP_Insert: return 0x2D;
    case XK_Delete: case XK_KP_Delete: return 0x2E;
    case XK_Super_L: return 0x5B;
    case XK_Super_R: return 0x5C;
    case XK_Menu: return 0x5D;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    case XK_Num_Lock: return 0x90;
    case XK_Scroll_Lock: return 0x91;
    // Punctuation is listed by its unshifted US symbol only; a colon, for example, falls through
    // to 0.
    case XK_semicolon: return 0xBA;
    case XK_equal: return 0xBB;
    case XK_comma: return 0xBC;
    case XK_minus: return 0xBD;
    case XK_period: return 0xBE;
    case XK_slash: return 0xBF;
    case XK_grave: return 0xC0;
    case XK_bracketleft: return 0xDB;
    case XK_backslash: return 0xDC;
    case XK_bracketright: return 0xDD;
    case XK_apostrophe: return 0xDE;
    case XK_Henkan: return 0x1C;
    case XK_Muhenkan: return 0x1D;
  }
  return 0;
}
