// The command-name map: a stable English name and a category (a menu
// resource) for every menu command, so that files store commands by name and
// survive renumbering, and the customisation dialogs can group commands and
// show where they sit in the menus. Built from constant data by the
// constructor and only read afterwards; each user builds its own.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxTArray.h"
#include "win32/base.h"

class KxMenu;

namespace PKTOOL {

class PKMapResource {
public:
  struct MapCategoryItem {
    int32_t menuId;
    KxString name;
  };
  struct MapMenuItem {
    int32_t category;  // the category's menu id
    int32_t kind;      // 1 a command, 0 a submenu
    int32_t id;        // the command id, or the submenu's position in the category menu
    KxString name;
  };

  PKMapResource();
  virtual ~PKMapResource();
  PKMapResource(const PKMapResource&) = delete;
  PKMapResource& operator=(const PKMapResource&) = delete;

  void AddCategory(int32_t menuId, const char* name);
  void AddMenuItem(int32_t category, int32_t kind, int32_t id, const char* name);

  // The lookups compare the id field of every row, submenu rows included;
  // callers pass command ids. Outputs stay untouched when nothing matches.
  bool GetCommandName(int32_t id, KxString& name) const;
  bool FindCommandByName(const char* name, int32_t& category, int32_t& id) const;
  bool GetCommandCategory(int32_t id, int32_t& category) const;
  // The cleaned texts of the menu levels down to the command, joined by "/",
  // from the category menus loaded from module (the executable's when null).
  bool GetMenuPath(KxString& path, int32_t commandId, HMODULE module = nullptr) const;

  int GetCategoryCount() const { return m_categories.GetCount(); }
  const MapCategoryItem& GetCategory(int index) const { return *m_categories[index]; }
  int GetItemCount() const { return m_items.GetCount(); }
  const MapMenuItem& GetItem(int index) const { return *m_items[index]; }

private:
  KxTArray<MapCategoryItem*> m_categories;  // owned
  KxTArray<MapMenuItem*> m_items;           // owned
};

// Cleans a menu text for display: removes the first "(&X)" (else the first
// "(X)", else the first "&"), then cuts the text at its first tab. Answers
// whether the text changed.
bool StripMenuText(KxString& text);

}  // namespace PKTOOL
