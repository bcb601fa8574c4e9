// The root of the framework's window templates: the window part over T and the
// message map, with the handled flag of the message-map convention (a handler
// clears it to decline a message).
#pragma once

#include "KxWBoundWindow.h"
#include "KxWWindowT.h"

template <class T>
class KxWWindowImplRootT : public KxWWindowT<T>, public KxWBoundWindow {
 public:
  KxWWindowImplRootT() = default;
  virtual ~KxWWindowImplRootT() = default;

  void BindHandle(HWND hwnd) override {
    if (hwnd) this->Attach(hwnd);
    else this->Detach();
  }
  void OnAttach() override {}
  void SetHandled(int handled) { m_bHandled = handled; }
  int IsHandled() const { return m_bHandled; }

  int32_t m_bHandled = 1;
};
