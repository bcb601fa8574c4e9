// The scanner source manager stand-in: a built-in module "TWAIN_32" whose
// ordinal 1 is DSM_Entry, over SANE. Its sources are SANE's devices (product
// name = SANE device name, manufacturer = vendor, family = model); the
// capabilities the program negotiates map to SANE options (resolution, pixel
// type, scan area, document feeder), and pages arrive by memory transfer in
// strips or by native transfer as a packed DIB in a global memory block.
//
// The stand-in has no user interface of its own: enabling a source, with or
// without one asked for, posts an event to the parent window; the program
// hands it back through MSG_PROCESSEVENT, which scans the page and answers
// MSG_XFERREADY, or MSG_CLOSEDSREQ when the scan could not be made (the
// device's error stays as the condition code). When the last page has been
// transferred, the source asks to be closed the same way.
//
// SANE is started when the manager opens and ended when it closes, so its
// configuration (SANE_CONFIG_DIR) is read again on every open.
#pragma once

#include "twain/PkSaneDevice.h"
#include "twain/TwainTypes.h"

// The window message that carries the source's events to the parent window.
#define PKTWAIN_WM_SOURCE_EVENT (WM_APP + 0x3A00)

class PkTwainDriver {
 public:
  // Registers the module "TWAIN_32" with the window layer (once).
  static void Install();

  static TW_UINT16 WINAPI DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 group, TW_UINT16 dat,
                                    TW_UINT16 msg, TW_MEMREF data);

  // Bounds of one page read (tests make them small).
  static void SetLimits(const PkSaneDevice::Limits& limits);
  // The state of the protocol (1 to 7), for tests and diagnostics.
  static int State();
};
