// A modeless dialog living inside another window (tool bars, palette child
// views, dialog bars): its filter gives it keyboard navigation while the
// program's message loop runs. With the close-on-keys flag 0, OK, Cancel, Enter
// and Escape never close it, and Enter and Escape go on to the other filters.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWMessageFilter.h"
#include "KxWMessageLoop.h"

template <class T>
class KxWModelessDialogImplT : public KxWDialogImplT<T>, public KxWMessageFilter {
 public:
  INT_PTR DoModal(HWND = nullptr, LPARAM = 0) override { return 1; }
  int OnInitDialog() override { return 1; }
  int OnOK() override { return m_bCloseOnKeys; }
  int OnCancel() override { return m_bCloseOnKeys; }
  void OnFinalMessage(HWND) override {
    if (m_pLoop) m_pLoop->RemoveMessageFilter(this);
  }
  void BindControls() override {}

  // Without a loop (a host that runs none) the dialog has no filter.
  virtual int CreateInLoop(KxWMessageLoop* loop, HWND parent) {
    m_pLoop = loop;
    if (loop) loop->AddMessageFilter(this);
    this->m_bModal = 0;
    this->m_lInitParam = 0;
    return this->CreateModeless(parent) ? 1 : 0;
  }

  int PreTranslateMessage(MSG* msg) override {
    if (!this->m_hWnd) return 0;
    if (!IsDialogMessageA(this->m_hWnd, msg)) return 0;
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) && !m_bCloseOnKeys)
      return 0;
    return 1;
  }

  KxWMessageLoop* m_pLoop = nullptr;
  int32_t m_bCloseOnKeys = 0;
};
