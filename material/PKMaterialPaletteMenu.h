// What the material palette's files share: menu items set through the
// command-state interface, and the guard that shows a failure of a palette
// operation as an alert and keeps the palette usable.
#pragma once

#include "KxWExceptionBoundary.h"
#include "PKCmdUI.h"
#include "win32/user.h"

namespace PKTOOL {

class PKMaterialMenuCmdUI : public PKCmdUI {
public:
  explicit PKMaterialMenuCmdUI(HMENU menu) : m_menu(menu) {}
  void Enable(unsigned id, int byCommand, int enable) override {
    ::EnableMenuItem(m_menu, id, (byCommand ? MF_BYCOMMAND : MF_BYPOSITION) | (enable ? MF_ENABLED : MF_GRAYED));
  }
  void Check(unsigned id, int byCommand, int check) override {
    ::CheckMenuItem(m_menu, id, (byCommand ? MF_BYCOMMAND : MF_BYPOSITION) | (check ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetText(unsigned, int, const char*) override {}
  void EnableWholeMenu(int enable) override {
    for (int i = 0, n = ::GetMenuItemCount(m_menu); i < n; ++i)
      ::EnableMenuItem(m_menu, i, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  }

private:
  HMENU m_menu;
};

// Runs f; a failure is shown as an alert owned by owner. True when f ran through.
template <class F>
bool pkMaterialGuard(HWND owner, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    KxWAlertCurrentException(owner);
    return false;
  }
}

}  // namespace PKTOOL
