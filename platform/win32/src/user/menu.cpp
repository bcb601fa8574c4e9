// Menus: bars and pop-ups, their items, pop-up tracking with its own loop, the
// system menu, and accelerator tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "UserState.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

// Keeps menus and accelerator tables as objects in the shared state, looked up by handle under its
// lock, and implements the Win32 menu calls on top of them. Edits go through an item search that
// yields the owning menu and index. Tracking runs a modal message loop: it asks the owner to
// update a menu, opens a window for it, turns keys and mouse into highlights and choices, and
// hands back a command id. The bar has a loop of its own, which calls the pop-up loop and learns
// from a shared context whether to go on to a neighbouring item. Drawing and message sending work
// on copies of the items, so the lock is not held while other code runs.
PK_DECLARE_RESOURCES(pkWin32);

namespace pkuser {

// The caller must hold the state's lock, and the pointer is good only while it does: the map owns
// the menu, and another thread may destroy it afterwards. An unknown or null handle that is not in
// the map gives null, which callers treat as a failure.
Menu* M(HMENU menu) {
  auto& m = S().menus;
  auto it = m.find((uintptr_t)menu);
  return it == m.end() ? nullptr : it->second.get();
}

// Needs the lock held by the caller. The sub-menu handles are copied out first because erasing the
// entry frees the item list. Erasing before descending also ends the recursion when a menu is
// reachable from itself or twice: the second visit finds no entry and returns.
void DestroyMenuTree(HMENU menu) {
  Menu* m = M(menu);
  if (!m) return;
  std::vector<HMENU> subs;
  for (auto& i : m->items)
    if (i.sub) subs.push_back(i.sub);
  S().menus.erase((uintptr_t)menu);
  for (HMENU s : subs) DestroyMenuTree(s);
}

namespace {


// The handle is only a key into the map; the Menu itself is owned by the map entry until
// DestroyMenuTree erases it.
HMENU NewMenu(bool popup) {
  Lock lk(S().lock);
  HMENU h = (HMENU)NewHandle();
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  S().menus[(uintptr_t)h] = std::move(m);
  return h;
}

// Finds an item by command (searching pop-ups too) or by position.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, Menu** owner = nullptr, int* index = nullptr) {
  // The lock must be held, and the returned pointer lasts only until the owner's item list
  // changes. The owner and index are written on success alone, so callers may leave them
  // uninitialised as long as they test the result first.
  Menu* m = M(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = (int)item;
    return &m->items[item];
  }
  // This level is searched in full before any sub-menu, so an id found both here and deeper
  // resolves to the one here. Separators and items that open a sub-menu are passed over, since
  // their id is not a command.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (!it.sub && it.id == item && !(it.type & MFT_SEPARATOR)) {
      if (owner) *owner = m;
      if (index) *index = (int)i;
      return &it;
    }
  }
  for (auto& it : m->items)
    if (it.sub)
      if (MenuItem* found = FindItem(it.sub, item, flags, owner, index)) return found;
  // An item whose id equals a pop-up handle's low bits is not addressed by command.
  return nullptr;
}

// The last two parameters change meaning with the flags: with MF_POPUP the number is a sub-menu
// handle instead of a command id, and with MF_BITMAP or MF_OWNERDRAW the text pointer is a bitmap
// handle or the program's own value and must not be read as a string.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem it;
  if (flags & MF_POPUP) it.sub = (HMENU)idOrPopup;
  else it.id = (UINT)idOrPopup;
  if (flags & MF_SEPARATOR) it.type |= MFT_SEPARATOR;
  else if (flags & MF_BITMAP) it.type |= MFT_BITMAP, it.bitmap = (HBITMAP)text;
  else if (flags & MF_OWNERDRAW) it.type |= MFT_OWNERDRAW, it.data = (ULONG_PTR)text;
  else if (text) it.text = text;
  it.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  // Disabled implies greyed here, so an item made with MF_DISABLED alone reports both bits from
  // GetMenuState.
  if (it.state & MF_DISABLED) it.state |= MF_GRAYED;
  return it;
}

// Only a menu attached by SetMenu has a window to refresh. For a detached menu, or a null pointer,
// this does nothing. The frame is marked pending instead of painted, as the caller still holds the
// lock.
void Redraw(Menu* m) {
  if (m && m->window) {
    Window* w = W(m->window);
    if (w) SetFramePending(w);
  }
}

}  // namespace
}  // namespace pkuser

using namespace pkuser;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  Lock lk(S().lock);
  if (!M(menu)) return FALSE;
  DestroyMenuTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  Lock lk(S().lock);
  return M(menu) != nullptr;
}

// The position is an index or a command id depending on MF_BYPOSITION. An item is inserted before
// the one named; when nothing matches, it goes to the end of the menu and the call still succeeds.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Lock lk(S().lock);
  Menu* m = M(menu);
  if (!m) return FALSE;
  MenuItem it = MakeItem(flags, idOrPopup, text);
  if (flags & MF_BYPOSITION) {
    // Both -1 and a position past the end mean append: with 3 items, positions 3, 7 and -1 all
    // give 3, which keeps the iterator within the list.
    size_t at = position == (UINT)-1 || position > m->items.size() ? m->items.size() : position;
    m->items.insert(m->items.begin() + (long)at, it);
  } else {
    Menu* owner;
    int index;
    // The id may belong to an item in a nested pop-up, so the insertion goes into the owner that
    // FindItem reports, which need not be the menu passed in.
    if (!FindItem(menu, position, MF_BYCOMMAND, &owner, &index)) {
      m->items.push_back(it);
    } else {
      owner->items.insert(owner->items.begin() + index, it);
    }
  }
  Redraw(m);
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return InsertMenuA(menu, (UINT)-1, flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Lock lk(S().lock);
  // The item is replaced as a whole: its check, grey and default states come from the new flags,
  // and nothing of the old item is kept.
  MenuItem* it = FindItem(menu, position, flags);
  if (!it) return FALSE;
  *it = MakeItem(flags, idOrPopup, text);
  Redraw(M(menu));
  return TRUE;
}

