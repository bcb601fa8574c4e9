// Process-wide window state of the user interface: the resource module, the
// main (frame) window and its MDI client, and the modal-dialog level that
// disables the main window's other owned windows around the outermost modal
// dialog.
#pragma once

#include "win32/base.h"

HMODULE kxwGetInstanceHandle();
HMODULE kxwSetInstanceHandle(HMODULE module);
void kxwSetMainWnd(HWND mainWindow, HWND mdiClient);
HWND kxwGetMainWnd();
HWND kxwGetClientWnd();
int kxwIsMDIChildWnd(HWND hwnd);
int kxwIsModalDlgVisible();
void kxwIncrementShowDlgCount(int up);
// The user value is pointer-sized: dialogs pass their object, which is stored
// in the dialog's user slot (DWL_USER) when it is not 0.
void kxwModalDlgInitialize(HWND dialog, LONG_PTR userValue);
void kxwModalDlgDestroy(HWND dialog);
// Centres a dialog over a reference window (0: its parent for a child window,
// else its owner) inside the work area of the reference's monitor; a hidden or
// minimised reference is dropped for the main window's monitor's work area.
void kxwCenterDialog(HWND dialog, HWND reference = nullptr);

// Makes alerts (KxAlert::doAlert) show as message boxes owned by the main
// window, with the rest of the interface inert meanwhile. The application calls
// it at start-up; until then alerts go to the default sink.
void kxwInstallAlertSink();
