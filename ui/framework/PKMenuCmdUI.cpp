/*
 * Forwards command-state calls to the attached KxMenu, fitting the arguments to its methods:
 * SetText passes the text before byCommand, and Enable adds a final 0.
 */
#include "PKMenuCmdUI.h"

namespace PKTOOL {

void PKMenuCmdUI::Enable(unsigned id, int byCommand, int enable) { m_menu.EnableMenuItem(id, byCommand, enable, 0); }

void PKMenuCmdUI::Check(unsigned id, int byCommand, int check) { m_menu.CheckMenuItem(id, byCommand, check); }

void PKMenuCmdUI::SetText(unsigned id, int byCommand, const char* text) { m_menu.SetMenuString(id, text, byCommand); }

void PKMenuCmdUI::EnableWholeMenu(int enable) { m_menu.EnableMenu(enable); }

}  // namespace PKTOOL