// Only the fields named in the mask are taken; the others keep a new item's defaults. Placement
// follows the same rules as InsertMenuA.
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!info) return FALSE;
  Lock lk(S().lock);
  Menu* m = M(menu);
  if (!m) return FALSE;
  MenuItem it;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it.sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if (info->fMask & MIIM_BITMAP) it.bitmap = info->hbmpItem;
  // Text can be asked for in two ways: by MIIM_STRING, or by the older MIIM_TYPE, where the type
  // decides what dwTypeData holds. For a separator or bitmap under MIIM_TYPE it is not a string,
  // so it is not read as one.
  if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(info->fType & (MFT_SEPARATOR | MFT_BITMAP))))
    it.text = info->dwTypeData ? info->dwTypeData : "";
  if ((info->fMask & MIIM_TYPE) && (info->fType & MFT_BITMAP)) it.bitmap = (HBITMAP)info->dwTypeData;
  if (byPosition) {
    size_t at = item > m->items.size() ? m->items.size() : item;
    m->items.insert(m->items.begin() + (long)at, it);
  } else {
    Menu* owner;
    int index;
    if (FindItem(menu, item, MF_BYCOMMAND, &owner, &index)) owner->items.insert(owner->items.begin() + index, it);
    else m->items.push_back(it);
  }
  Redraw(m);
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  if (!info) return FALSE;
  Lock lk(S().lock);
  MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it->bitmap;
  // Text is fetched in one of two ways. Without a buffer, cch receives the full length, so a
  // caller can allocate that plus one and ask again. With a buffer, cch is its size including the
  // terminator and comes back as the count copied: "Open" with cch 3 gives "Op" and cch 2.
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if ((info->fMask & MIIM_TYPE) && (it->type & MFT_BITMAP)) {
      info->dwTypeData = (LPSTR)it->bitmap;
    } else if (info->dwTypeData && info->cch) {
      size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
      memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = 0;
      info->cch = (UINT)n;
    } else {
      info->cch = (UINT)it->text.size();
    }
  }
  return TRUE;
}

// Fields outside the mask keep their values, unlike ModifyMenuA, which replaces the item. The text
// and bitmap rules are those of InsertMenuItemA.
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!info) return FALSE;
  Lock lk(S().lock);
  MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it->type = info->fType;
  if (info->fMask & MIIM_STATE) it->state = info->fState;
  if (info->fMask & MIIM_ID) it->id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it->sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
  if (info->fMask & MIIM_BITMAP) it->bitmap = info->hbmpItem;
  if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(info->fType & (MFT_SEPARATOR | MFT_BITMAP))))
    it->text = info->dwTypeData ? info->dwTypeData : "";
  if ((info->fMask & MIIM_TYPE) && (info->fType & MFT_BITMAP)) it->bitmap = (HBITMAP)info->dwTypeData;
  Redraw(M(menu));
  return TRUE;
}

// Takes the item out but leaves its sub-menu alive under its handle, so the caller can attach it
// elsewhere or has to destroy it. DeleteMenu destroys it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Lock lk(S().lock);
  Menu* owner;
  int index;
  if (!FindItem(menu, position, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + index);
  Redraw(M(menu));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Lock lk(S().lock);
  Menu* owner;
  int index;
  MenuItem* it = FindItem(menu, position, flags, &owner, &index);
  if (!it) return FALSE;
  // The sub-menu's handle is saved before the erase, because the item pointer no longer refers to
  // this item once the list has shifted.
  HMENU sub = it->sub;
  owner->items.erase(owner->items.begin() + index);
  if (sub) DestroyMenuTree(sub);
  Redraw(M(menu));
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Lock lk(S().lock);
  Menu* m = M(menu);
  return m ? (int)m->items.size() : -1;
}

// -1 stands both for a bad position and for an item that opens a sub-menu, which has no command
// id.
UINT GetMenuItemID(HMENU menu, int position) {
  Lock lk(S().lock);
  Menu* m = M(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
  return m->items[(size_t)position].sub ? (UINT)-1 : m->items[(size_t)position].id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Lock lk(S().lock);
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return (UINT)-1;
  UINT st = it->state | (it->type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK));
  if (it->sub) {
    Menu* sm = M(it->sub);
    // For a sub-menu item the second byte carries its item count, so the type bits above 0xFF have
    // to go first. An enabled item over a menu of 3 gives 0x10 for MF_POPUP plus 3 << 8, which is
    // 0x310.
    st = (st & 0xFF) | MF_POPUP | ((UINT)(sm ? sm->items.size() : 0) << 8);
  }
  return st;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max, UINT flags) {
  Lock lk(S().lock);
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0;
  // With no buffer the full length is returned. Otherwise max counts the terminator: "Open" with
  // max 4 is stored as "Ope" and 3 is returned.
  if (!text || max <= 0) return (int)it->text.size();
  int n = (int)std::min<size_t>(it->text.size(), (size_t)max - 1);
  memcpy(text, it->text.data(), (size_t)n);
  text[n] = 0;
  return n;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Lock lk(S().lock);
  Menu* m = M(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return nullptr;
  return m->items[(size_t)position].sub;
}

// Returns the previous MF_CHECKED bit, or -1 when there is no such item. The same argument carries
// the new state and the choice between position and command.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Lock lk(S().lock);
  MenuItem* it = FindItem(menu, item, check & MF_BYPOSITION);
  if (!it) return (DWORD)-1;
  DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  Lock lk(S().lock);
  Menu* m = M(menu);
  if (!m) return FALSE;
  bool found = false;
  // The range may have gaps: numbers with no item are skipped, and the call succeeds if at least
  // one item was found. Only the chosen item gets the radio type; the rest just lose their check.
  for (UINT i = first; i <= last; ++i) {
    MenuItem* it = FindItem(menu, i, flags);
    if (!it) continue;
    found = true;
    if (i == check) it->state |= MF_CHECKED, it->type |= MFT_RADIOCHECK;
    else it->state &= ~MF_CHECKED;
  }
  return found;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Lock lk(S().lock);
  MenuItem* it = FindItem(menu, item, enable & MF_BYPOSITION);
  if (!it) return -1;
  // The old grey and disabled bits are the result, so 0 means the item was enabled; a missing item
  // is told apart by -1.
  BOOL old = (BOOL)(it->state & (MF_GRAYED | MF_DISABLED));
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  Lock lk(S().lock);
  Menu* m = M(menu);
  if (!m) return FALSE;
  // The old default is cleared before the new item is looked up, so a failed lookup leaves this
  // menu without a default. Passing -1 asks for just that and succeeds.
  for (auto& i : m->items) i.state &= ~MF_DEFAULT;
  if (item == (UINT)-1) return TRUE;
  MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  it->state |= MF_DEFAULT;
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  // A window with the child style has no menu bar, so its menu field is not handed out as a menu.
  return w && !IsChildStyle(w) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w || IsChildStyle(w)) return FALSE;
    if (menu && !M(menu)) return FALSE;
    // The old menu's link is cut only if it still points to this window. A menu that has since
    // been attached to another window keeps refreshing that one.
    if (Menu* old = M(w->menu); old && old->window == hwnd) old->window = nullptr;
    w->menu = menu;
    if (Menu* m = M(menu)) m->window = hwnd;
  }
  // Called after the lock is released, because a frame change sends messages to the window, whose
  // procedure may call back into the menu functions. SWP_FRAMECHANGED makes the window recompute
  // its client area, which the bar takes space from.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return FALSE;
  SetFramePending(w);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return nullptr;
  // Reverting only throws the menu away and returns null; the next plain call builds a fresh one
  // with the standard items.
  if (revert) {
    if (w->sysMenu) DestroyMenuTree(w->sysMenu);
    w->sysMenu = nullptr;
    return nullptr;
  }
  if (!w->sysMenu) {
    // The menu is built without the lock, since CreatePopupMenu and AppendMenuA each take it
    // themselves.
    lk.unlock();
    HMENU m = CreatePopupMenu();
    // The items' texts in the interface's language.
    auto item = [&](UINT command, UINT text) {
      char label[128] = "";
      LoadStringA(pkResourceModule(pk_resources_pkWin32()), text, label, sizeof label);
      AppendMenuA(m, MF_STRING, command, label);
    };
    item(SC_RESTORE, 820);
    item(SC_MOVE, 821);
    item(SC_SIZE, 822);
    item(SC_MINIMIZE, 823);
    item(SC_MAXIMIZE, 824);
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    item(SC_CLOSE, 825);
    lk.lock();
    // The window may have been destroyed while the lock was free, so the earlier pointer cannot be
    // reused. If the window is gone, the new menu has no owner and is destroyed here.
    w = W(hwnd);
    if (!w) {
      DestroyMenuTree(m);
      return nullptr;
    }
    w->sysMenu = m;
  }
  return w->sysMenu;
}

