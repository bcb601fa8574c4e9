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
void kxwModalDlgInitialize(HWND dialog, int32_t userValue);
void kxwModalDlgDestroy(HWND dialog);
// Centres a dialog over its reference window (its parent for a child window,
// else its owner) inside the work area of the nearest monitor.
void kxwCenterDialog(HWND dialog);
