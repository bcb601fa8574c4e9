/*
 * Builds two owned lists from the command table, one of menu categories and one of named commands,
 * and answers lookups between a command's id, name and category by linear search. GetMenuPath uses
 * only the categories: it loads each one's menu from the module's resources and searches it depth
 * first for the command. StripMenuText reduces the texts on that path to plain titles, without
 * mnemonics or shortcut texts.
 */
#include "PKMapResource.h"

#include <strings.h>

#include "PKCommandTable.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Removes count bytes at index (fewer at the end of the text).
void RemoveBytes(KxString& text, int index, int count) {
  int length = text.GetLength();
  if (index + count > length) count = length - index;
  // The tail is copied out first, because SetLength then cuts the text it is read from.
  KxString rest(text.GetStr() + index + count);
  text.SetLength(index);
  text += rest;
}

// Depth-first search of a popup for the command; path holds the levels so far.
bool FindMenuItemPath(HMENU menu, int32_t commandId, const KxString& path, KxString& out) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info)) continue;
    if (info.fType & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) continue;
    char buffer[256] = "";
    GetMenuStringA(menu, (UINT)i, buffer, sizeof buffer, MF_BYPOSITION);
    KxString text(buffer);
    StripMenuText(text);
    KxString here(path);
    here += "/";
    here += text;
    // An entry that opens a submenu is only descended into; its own id is not compared.
    if (info.hSubMenu) {
      if (FindMenuItemPath(info.hSubMenu, commandId, here, out)) return true;
    } else if ((int32_t)info.wID == commandId) {
      out = here;
      return true;
    }
  }
  return false;
}

}  // namespace

// The categories and the rows filed under one, in the order of the command
// table; the names are the persistent keys of every saved reference to a
// command.
PKMapResource::PKMapResource() {
  // Rows of kCategoryNone stay out of the list that the lookups search. The kind stored is 0 for a
  // submenu row and 1 for a command.
  for (const pkcmd::CategoryRow& row : pkcmd::kCategories) AddCategory(row.menuId, row.name);
  for (const pkcmd::Row& row : pkcmd::kRows)
    if (row.category != pkcmd::kCategoryNone) AddMenuItem(row.category, row.submenu ? 0 : 1, row.id, row.name);
}

PKMapResource::~PKMapResource() {
  for (MapMenuItem* item : m_items) delete item;
  for (MapCategoryItem* category : m_categories) delete category;
}

void PKMapResource::AddCategory(int32_t menuId, const char* name) {
  m_categories.Add(new MapCategoryItem{menuId, KxString(name)});
}

void PKMapResource::AddMenuItem(int32_t category, int32_t kind, int32_t id, const char* name) {
  m_items.Add(new MapMenuItem{category, kind, id, KxString(name)});
}

bool PKMapResource::GetCommandName(int32_t id, KxString& name) const {
  // The first item with the id wins, and name stays unchanged when there is none.
  for (const MapMenuItem* item : m_items)
    if (item->id == id) {
      name = item->name;
      return true;
    }
  return false;
}

bool PKMapResource::FindCommandByName(const char* name, int32_t& category, int32_t& id) const {
  if (!name) return false;
  for (const MapMenuItem* item : m_items)
    if (strcasecmp(item->name.GetStr(), name) == 0) {
      category = item->category;
      id = item->id;
      return true;
    }
  return false;
}

bool PKMapResource::GetCommandCategory(int32_t id, int32_t& category) const {
  for (const MapMenuItem* item : m_items)
    if (item->id == id) {
      category = item->category;
      return true;
    }
  return false;
}

bool PKMapResource::GetMenuPath(KxString& path, int32_t commandId, HMODULE module) const {
  if (!module) module = GetModuleHandleA(nullptr);
  for (const MapCategoryItem* category : m_categories) {
    HMENU bar = LoadMenuA((HINSTANCE)module, MAKEINTRESOURCEA(category->menuId));
    if (!bar) continue;
    bool found = false;
    HMENU popup = GetSubMenu(bar, 0);
    if (popup) {
      char buffer[256] = "";
      GetMenuStringA(bar, 0, buffer, sizeof buffer, MF_BYPOSITION);
      KxString title(buffer);
      StripMenuText(title);
      found = FindMenuItemPath(popup, commandId, title, path);
    }
    // This also destroys the popups below the bar, so the search has to be finished by now; the
    // path found is text of its own.
    DestroyMenu(bar);
    if (found) return true;
  }
  return false;
}

bool StripMenuText(KxString& text) {
  bool changed = false;
  // One of three forms is removed, and only its first occurrence: "Open(&O)" loses 4 bytes from
  // index 4 and becomes "Open", while "&Open" loses just the "&".
  int at = text.Find("(&");
  if (at >= 0) {
    RemoveBytes(text, at, 4);
    changed = true;
  } else if ((at = text.Find("(")) >= 0) {
    RemoveBytes(text, at, 3);
    changed = true;
  } else if ((at = text.Find("&")) >= 0) {
    RemoveBytes(text, at, 1);
    changed = true;
  }
  // Searched only now, because the removal above moves the tab: in "Undo(&U)\tCtrl+Z" it goes from
  // index 8 to 4, and cutting there leaves "Undo".
  int tab = text.Find("\t");
  if (tab >= 0) {
    text.SetLength(tab);
    changed = true;
  }
  return changed;
}

}  // namespace PKTOOL