namespace {
// Builds depth first: a sub-menu is filled before its handle is appended to the parent. PK_MF_HELP
// is masked off so that it does not reach MakeItem as an ordinary menu flag.
void AppendTemplateItems(HMENU m, const std::vector<PkMenuItemTemplate>& items) {
  for (const PkMenuItemTemplate& it : items) {
    if (it.flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      AppendTemplateItems(sub, it.children);
      AppendMenuA(m, it.flags & ~PK_MF_HELP, (UINT_PTR)sub, it.text.c_str());
    } else {
      AppendMenuA(m, it.flags & ~PK_MF_HELP, it.id, (it.flags & MF_SEPARATOR) ? nullptr : it.text.c_str());
    }
  }
}
}  // namespace

HMENU pkCreateMenuFromTemplate(const PkMenuTemplate& tpl, BOOL popup) {
  HMENU m = popup ? CreatePopupMenu() : CreateMenu();
  AppendTemplateItems(m, tpl.items);
  return m;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  PkMenuTemplate tpl;
  // Only numeric resource ids are supported; a name given as a real string fails like a missing
  // resource.
  if (!IS_INTRESOURCE(name) || !pkLoadMenuTemplate(instance, (DWORD)(uintptr_t)name, tpl)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return pkCreateMenuFromTemplate(tpl, FALSE);
}

// The same depth-first build from static tables, where each pop-up entry points to its own array
// and count.
HMENU pkCreateMenuFromDesc(const PkMenuItemDesc* items, int count, BOOL popup) {
  HMENU m = popup ? CreatePopupMenu() : CreateMenu();
  for (int i = 0; i < count; ++i) {
    const PkMenuItemDesc& d = items[i];
    if (d.flags & MF_POPUP) {
      HMENU sub = pkCreateMenuFromDesc(d.items, d.count, TRUE);
      AppendMenuA(m, d.flags, (UINT_PTR)sub, d.text);
    } else {
      AppendMenuA(m, d.flags, d.id, d.text);
    }
  }
  return m;
}

// --- Pop-up tracking ------------------------------------------------------------------------

namespace pkuser {

namespace {
// Item heights in pixels. Open, PaintMenuWindow, ItemAt, Choose and DescribeMenuWindow each add
// them up separately, so a change in how rows are laid out has to reach all five, or clicks will
// land on the wrong item.
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
// Set by EndMenu and tested by the tracking loop before it waits for each message; Run clears it
// when a pop-up opens.
bool g_endMenu = false;

// What each open menu window shows: its menu and the highlighted item. Menu
// windows live on the thread that tracks them, so no lock is needed.
struct MenuView {
  HMENU menu;
  int selected;
};
std::map<HWND, MenuView>& Views() {
  // Allocated once and not freed, so the map has no destructor run at program exit and a late
  // WM_NCDESTROY can still erase from it.
  static auto* views = new std::map<HWND, MenuView>;
  return *views;
}

// The items top to bottom: a separator as a line; text with its shortcut (after
// a tab) right-aligned, greyed when disabled, a tick when checked, an arrow for
// a sub-menu, the highlighted one in the selection colours.
void PaintMenuWindow(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  auto it = Views().find(h);
  if (it != Views().end()) {
    std::vector<MenuItem> items;
    {
      // The items are copied under the lock and drawn from the copy, so no GDI call runs while the
      // lock is held.
      Lock lk(S().lock);
      if (Menu* m = M(it->second.menu)) items = m->items;
    }
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    int y = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuItem& item = items[i];
      if (item.type & MFT_SEPARATOR) {
        RECT line{4, y + kSeparatorHeight / 2 - 1, client.right - 4, y + kSeparatorHeight / 2};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
        y += kSeparatorHeight;
        continue;
      }
      RECT row{0, y, client.right, y + kItemHeight};
      bool grey = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
      bool hot = (int)i == it->second.selected;
      if (hot) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      std::string text = item.text, keys;
      // Text is split at the first tab: "Open\tCtrl+O" draws "Open" on the left and "Ctrl+O" on
      // the right of the same rectangle. The shortcut is drawn with DT_NOPREFIX, so an ampersand
      // in it shows as itself.
      if (size_t tab = text.find('\t'); tab != std::string::npos) keys = text.substr(tab + 1), text.resize(tab);
      RECT tr{20, y, client.right - 16, y + kItemHeight};
      DrawTextA(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      if (!keys.empty()) DrawTextA(dc, keys.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
      if (item.state & MF_CHECKED) {
        RECT mark{4, y, 18, y + kItemHeight};
        DrawTextA(dc, "v", -1, &mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      }
      if (item.sub) {
        RECT arrow{client.right - 14, y, client.right - 2, y + kItemHeight};
        DrawTextA(dc, ">", -1, &arrow, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      }
      y += kItemHeight;
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}
}  // namespace

// Appends one tab-separated line per item: index, command id (0 for a sub-menu), flags, top,
// height and text. It returns false and adds nothing for a window that is not an open menu. The
// flags combine '-' for a separator, 'g' greyed, 'c' checked and 's' sub-menu, or are 'e' when
// none applies.
bool DescribeMenuWindow(HWND h, std::string* out) {
  auto it = Views().find(h);
  if (it == Views().end()) return false;
  std::vector<MenuItem> items;
  {
    Lock lk(S().lock);
    if (Menu* m = M(it->second.menu)) items = m->items;
  }
  int y = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    const bool separator = (item.type & MFT_SEPARATOR) != 0;
    const int height = separator ? kSeparatorHeight : kItemHeight;
    std::string flags;
    if (separator) flags += '-';
    if (item.state & (MF_GRAYED | MF_DISABLED)) flags += 'g';
    if (item.state & MF_CHECKED) flags += 'c';
    if (item.sub) flags += 's';
    if (flags.empty()) flags = "e";
    char head[96];
    // The top is given from the window's edge, so 1 is added for its border: the third of three
    // ordinary items has y 40 and is written as 41.
    snprintf(head, sizeof head, "M\t%zu\t%u\t%s\t%d\t%d\t", i, item.sub ? 0u : item.id, flags.c_str(), y + 1, height);
    std::string text = item.text;
    // A tab within the text would look like another column, so it becomes a space.
    for (char& c : text)
      if (c == '\t') c = ' ';
    *out += head + text + "\n";
    y += height;
  }
  return true;
}

LRESULT MenuWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // A click must not activate the menu window, or the owner would lose activation while its menu
  // is open.
  if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (m == WM_PAINT) {
    PaintMenuWindow(h);
    return 0;
  }
  // WM_NCDESTROY is the last message a window gets, so the entry cannot be needed again, and every
  // way of destroying the window passes through here.
  if (m == WM_NCDESTROY) Views().erase(h);
  return DefWindowProcA(h, m, w, l);
}

namespace {

// Sub-menu items are judged separately by the callers: Move and OnChar accept an item that has a
// sub-menu even when this says no.
bool Selectable(const MenuItem& it) { return !(it.type & MFT_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED)); }

// The mnemonic of an item's text (the character after a single '&'),
// lower-cased; 0 when none.
int ItemMnemonic(const std::string& text) {
  // A doubled ampersand is a literal one and is skipped as a pair: "Cut && &Paste" gives 'p'. The
  // bound i + 1 < size keeps the look-ahead inside the text and ignores a lone '&' at its end.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return tolower((unsigned char)text[i + 1]);
  }
  return 0;
}

// The work area of the monitor that holds the point.
RECT WorkAreaAt(int x, int y) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // The whole primary screen is the fallback when the monitor cannot be queried.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoA(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  return work;
}

// Item index at a point of the menu window (client coordinates), -1 when none.
int ItemAt(const std::vector<MenuItem>& items, POINT p, int width) {
  if (p.x < 0 || p.x >= width) return -1;
  int y = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    int h = (items[i].type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    if (p.y >= y && p.y < y + h) return (int)i;
    y += h;
  }
  return -1;
}
}  // namespace

// When a pop-up hangs from a menu bar: the bar's items (screen rectangles) and
// what ended the pop-up other than a choice.
struct BarContext {
  std::vector<std::pair<int, RECT>> items;  // position in the bar, rectangle
  int current = 0;                           // index into items
  int move = 0;                              // -1 / +1: the left or right arrow at the top level
  int jump = -1;                             // a press on another bar item (index into items)
  bool selectFirst = false;                  // opened from the keyboard: its first item is selected
};

namespace {

// The pop-up's loop and its state: the open menus from the top-level pop-up
// down (their windows and highlighted items), and the item chosen.
class MenuTracker {
public:
  MenuTracker(HMENU menu, UINT flags, HWND owner, BarContext* bar)
      : stack_{menu}, sel_{-1}, flags_(flags), owner_(owner), bar_(bar) {}

  LRESULT Run(int x, int y);

private:
  std::vector<MenuItem> Items(HMENU m) const;
  void Open(HMENU m, int px, int py, const RECT* from);
  void Move(int dir);
  void CloseTop();
  bool Choose();
  void ChooseOrOpen();
  void OnKeyDown(MSG& msg);
  void OnChar(const MSG& msg);
  void OnPointer(const MSG& msg);
  void ShowHighlights();

  std::vector<HMENU> stack_;
  std::vector<int> sel_;
  std::vector<HWND> wins_;
  UINT flags_;
  HWND owner_;
  BarContext* bar_;
  UINT chosen_ = 0;
  bool done_ = false;
};

std::vector<MenuItem> MenuTracker::Items(HMENU m) const {
  Lock lk(S().lock);
  Menu* mm = M(m);
  return mm ? mm->items : std::vector<MenuItem>{};
}

// A menu window at the point; a sub-menu (from: its parent's window
// rectangle) opens to the parent's right, or to its left where the right
// has no room. Every menu stays inside the work area of its monitor.
void MenuTracker::Open(HMENU m, int px, int py, const RECT* from) {
  // Items are read here, after the owner has handled WM_INITMENUPOPUP, so the size reflects
  // whatever it changed.
  auto its = Items(m);
  int h = 0;
  size_t longest = 0;
  for (auto& i : its) {
    h += (i.type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    longest = std::max(longest, i.text.size());
  }
  // The width is estimated from the character count, not measured: 20 characters give 20 * 7 + 40
  // = 180, and anything up to 8 gets the minimum of 100. The window is 2 pixels larger each way
  // for its border.
  int wdt = std::max<int>(100, (int)longest * 7 + 40);
  if (!from) {
    if (flags_ & TPM_CENTERALIGN) px -= wdt / 2;
    else if (flags_ & TPM_RIGHTALIGN) px -= wdt;
    if (flags_ & TPM_VCENTERALIGN) py -= h / 2;
    else if (flags_ & TPM_BOTTOMALIGN) py -= h;
  }
  const RECT work = WorkAreaAt(px, py);
  // With a parent whose left edge is 900 and a width of 180, the flipped menu starts at 718 and
  // its 182 pixels end exactly at 900. The right edge is checked before the left, so a menu wider
  // than the work area keeps its left side visible; the vertical checks favour the top in the same
  // way.
  if (px + wdt + 2 > work.right) px = from ? from->left - wdt - 2 : work.right - wdt - 2;
  if (px < work.left) px = work.left;
  if (py + h + 2 > work.bottom) py = std::max<int>(work.top, work.bottom - h - 2);
  if (py < work.top) py = work.top;
  HWND win = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, px, py, wdt + 2,
                             h + 2, owner_, nullptr, nullptr, nullptr);
  // The view is registered before the window is shown, since painting looks the menu up there and
  // would otherwise draw an empty window.
  Views()[win] = MenuView{m, -1};
  ShowWindow(win, SW_SHOWNA);
  wins_.push_back(win);
  Lock lk(S().lock);
  // Records the deepest open window for pkGetTrackedMenuWindow, which may ask from another thread,
  // hence the lock.
  S().trackedMenu = win;
}

// The highlight moves to the next item (dir +1) or the previous (-1) that can
// be chosen or opens a sub-menu.
void MenuTracker::Move(int dir) {
  auto its = Items(stack_.back());
  int n = (int)its.size();
  if (!n) return;
  int s = sel_.back();
  if (s < 0) s = dir > 0 ? -1 : n;  // nothing highlighted: Down starts at the top, Up at the bottom
  // At most n steps, so a menu with nothing to highlight cannot loop for ever. Adding n keeps the
  // remainder positive: with 4 items and no highlight, Down goes from -1 to 0 and Up from 4 to 3.
  for (int k = 0; k < n; ++k) {
    s = (s + dir + n) % n;
    if (Selectable(its[(size_t)s]) || its[(size_t)s].sub) break;
  }
  sel_.back() = s;
  // WM_MENUSELECT names a sub-menu item by its position and a command by its id; MF_POPUP in the
  // high word tells the owner which it is.
  UINT id = its[(size_t)s].sub ? (UINT)s : its[(size_t)s].id;
  SendMessageA(owner_, WM_MENUSELECT,
               MAKELONG((WORD)id, (WORD)(its[(size_t)s].state | (its[(size_t)s].sub ? MF_POPUP : 0))),
               (LPARAM)stack_.back());
}

// The three lists must shrink together. After the top-level menu is closed they are empty, so
// stack_.back() and sel_.back() may not be used any more.
void MenuTracker::CloseTop() {
  DestroyWindow(wins_.back());
  wins_.pop_back();
  stack_.pop_back();
  sel_.pop_back();
  Lock lk(S().lock);
  S().trackedMenu = wins_.empty() ? nullptr : wins_.back();
}

// The highlighted item: a sub-menu opens beside it (false), an item that can
// be chosen is (true).
bool MenuTracker::Choose() {
  // Works on a copy, so the reference to the item stays valid even if the owner edits the menu
  // while handling the message below.
  auto its = Items(stack_.back());
  int s = sel_.back();
  if (s < 0 || s >= (int)its.size()) return false;
  const MenuItem& it = its[(size_t)s];
  if (it.sub) {
    RECT r;
    GetWindowRect(wins_.back(), &r);
    int yy = r.top;
    // The sub-menu lines up with its item: below two ordinary items and a separator it opens 48
    // pixels under the parent's top.
    for (int i = 0; i < s; ++i) yy += (its[(size_t)i].type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    // Sent before Open, which is the owner's chance to fill the sub-menu or change its item states
    // in time for them to be measured and shown.
    SendMessageA(owner_, WM_INITMENUPOPUP, (WPARAM)it.sub, s);
    stack_.push_back(it.sub);
    sel_.push_back(-1);
    Open(it.sub, r.right, yy, &r);
    return false;
  }
  if (!Selectable(it)) return false;
  chosen_ = it.id;
  return true;
}

// From the keyboard: the highlighted item is chosen, or its sub-menu opens
// with its first item highlighted.
void MenuTracker::ChooseOrOpen() {
  const size_t depth = stack_.size();
  // Choose answers false both for a sub-menu it opened and for an item it refused. Only the
  // greater depth tells them apart; without the test, a refused item would move the highlight on.
  if (Choose()) done_ = true;
  else if (stack_.size() > depth) Move(1);
}

void MenuTracker::OnKeyDown(MSG& msg) {
  switch (msg.wParam) {
    case VK_DOWN: Move(1); break;
    case VK_UP: Move(-1); break;
    case VK_RIGHT: {
      auto its = Items(stack_.back());
      int s = sel_.back();
      if (s >= 0 && s < (int)its.size() && its[(size_t)s].sub) {
        // The sub-menu opens with its first item highlighted.
        Choose();
        Move(1);
      } else if (bar_) {
        // Without a bar, Right on an item with no sub-menu does nothing. With one, the loop ends
        // with no command and MenuBarLoop opens the neighbour.
        bar_->move = 1, done_ = true;  // on to the next menu of the bar
      }
      break;
    }
    case VK_LEFT:
      if (stack_.size() > 1) CloseTop();
      else if (bar_) bar_->move = -1, done_ = true;
      else done_ = true;
      break;
    case VK_ESCAPE:
      if (stack_.size() > 1) CloseTop();
      else done_ = true;
      break;
    case VK_RETURN: ChooseOrOpen(); break;
    default:
      // Letters and digits come back as characters: they pick items.
      TranslateMessage(&msg);
      break;
  }
}

// The item whose mnemonic is the character: the only one is chosen (a
// sub-menu opens with its first item highlighted); among several the
// highlight moves to the next.
void MenuTracker::OnChar(const MSG& msg) {
  const int ch = tolower((int)(unsigned char)msg.wParam);
  // Control characters and the space are not mnemonics. This also drops 0, which ItemMnemonic
  // returns for a text without one and which would otherwise match every such item.
  if (ch <= ' ') return;
  auto its = Items(stack_.back());
  std::vector<int> hits;
  for (size_t i = 0; i < its.size(); ++i)
    if ((Selectable(its[i]) || its[i].sub) && ItemMnemonic(its[i].text) == ch) hits.push_back((int)i);
  if (hits.empty()) return;
  if (hits.size() == 1) {
    sel_.back() = hits[0];
    ChooseOrOpen();
    return;
  }
  // The first hit is the default, which makes the search wrap round. With hits at 1, 4 and 6, a
  // highlight on 4 moves to 6, and one on 6 finds nothing later and returns to 1.
  int next = hits[0];
  for (int h : hits)
    if (h > sel_.back()) {
      next = h;
      break;
    }
  sel_.back() = next;
}

void MenuTracker::OnPointer(const MSG& msg) {
  // A right-button release chooses only when the menu was opened with TPM_RIGHTBUTTON, but a right
  // press elsewhere still cancels.
  bool up = msg.message == WM_LBUTTONUP || (msg.message == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON));
  bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
  // Find the menu window under the cursor, the deepest first.
  int level = -1, index = -1;
  for (int k = (int)wins_.size() - 1; k >= 0; --k) {
    RECT r;
    GetWindowRect(wins_[(size_t)k], &r);
    if (PtInRect(&r, msg.pt)) {
      // Converts from screen to client coordinates by taking off the one-pixel border. A point on
      // the border itself gives index -1.
      POINT p{msg.pt.x - r.left - 1, msg.pt.y - r.top - 1};
      index = ItemAt(Items(stack_[(size_t)k]), p, r.right - r.left - 2);
      level = k;
      break;
    }
  }
  if (level < 0) {
    // A press on the bar item whose menu is open sets no jump, so the menu simply closes. A
    // release outside the menus does not end the loop, so letting go of the button that opened the
    // pop-up leaves it on screen.
    if (down && bar_) {
      // A press on the bar: another item opens its menu, the open one closes.
      for (size_t k = 0; k < bar_->items.size(); ++k)
        if (PtInRect(&bar_->items[k].second, msg.pt) && (int)k != bar_->current) bar_->jump = (int)k;
    }
    if (down) done_ = true;  // a click elsewhere cancels
    return;
  }
  // The pointer over the item whose sub-menu is open keeps it open; over
  // another item the deeper menus close, and a sub-menu item opens its menu
  // as the pointer rests on it.
  auto its = Items(stack_[(size_t)level]);
  const bool isSub = index >= 0 && index < (int)its.size() && its[(size_t)index].sub;
  // All the conditions are needed: a deeper level exists, this item is the highlighted one, and
  // the next level shows exactly its sub-menu. Otherwise each small pointer movement over the item
  // would close and reopen the menu.
  const bool keepOpen = (int)stack_.size() > level + 1 && isSub && sel_[(size_t)level] == index &&
                        stack_[(size_t)level + 1] == its[(size_t)index].sub;
  if (keepOpen) return;
  while ((int)stack_.size() > level + 1) CloseTop();
  if (index >= 0) sel_.back() = index;
  if (isSub && (msg.message == WM_MOUSEMOVE || down)) {
    Choose();
  } else if (up && index >= 0 && Choose()) {
    done_ = true;
  }
}

// Each menu window shows its level's highlighted item.
void MenuTracker::ShowHighlights() {
  // sel_ holds the real highlight and the view a copy for painting. Comparing the two means that
  // only windows whose highlight moved are redrawn.
  for (size_t k = 0; k < wins_.size(); ++k) {
    auto v = Views().find(wins_[k]);
    if (v != Views().end() && v->second.selected != sel_[k]) {
      v->second.selected = sel_[k];
      InvalidateRect(wins_[k], nullptr, TRUE);
    }
  }
}

LRESULT MenuTracker::Run(int x, int y) {
  HMENU menu = stack_.front();
  SendMessageA(owner_, WM_ENTERMENULOOP, TRUE, 0);
  // The owner hears about the pop-up before it opens, so that items it adds or greys in response
  // are counted in the window's size.
  SendMessageA(owner_, WM_INITMENUPOPUP, (WPARAM)menu, 0);
  Open(menu, x, y, nullptr);
  // Clears a request left over from before this pop-up, which would otherwise end the loop at
  // once.
  g_endMenu = false;
  // With the capture, mouse messages arrive here even when the pointer is outside the menu, which
  // is how a click elsewhere can cancel it. The previous holder is remembered and gets it back at
  // the end if its window still exists.
  HWND oldCapture = SetCapture(wins_.back());
  if (bar_ && bar_->selectFirst) Move(1);
  while (!done_ && !g_endMenu) {
    MSG msg;
    // A result of 0 means WM_QUIT, which has now been taken off the queue. It is posted again so
    // that the program's own loop ends as well.
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: OnKeyDown(msg); break;
      case WM_CHAR:
      case WM_SYSCHAR: OnChar(msg); break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MOUSEMOVE: OnPointer(msg); break;
      default:
        // Everything else goes to its window as usual, so painting and timers carry on while the
        // menu is open, including the painting of the menu windows themselves.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The deepest menu holds the capture. Opening or closing a level, or a window procedure that
    // took the capture, changes that, so it is restored after each message.
    if (GetCapture() != (wins_.empty() ? nullptr : wins_.back()) && !wins_.empty()) SetCapture(wins_.back());
    ShowHighlights();
  }
  while (!wins_.empty()) CloseTop();
  ReleaseCapture();
  if (oldCapture && IsWindow(oldCapture)) SetCapture(oldCapture);
  // Flags of 0xFFFF with a null menu are the standard sign that the menu has closed, which lets
  // the owner clear any help text it showed.
  SendMessageA(owner_, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
  SendMessageA(owner_, WM_EXITMENULOOP, TRUE, 0);
  return chosen_;
}

}  // namespace

// The pop-up's loop: a menu window at the position, keyboard and mouse pick an
// item. Sub-menus open with the right arrow or Enter on a pop-up item. Answers
// the chosen command id, 0 when the menu was cancelled.
LRESULT MenuTrackLoopEx(HMENU menu, UINT flags, int x, int y, HWND owner, BarContext* bar) {
  return MenuTracker(menu, flags, owner, bar).Run(x, y);
}

LRESULT MenuTrackLoop(HMENU menu, UINT flags, int x, int y, HWND owner) {
  return MenuTrackLoopEx(menu, flags, x, y, owner, nullptr);
}

// ---- The menu bar ------------------------------------------------------------------------

namespace {
HWND g_barWindow = nullptr;
int g_barHot = -1;  // position of the highlighted bar item

// One bar at a time has a highlight. A negative position clears it. The window may have been
// destroyed by a message handler, so it is tested before being painted.
void SetBarHot(HWND hwnd, int position) {
  g_barWindow = position >= 0 ? hwnd : nullptr;
  g_barHot = position;
  if (IsWindow(hwnd)) PaintNonClient(hwnd);
}

// The mnemonic of a text ('&' before it), lower-cased; 0 when none.
int Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return tolower((unsigned char)text[i + 1]);
  }
  return 0;
}
}  // namespace

int MenuBarHotItem(HWND hwnd) { return hwnd && hwnd == g_barWindow ? g_barHot : -1; }

// Rectangles are relative to the window's top-left corner, not the screen; callers that compare
// with the mouse add the window's position. Each carries the item's position in the menu, because
// items without text are skipped and the index in this list can differ from it.
std::vector<std::pair<int, RECT>> MenuBarItemRects(HWND hwnd) {
  std::vector<std::pair<int, RECT>> out;
  DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE), exStyle = (DWORD)GetWindowLongA(hwnd, GWL_EXSTYLE);
  HMENU menu = (style & WS_CHILD) ? nullptr : GetMenu(hwnd);
  if (!menu || (style & WS_MINIMIZE)) return out;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT m;
  ComputeNonClient(style, exStyle, true, &m);
  // The left margin includes the client's sunken edges, but the bar lies outside them, so their
  // widths are taken off to leave the frame alone.
  int frame = m.left - ((exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0) -
              ((exStyle & WS_EX_STATICEDGE) ? 1 : 0);
  int top = frame + (((style & WS_CAPTION) == WS_CAPTION) ? CaptionHeightOf(exStyle) : 0);
  int right = (wr.right - wr.left) - frame;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = frame + 4;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count && x < right; ++i) {
    char text[128] = "";
    if (GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION) <= 0) continue;
    RECT tr{x, top, right, top + GetSystemMetrics(SM_CYMENU)};
    // DT_CALCRECT draws nothing and only fits the rectangle to the text, in the font the bar is
    // measured with. With a frame of 4 and a text 30 wide, the first item spans 8 to 50 and the
    // next starts at 50.
    DrawTextA(dc, text, -1, &tr, DT_SINGLELINE | DT_CALCRECT);
    int width = tr.right - tr.left;
    out.push_back({i, RECT{x, top, x + width + 12, top + GetSystemMetrics(SM_CYMENU)}});
    x += width + 12;
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return out;
}

