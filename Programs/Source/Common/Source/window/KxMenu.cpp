/*
 * Wraps a menu handle that is either borrowed or owned, and destroys it on clearing only when it
 * is owned. Loading, creating and assigning first clear what was held, so one object can be used
 * again for several menus. Items are addressed by position or by command identifier, chosen by a
 * flag on each call, and the whole-menu operations walk submenus through temporary borrowing
 * wrappers.
 */
#include "KxMenu.h"

#include "KxString.h"
#include "kxwWindowState.h"
#include "qzw/qzwWindow.h"
#include "win32/user.h"

namespace {
UINT By(int byCommand) { return byCommand ? MF_BYCOMMAND : MF_BYPOSITION; }
}  // namespace

KxMenu::KxMenu(HMENU menu) { Attach(menu); }

KxMenu::KxMenu(const KxMenu& other) { Attach(other.m_hMenu); }

KxMenu& KxMenu::operator=(HMENU menu) {
  Clear();
  Attach(menu);
  return *this;
}

KxMenu& KxMenu::operator=(const KxMenu& other) {
  // Without this test Clear would drop, and perhaps destroy, the very menu being assigned.
  if (this == &other) return *this;
  HMENU m = other.m_hMenu;
  Clear();
  // The copy only borrows the handle; an owning source must outlive its use here.
  Attach(m);
  return *this;
}

KxMenu::~KxMenu() { Clear(); }

void KxMenu::Attach(HMENU menu) {
  m_hMenu = menu;
  m_bAttached = 1;
}

void KxMenu::Detach() {
  m_hMenu = nullptr;
  m_bAttached = 0;
}

