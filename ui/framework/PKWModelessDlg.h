// A modeless dialog run in a nested message loop until OK or Cancel, with the
// rest of the program disabled but still painting, running timers, idle
// handlers and filters. It reopens at the rectangle where it last closed.
#pragma once

#include "KxRect.h"
#include "PKWModelessDlgBase.h"

class PKWModelessDlg : public PKWModelessDlgBase {
 public:
  PKWModelessDlg();

  INT_PTR DoModal(HWND owner = nullptr, LPARAM param = 0) override { return RunLoop(owner, param); }
  int Create(HWND owner = nullptr, LPARAM param = 0) override;
  int OnInitDialog() override { return BeginLoop(); }
  int OnOK() override { return EndOk(); }
  int OnCancel() override { return EndCancel(); }
  virtual void SetModal(int enable);
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Answers the end code: 1 after OK, 2 after Cancel, 0 when the dialog could not be made.
  int RunLoop(HWND owner, LPARAM param);
  int BeginLoop();
  int EndOk();
  int EndCancel();
  // The WM_DESTROY step, for derived maps that handle WM_DESTROY themselves.
  void FinishLoop();
  // Keeps the window's rectangle as the one the next showing opens at.
  void KeepWindowRect();

  KxRect m_rcLast;
  HWND m_hLoopOwner = nullptr;  // the owner the loop was run for
  int32_t m_bPalette = 1;
  int32_t m_bDone = 1;
  int32_t m_nEndCode = 0;
};
