// Command states applied to one menu: the caller points it at a menu before
// each update (the menu is borrowed, never destroyed here).
#pragma once

#include "KxMenu.h"
#include "PKCmdUI.h"

namespace PKTOOL {

class PKMenuCmdUI : public PKCmdUI {
public:
  void SetMenu(HMENU menu) { m_menu.Attach(menu); }
  HMENU GetMenu() const { return m_menu; }

  // The item alone (a sub-menu's items keep their states).
  void Enable(unsigned id, int byCommand, int enable) override;
  void Check(unsigned id, int byCommand, int check) override;
  void SetText(unsigned id, int byCommand, const char* text) override;
  // Every item of the menu and of its sub-menus.
  void EnableWholeMenu(int enable) override;

private:
  KxMenu m_menu;
};

}  // namespace PKTOOL
