// A window part over a logic class T (KxWindow or a class derived from it), so
// that logic code and window code share one object. Adds an owner-data pointer
// and a placement record, both copied on assignment.
#pragma once

#include <cstring>

#include "KxWindow.h"
#include "win32/user_wnd.h"

class KxString;

template <class T>
class KxWWindowT : public T {
 public:
  explicit KxWWindowT(HWND hwnd = nullptr) : T() {
    this->Attach(hwnd);
    std::memset(&m_placement, 0, sizeof m_placement);
    m_placement.length = sizeof m_placement;
  }
  KxWWindowT(const KxWWindowT&) = default;
  KxWWindowT& operator=(const KxWWindowT&) = default;

  // The platform class name of this kind of window; the default writes nothing.
  virtual void GetWndClassName(KxString* out) {}
  // Called once right after the object was attached to a new window.
  virtual void OnAttach() {}

  void* m_pOwnerData = nullptr;
  WINDOWPLACEMENT m_placement;
};
