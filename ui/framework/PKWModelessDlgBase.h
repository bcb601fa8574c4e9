// A long-lived or progress dialog registered in the application's modeless
// list, whose keyboard navigation the main frame's filter performs.
#pragma once

#include "KxWDialogImplT.h"

class PKWModelessDlgBase : public KxWDialogImplT<KxWindow> {
 public:
  int Create(HWND owner = nullptr, LPARAM param = 0) override;
  void OnFinalMessage(HWND hwnd) override;
};