// Menu-bar mode: the highlighted item moves with the arrows, and its menu
// opens with Down, Up, Enter, its mnemonic or a click; Left and Right in an
// open menu go on to the neighbouring one. Escape, Alt, F10 or a click
// elsewhere leave the bar.
void MenuBarLoop(HWND hwnd, int start, bool open, bool byKeyboard) {
  HMENU menu = GetMenu(hwnd);
  std::vector<std::pair<int, RECT>> items = MenuBarItemRects(hwnd);
  if (!menu || items.empty()) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  for (auto& it : items) OffsetRect(&it.second, wr.left, wr.top);
  int current = std::clamp(start, 0, (int)items.size() - 1);
  // Lets the window update its menu before item states are read or a pop-up is opened.
  SendMessageA(hwnd, WM_INITMENU, (WPARAM)menu, 0);
  UINT command = 0;
  bool running = true;
  // Any message sent or dispatched in the loop can destroy the window, so it is tested on each
  // round.
  while (running && IsWindow(hwnd)) {
    int position = items[(size_t)current].first;
    SetBarHot(hwnd, position);
    if (open) {
      HMENU sub = GetSubMenu(menu, position);
      if (!sub) {
        // An item of the bar itself is a command.
        UINT state = GetMenuState(menu, (UINT)position, MF_BYPOSITION);
        if (!(state & (MF_GRAYED | MF_DISABLED))) command = GetMenuItemID(menu, position);
        break;
      }
      BarContext bar{items, current};
      bar.selectFirst = byKeyboard;
      const RECT& r = items[(size_t)current].second;
      command = (UINT)MenuTrackLoopEx(sub, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, hwnd, &bar);
      if (command) break;
      int n = (int)items.size();
      // Left and Right wrap round: with 3 items, moving -1 from 0 gives (0 - 1 + 3) % 3 = 2. open
      // stays true, so the next round opens that item's menu at once. A jump by mouse clears
      // byKeyboard, so nothing is highlighted in advance.
      if (bar.move) current = (current + bar.move + n) % n, byKeyboard = true;
      else if (bar.jump >= 0) current = bar.jump, byKeyboard = false;
      else break;
      continue;
    }
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    int n = (int)items.size();
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        switch (msg.wParam) {
          case VK_LEFT: current = (current + n - 1) % n; break;
          case VK_RIGHT: current = (current + 1) % n; break;
          case VK_DOWN:
          case VK_UP:
          case VK_RETURN: open = byKeyboard = true; break;
          case VK_ESCAPE:
          case VK_F10:
          case VK_MENU: running = false; break;
          // Produces the character message that the mnemonic search below waits for.
          default: TranslateMessage(&msg);
        }
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        for (int k = 0; k < n; ++k) {
          char text[128] = "";
          GetMenuStringA(menu, (UINT)items[(size_t)k].first, text, sizeof text, MF_BYPOSITION);
          if (Mnemonic(text) == tolower((int)msg.wParam)) {
            current = k;
            open = byKeyboard = true;
          }
        }
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_NCRBUTTONDOWN: {
        // Assumes the click is outside the bar and takes that back if it hits an item. The
        // rectangles were moved to screen coordinates above, so they can be compared with msg.pt
        // directly.
        running = false;
        for (int k = 0; k < n; ++k)
          if (PtInRect(&items[(size_t)k].second, msg.pt)) current = k, open = running = true, byKeyboard = false;
        break;
      }
      default:
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
  }
  SetBarHot(hwnd, -1);
  // Posted after the loop has ended and the highlight is gone, so the command's handler runs from
  // the program's own loop and may open dialogs or other menus.
  if (command) PostMessageA(hwnd, WM_COMMAND, command, 0);
}