void KxMenu::Clear() {
  // DestroyMenu takes the submenus with it, so handles got from GetSubMenu die here too.
  if (!m_bAttached && m_bOwned && m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  m_bAttached = 0;
  m_bOwned = 0;
}

void KxMenu::LoadMenuA(unsigned id, int owned, HMODULE module) {
  Clear();
  qzLoadMenu(module ? module : kxwGetInstanceHandle(), id, &m_hMenu);
  if (owned) m_bOwned = owned;
  else m_bAttached = 1;
}

int KxMenu::CreatePopupMenu(int owned) {
  Clear();
  m_hMenu = ::CreatePopupMenu();
  m_bOwned = owned ? 1 : 0;
  return m_hMenu ? 1 : 0;
}

void KxMenu::DestroyPopupMenu() {
  if (m_bOwned && m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  m_bOwned = 0;
}

void KxMenu::DestroyMenu(HMENU menu) { ::DestroyMenu(menu); }

unsigned KxMenu::GetMenuItemCount() const {
  int n = ::GetMenuItemCount(m_hMenu);
  // The system reports failure as -1; returned unchanged as unsigned, it would send the loops
  // below through billions of positions.
  return n < 0 ? 0 : (unsigned)n;
}

void KxMenu::CheckMenuItem(unsigned item, int byCommand, int check) {
  ::CheckMenuItem(m_hMenu, item, By(byCommand) | (check ? MF_CHECKED : MF_UNCHECKED));
}

int KxMenu::GetMenuStringA(unsigned item, char* text, int max, int byCommand) const {
  return ::GetMenuStringA(m_hMenu, item, text, max, By(byCommand));
}

int KxMenu::GetMenuStringA(unsigned item, KxString& text, int byCommand) const {
  // Starts empty so that a failed read yields empty text. Longer item text is cut to 255 bytes and
  // the terminator.
  char buf[256] = "";
  int n = ::GetMenuStringA(m_hMenu, item, buf, sizeof buf, By(byCommand));
  text = buf;
  return n;
}

void KxMenu::SetMenuString(unsigned item, const char* text, int byCommand) {
  MENUITEMINFOA mi{sizeof mi, MIIM_STRING | MIIM_FTYPE | MIIM_ID};
  mi.fType = MFT_STRING;
  mi.wID = item;
  mi.dwTypeData = (LPSTR)text;
  ::SetMenuItemInfoA(m_hMenu, item, byCommand ? FALSE : TRUE, &mi);
}

void KxMenu::InsertMenuItemA(unsigned position, unsigned id, const char* text, int byCommand) {
  // With byCommand set, position is the identifier of the item to insert before, not an index.
  MENUITEMINFOA mi{sizeof mi, MIIM_STRING | MIIM_FTYPE | MIIM_ID};
  mi.fType = MFT_STRING;
  mi.wID = id;
  mi.dwTypeData = (LPSTR)text;
  ::InsertMenuItemA(m_hMenu, position, byCommand ? FALSE : TRUE, &mi);
}

void KxMenu::InsertMenuItemA(unsigned position, unsigned id, const KxString& text, int byCommand) {
  InsertMenuItemA(position, id, (const char*)text, byCommand);
}

void KxMenu::RemoveMenuItem(unsigned item, int byCommand) { ::RemoveMenu(m_hMenu, item, By(byCommand)); }

void KxMenu::RemoveSubMenu(unsigned position, int destroy) {
  // Fetched before the removal, which detaches the submenu without destroying it and moves later
  // items down one position.
  HMENU sub = ::GetSubMenu(m_hMenu, (int)position);
  ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
  if (destroy && sub) ::DestroyMenu(sub);
}

void KxMenu::GetSubMenu(HMENU& out, unsigned position) const { out = ::GetSubMenu(m_hMenu, (int)position); }

void KxMenu::GetSubMenu(KxMenu& out, unsigned position) const {
  HMENU sub = ::GetSubMenu(m_hMenu, (int)position);
  // The assignment attaches the handle, so out does not destroy a submenu that belongs to this
  // menu.
  out = sub;
}

void KxMenu::InsertSubMenu(HMENU popup, unsigned position, const char* text, int byCommand) {
  ::InsertMenuA(m_hMenu, position, By(byCommand) | MF_POPUP | MF_STRING, (UINT_PTR)popup, text);
}

void KxMenu::InsertSubMenu(KxMenu& source, unsigned position, const char* text, int byCommand) {
  // Takes the first submenu of the source, not the source menu itself.
  InsertSubMenu(::GetSubMenu(source.m_hMenu, 0), position, text, byCommand);
}

int KxMenu::IsSystemMenu(unsigned position) const {
  MENUITEMINFOA mi{sizeof mi, MIIM_BITMAP | MIIM_FTYPE};
  if (!::GetMenuItemInfoA(m_hMenu, position, TRUE, &mi)) return 0;
  uintptr_t b = (uintptr_t)mi.hbmpItem;
  // An MFT_BITMAP item with no value in hbmpItem is asked again through MIIM_TYPE, which returns
  // the bitmap value in dwTypeData.
  if (!b && (mi.fType & MFT_BITMAP)) {
    MENUITEMINFOA t{sizeof t, MIIM_TYPE};
    ::GetMenuItemInfoA(m_hMenu, position, TRUE, &t);
    b = (uintptr_t)t.dwTypeData;
  }
  return b == 1 || b == 2 || b == 3 || b == 5 || b == 6 || b == 7 ? 1 : 0;
}

void KxMenu::CheckMenu(int check) {
  unsigned n = GetMenuItemCount();
  for (unsigned i = 0; i < n; ++i) {
    if (HMENU sub = ::GetSubMenu(m_hMenu, (int)i)) {
      // The temporary is attached, so its destructor leaves the submenu alive.
      KxMenu(sub).CheckMenu(check);
    } else {
      CheckMenuItem(i, 0, check);
    }
  }
}

void KxMenu::EnableMenuItem(unsigned item, int byCommand, int enable, int recurse) {
  UINT state = enable ? MF_ENABLED : MF_GRAYED;
  ::EnableMenuItem(m_hMenu, item, By(byCommand) | state);
  // Reaches one level down, and only when addressing by position; EnableMenu handles deeper levels
  // by its own recursion.
  if (!byCommand && recurse)
    if (HMENU sub = ::GetSubMenu(m_hMenu, (int)item)) {
      int n = ::GetMenuItemCount(sub);
      for (int i = 0; i < n; ++i) ::EnableMenuItem(sub, (UINT)i, MF_BYPOSITION | state);
    }
}

void KxMenu::EnableMenu(int enable) {
  unsigned n = GetMenuItemCount();
  for (unsigned i = 0; i < n; ++i) {
    if (HMENU sub = ::GetSubMenu(m_hMenu, (int)i)) KxMenu(sub).EnableMenu(enable);
    EnableMenuItem(i, 0, enable, 1);
  }
}

int KxMenu::TrackPopupMenu(POINT pt, HWND owner, int align, int returnCommand, int) {
  UINT flags = TPM_RIGHTBUTTON | (align == 1 ? TPM_RIGHTALIGN : align == 2 ? TPM_CENTERALIGN : TPM_LEFTALIGN);
  // With returnCommand the result is the chosen identifier, or 0 when the menu is dismissed;
  // otherwise it only tells success or failure.
  flags |= returnCommand ? TPM_RETURNCMD : TPM_NONOTIFY;
  return ::TrackPopupMenu(m_hMenu, flags, pt.x, pt.y, 0, owner, nullptr);
}
