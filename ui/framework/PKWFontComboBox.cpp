/*
 * Offers the faces of a font list in a combo box and selects entries by name. Fill adds the faces
 * in list order, and the other methods use one index for both the box and the list. The box must
 * therefore be empty and unsorted when filled, and the list must not be reordered afterwards.
 */
#include "PKWFontComboBox.h"

#include <cstring>

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKWFontList.h"
#include "win32/user.h"

void PKWFontComboBox::Fill(PKWFontList* list) {
  m_list = list;
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i)
    SendMessageA(m_hWnd, CB_ADDSTRING, 0, (LPARAM)list->m_fonts[i].faceName);
}

void PKWFontComboBox::GetSelectedFace(KxString& name) {
  if (!m_list) return;
  int selected = GetCurSel();
  if (selected < 0 || selected >= m_list->GetCount()) return;
  m_list->GetFaceName(name, selected);
}

// The whole name must match, including case; without a list the answer is -1.
int PKWFontComboBox::FindExact(const char* face) const {
  if (!m_list || !face) return -1;
  for (int i = 0; i < m_list->GetCount(); ++i)
    if (strcmp(m_list->m_fonts[i].faceName, face) == 0) return i;
  return -1;
}

void PKWFontComboBox::SelectFace(const char* face) {
  int index = FindExact(face);
  if (index < 0) {
    KxString fallback;
    fallback.LoadString(1);
    index = FindExact(fallback.GetStr());
  }
  if (index >= 0) SetCurSel(index);
}

void PKWFontComboBox::OnDropDown() {
  char text[260] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  // Text that matches no face leaves the selection alone.
  int index = FindExact(text);
  if (index >= 0) SetCurSel(index);
}

int PKWFontComboBox::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // The list drops down: its notification comes back reflected from the parent.
  if (message == 0x2111 && HIWORD(wParam) == CBN_DROPDOWN && RunMapEntry(result, [this] { OnDropDown(); }))
    return 1;
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}
