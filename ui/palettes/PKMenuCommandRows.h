// The rows the customisation pages list for a main menu: its commands (a
// sub-menu's commands behind the sub-menu's name and a "/"), and separator
// rows where the menu has a separator after a command. Only commands the
// command-name map knows are listed, never the recent-files placeholder.
#pragma once

#include <cstdint>
#include <vector>

#include "KxString.h"
#include "win32/base.h"

namespace PKTOOL {

class PKMapResource;

struct PKMenuCommandRow {
  KxString text;
  int32_t commandId = 0;  // 0 for a separator row
};

// The main menus, in the pages' category order: file, story, edit, view,
// select, layer, ruler, filter, tone, material, action, window, help.
const std::vector<int>& CustomizeCategoryMenus();
// The menu's title without its mnemonic; false when module has no such menu.
bool GetMenuCategoryTitle(KxString& out, int menuId, HMODULE module);
// The rows of the menu's popup, separator rows holding separatorText.
std::vector<PKMenuCommandRow> CollectMenuCommandRows(int menuId, HMODULE module, const PKMapResource& map,
                                                     const KxString& separatorText);

}  // namespace PKTOOL
