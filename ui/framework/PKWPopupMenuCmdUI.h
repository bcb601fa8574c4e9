// Command states set on the items of a palette's pop-up menu while it is
// shown: items are enabled and checked, texts stay as the menu has them, and
// the whole menu greys its own items (a sub-menu's items keep their states).
#pragma once

#include "PKCmdUI.h"
#include "win32/user.h"

namespace PKTOOL {

class PKWPopupMenuCmdUI : public PKCmdUI {
public:
  explicit PKWPopupMenuCmdUI(HMENU menu) : m_menu(menu) {}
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

}  // namespace PKTOOL