// The bar item under a screen point, or its mnemonic's item; -1 when none.
int MenuBarItemAt(HWND hwnd, POINT screen) {
  std::vector<std::pair<int, RECT>> items = MenuBarItemRects(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  for (size_t k = 0; k < items.size(); ++k) {
    OffsetRect(&items[k].second, wr.left, wr.top);
    if (PtInRect(&items[k].second, screen)) return (int)k;
  }
  return -1;
}

// Returns an index of the same kind as MenuBarItemAt, for the first item with that mnemonic,
// ignoring case.
int MenuBarItemForKey(HWND hwnd, int ch) {
  HMENU menu = GetMenu(hwnd);
  std::vector<std::pair<int, RECT>> items = MenuBarItemRects(hwnd);
  for (size_t k = 0; k < items.size(); ++k) {
    char text[128] = "";
    GetMenuStringA(menu, (UINT)items[k].first, text, sizeof text, MF_BYPOSITION);
    if (Mnemonic(text) == tolower(ch)) return (int)k;
  }
  return -1;
}

}  // namespace pkuser

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
  // Answers only for the window's own bar, with the item given by position, and gives screen
  // coordinates. Pop-up menus and bar items without text yield FALSE.
  if (!rect || !hwnd || GetMenu(hwnd) != menu) return FALSE;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  for (const auto& [position, r] : pkuser::MenuBarItemRects(hwnd))
    if ((UINT)position == item) {
      *rect = r;
      OffsetRect(rect, wr.left, wr.top);
      return TRUE;
    }
  return FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) {
    SetLastError(1401);  // invalid menu handle
    return FALSE;
  }
  UINT id = (UINT)MenuTrackLoop(menu, flags, x, y, owner);
  // With TPM_RETURNCMD the result is the command id and no message is posted. Otherwise WM_COMMAND
  // is posted, so the owner handles it after this call has returned, and the result only says
  // whether something was chosen.
  if (flags & TPM_RETURNCMD) return (BOOL)id;
  if (id && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, id, 0);
  return id != 0;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

