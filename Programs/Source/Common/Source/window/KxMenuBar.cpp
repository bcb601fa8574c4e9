/*
 * Assembles the bar from the first pop-ups of separately loaded menus and keeps those source menus
 * in m_menus, in the order they were added, for later lookup and destruction.
 */
#include "KxMenuBar.h"

#include "win32/user.h"

KxMenuBar& KxMenuBar::operator=(const KxMenuBar& other) {
  if (this == &other) return *this;
  KxMenu::operator=(other);
  m_menus = other.m_menus;
  return *this;
}

KxMenuBar::~KxMenuBar() { m_menus.RemoveAll(); }

void KxMenuBar::Attach(HMENU menu) {
  KxMenu::Attach(menu);
  m_menus.RemoveAll();
}

void KxMenuBar::Detach() {
  KxMenu::Detach();
  m_menus.RemoveAll();
}

void KxMenuBar::AddMenu(HMENU resourceMenu) {
  char text[256] = "";
  ::GetMenuStringA(resourceMenu, 0, text, sizeof text, MF_BYPOSITION);
  m_menus.Add(resourceMenu);
  ::AppendMenuA(m_hMenu, MF_POPUP | MF_STRING, (UINT_PTR)::GetSubMenu(resourceMenu, 0), text);
}

int KxMenuBar::IndexOfPopup(HMENU popup) const {
  if (!popup) return -1;
  for (int k = 0; k < m_menus.GetCount(); ++k)
    if (::GetSubMenu(m_menus[k], 0) == popup) return k;
  return -1;
}

void KxMenuBar::ClearMenu() {
  unsigned n = GetMenuItemCount();
  unsigned p = 0;
  int k = 0;
  // Each removal moves the next item down into p, so p advances only past system items.
  for (unsigned i = 0; i < n; ++i) {
    if (IsSystemMenu(p)) {
      ++p;
      continue;
    }
    ::RemoveMenu(m_hMenu, p, MF_BYPOSITION);
    // RemoveMenu leaves the pop-up alive; destroying its source menu frees it.
    if (k < m_menus.GetCount()) ::DestroyMenu(m_menus[k++]);
  }
  m_menus.RemoveAll();
}
