// A control whose messages are offered first to its owner's message map under
// a map number of the owner's choosing, and only then to the control itself:
// the owner answers for the control (a dialog painting or dragging inside a
// picture) without a class of its own. Made with Create, the window takes the
// class "KxL:" followed by the control's system class, registered once as a
// copy of that class without the global-class style; attached to an existing
// control (SubclassWindow), it takes over the control's procedure until the
// window's last message, when the saved procedure goes back.
// User-interface thread only.
#pragma once

#include <string>

#include "KxString.h"
#include "KxWMessageMap.h"
#include "win32/user.h"

template <class Base>
class KxWContainedWindowT : public Base {
 public:
  KxWContainedWindowT(KxWMessageMap* owner, DWORD mapId) : m_owner(owner), m_mapId(mapId) {}

  void GetWndClassName(KxString* out) override {
    KxString system;
    Base::GetWndClassName(&system);
    const std::string name = std::string("KxL:") + system.GetStr();
    WNDCLASSA wc{};
    if (!::GetClassInfoA(nullptr, name.c_str(), &wc) && ::GetClassInfoA(nullptr, system.GetStr(), &wc)) {
      wc.style &= ~CS_GLOBALCLASS;
      wc.lpszClassName = name.c_str();
      wc.hInstance = nullptr;
      ::RegisterClassA(&wc);
    }
    *out = name.c_str();
  }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override {
    if (mapId == 0 && m_owner && m_owner->ProcessWindowMessage(hwnd, message, wParam, lParam, result, m_mapId))
      return 1;
    return Base::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }

  DWORD GetMapId() const { return m_mapId; }

 private:
  KxWMessageMap* m_owner;
  DWORD m_mapId;
};
