// The steps of a framework dialog that the shared dialog procedure calls; the
// dialog's user slot (DWL_USER) points at this interface from WM_INITDIALOG to
// WM_NCDESTROY.
#pragma once

#include "win32/base.h"

class KxWDialogSteps {
 public:
  virtual INT_PTR OnDialogInit(HWND dialog, WPARAM focus, LPARAM object) = 0;
  virtual void OnDialogCommand(HWND dialog, UINT id, HWND control, UINT code) = 0;
  virtual void OnDialogFinal(HWND dialog) = 0;
  // The dialog's message map (map 0).
  virtual int ProcessDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

 protected:
  ~KxWDialogSteps() = default;
};

INT_PTR KxWDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
