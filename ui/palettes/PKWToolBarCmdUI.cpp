/*
 * Reads a button's state before changing it, so a repeated update with the same wish sends no
 * change to the tool bar.
 */
#include "PKWToolBarCmdUI.h"

#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

long PKWToolBarCmdUI::StateOf(unsigned id) const {
  // The window can be destroyed while this object still holds its handle.
  if (!m_toolBar || !::IsWindow(m_toolBar)) return -1;
  return static_cast<long>(::SendMessageA(m_toolBar, TB_GETSTATE, id, 0));
}

void PKWToolBarCmdUI::Enable(unsigned id, int byCommand, int enable) {
  // Requests by position are ignored.
  if (!byCommand) return;
  const long state = StateOf(id);
  if (state == -1) return;
  // Both sides are reduced to true or false, so a wish of 5 equals an enabled button.
  if (((state & TBSTATE_ENABLED) != 0) != (enable != 0))
    ::SendMessageA(m_toolBar, TB_ENABLEBUTTON, id, MAKELONG(enable ? 1 : 0, 0));
}

void PKWToolBarCmdUI::Check(unsigned id, int byCommand, int check) {
  if (!byCommand) return;
  const long state = StateOf(id);
  if (state == -1) return;
  if (((state & TBSTATE_CHECKED) != 0) != (check != 0))
    ::SendMessageA(m_toolBar, TB_CHECKBUTTON, id, MAKELONG(check ? 1 : 0, 0));
}

void PKWToolBarCmdUI::EnableWholeMenu(int enable) {
  if (!m_toolBar || !::IsWindow(m_toolBar)) return;
  const int count = static_cast<int>(::SendMessageA(m_toolBar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    // A button that cannot be read is passed over and the rest go on.
    if (!::SendMessageA(m_toolBar, TB_GETBUTTON, i, (LPARAM)&button)) continue;
    if ((button.fsStyle & TBSTYLE_SEP) || button.idCommand == 0) continue;
    ::SendMessageA(m_toolBar, TB_ENABLEBUTTON, button.idCommand, MAKELONG(enable ? 1 : 0, 0));
  }
}

}  // namespace PKTOOL