BOOL EndMenu() {
  // Only raises a flag. The tracking loop notices it after finishing the message in hand, then
  // closes its windows itself.
  g_endMenu = true;
  return TRUE;
}

HWND pkGetTrackedMenuWindow() {
  Lock lk(S().lock);
  return S().trackedMenu;
}

// --- Accelerators --------------------------------------------------------------------------

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lk(S().lock);
  HACCEL h = (HACCEL)NewHandle();
  auto a = std::make_unique<Accel>();
  // The table keeps its own copy, so the caller's array may be freed straight away.
  a->entries.assign(entries, entries + count);
  S().accels[(uintptr_t)h] = std::move(a);
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  Lock lk(S().lock);
  return S().accels.erase((uintptr_t)table) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* out, int count) {
  Lock lk(S().lock);
  auto it = S().accels.find((uintptr_t)table);
  if (it == S().accels.end()) return 0;
  auto& e = it->second->entries;
  // Without an output array the number of entries is returned, which lets a caller size its buffer
  // before asking again.
  if (!out) return (int)e.size();
  int n = std::min<int>(count, (int)e.size());
  std::copy(e.begin(), e.begin() + n, out);
  return n;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  std::vector<PkAccelTemplate> tpl;
  // An empty template counts as missing, since a table needs at least one entry.
  if (!IS_INTRESOURCE(name) || !pkLoadAcceleratorTemplate(instance, (DWORD)(uintptr_t)name, tpl) || tpl.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<ACCEL> a;
  for (const PkAccelTemplate& t : tpl) a.push_back({t.fVirt, t.key, t.cmd});
  return CreateAcceleratorTableA(a.data(), (int)a.size());
}

// Returns 1 when the message matched an entry, even if no command was sent, and the caller should
// then not dispatch it. The first matching entry decides; later ones are not looked at.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !hwnd) return 0;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key && !chr) return 0;
  std::vector<ACCEL> entries;
  {
    Lock lk(S().lock);
    auto it = S().accels.find((uintptr_t)table);
    if (it == S().accels.end()) return 0;
    // Copied so that the lock is free before messages are sent below: the handlers may call menu
    // functions or destroy this very table.
    entries = it->second->entries;
  }
  BYTE mods = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) mods |= FSHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) mods |= FCONTROL;
  if (GetKeyState(VK_MENU) & 0x8000) mods |= FALT;
  for (const ACCEL& a : entries) {
    if (a.fVirt & FVIRTKEY) {
      // Virtual-key entries need exactly the modifiers they name: one for Ctrl+S does not fire on
      // Ctrl+Shift+S.
      if (!key || a.key != msg->wParam || (a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    } else {
      // Character entries compare the character itself, which already reflects Shift, so only a
      // required Alt is checked.
      if (!chr || a.key != (WORD)msg->wParam) continue;
      if ((a.fVirt & FALT) && !(mods & FALT)) continue;
    }
    // A disabled menu item of the command blocks it; the window hears about it otherwise.
    // The window brings its menu up to date first (WM_INITMENU), as it does before the
    // menu opens: its items' states follow the program's, which may have changed since.
    HMENU menu = GetMenu(hwnd);
    // WM_INITMENU is sent only if the command is in the menu and the window could receive it. The
    // menu is then fetched again, because the handler may have replaced it.
    if (menu && GetMenuState(menu, a.cmd, MF_BYCOMMAND) != (UINT)-1 && !IsIconic(hwnd) && IsWindowEnabled(hwnd)) {
      SendMessageA(hwnd, WM_INITMENU, (WPARAM)menu, 0);
      menu = GetMenu(hwnd);
    }
    if (menu) {
      UINT st = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
      if (st != (UINT)-1 && (st & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    // The key is used up although no command goes out, so a minimised or disabled window does not
    // receive it as ordinary input either.
    if (IsIconic(hwnd) || !IsWindowEnabled(hwnd)) return 1;
    // The 1 in the high word tells the window that the command came from an accelerator; menu
    // choices post 0 there.
    SendMessageA(hwnd, WM_COMMAND, MAKELONG(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
