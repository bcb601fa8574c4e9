// The scanner source manager stand-in: a built-in module "TWAIN_32" whose
// ordinal 1 is DSM_Entry, over SANE. Its sources are SANE's devices (product
// name = SANE device name, manufacturer = vendor, family = model); the
// capabilities the program negotiates map to SANE options (resolution, pixel
// type, scan area, document feeder), and pages arrive by memory transfer in
// strips or by native transfer as a packed DIB in a global memory block.
//
// The manager's one window is its chooser (MSG_USERSELECT): a modal dialog
// owned by the parent window that lists every source by product name, the
// named one (else the default) chosen at the start; Select, Enter or a
// double-click answers TWRC_SUCCESS with the chosen source's identity and
// makes it the default, Cancel, Escape or the close box answers TWRC_CANCEL
// and changes nothing. Without any source it fails with TWCC_NODS and shows
// nothing.
//
// The sources have no user interface of their own: enabling a source, with or
// without one asked for, posts an event to the parent window; the program
// hands it back through MSG_PROCESSEVENT, which scans the page and answers
// MSG_XFERREADY, or MSG_CLOSEDSREQ when the scan could not be made (the
// device's error stays as the condition code). When the last page has been
// transferred, the source asks to be closed the same way.
//
// SANE is started when the manager first opens and stays started for the
// process (PkSaneLibrary::Start), so its configuration (SANE_CONFIG_DIR) is
// read once a process.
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

  // The chooser's list of sources (a list box; its dialog's buttons are IDOK
  // and IDCANCEL).
  static constexpr int kChooserList = 0x0460;
};
