/*
 * Chooses between the flat button's own image list and the settings list by asking the item for
 * its current tool at each call.
 */
#include "PKWToolButton.h"

#include "PKToolPaletteToolItem.h"
#include "win32/user.h"

namespace PKTOOL {

PKWToolButton::PKWToolButton(PKToolPaletteToolItem* item) : KxWFlatButton(kToolButtonStyle), m_item(item) {}

int PKWToolButton::HasItemList() {
  if (m_item && m_item->CurrentHasSetting()) return 1;
  return KxWFlatButton::HasItemList();
}

void PKWToolButton::ShowItemList() {
  if (!m_item || !m_item->CurrentHasSetting()) {
    KxWFlatButton::ShowItemList();
    return;
  }
  if (!m_hWnd) return;
  // The parent recognises the button by the control id in the low word.
  const int id = ::GetDlgCtrlID(m_hWnd);
  ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKELONG(id, kSettingListWanted), (LPARAM)m_hWnd);
}

}  // namespace PKTOOL
