// The window-side half of key routing, as the main frame's message filter
// calls it for every key but Shift, Ctrl and Alt: which keys stay with the
// focused control (edits, combo boxes, popup sliders, tab controls, the name
// edit open in place), numeric-pad digits read as the main row's, Tab kept
// from a window that does not take it, Escape returning the focus to the main
// frame; the rest goes on to PKKeyRouter. Also holds the accelerator table of
// the command shortcuts, built on first use and rebuilt when they change.
// Answers 0 when the key is consumed. User-interface thread only.
#pragma once

#include <cstdint>

// Included here so that the platform's TranslateAccelerator macro names this
// class's operation the same way in every file.
#include "win32/user.h"

namespace PKTOOL {

class PKKeyRouter;

class PKWKeyRouter {
public:
  explicit PKWKeyRouter(PKKeyRouter& router) : m_router(router) {}
  ~PKWKeyRouter();
  PKWKeyRouter(const PKWKeyRouter&) = delete;
  PKWKeyRouter& operator=(const PKWKeyRouter&) = delete;

  int OnKey(HWND window, uint32_t key, int down);
  // Non-zero when the message became a command (WM_COMMAND to the main window).
  int TranslateAccelerator(MSG* message);
  // Replaces the table by one built from the current shortcuts; non-zero when built.
  int RebuildAccelerators();
  HACCEL GetAcceleratorTable() const { return m_accel; }

  // The document window or palette whose window tree holds the control
  // (null when none): document windows from the top of the z-order, then
  // palettes in list order.
  HWND FindContainingWindow(HWND control) const;

private:
  void SetTable(HACCEL table);

  PKKeyRouter& m_router;
  HACCEL m_accel = nullptr;  // owned
};

}  // namespace PKTOOL
