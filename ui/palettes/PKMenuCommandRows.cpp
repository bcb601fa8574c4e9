/*
 * Turns a menu resource into a flat list of command rows. CollectMenuCommandRows loads the menu,
 * lets AddRows walk its first popup recursively and destroys the menu before returning, while
 * GetMenuCategoryTitle loads the menu just for that popup's title. Both get their texts through
 * CleanText, so titles and rows are stripped alike. CustomizeCategoryMenus supplies menu ids for
 * both.
 */
#include "PKMenuCommandRows.h"

#include "PKCommandTable.h"
#include "PKMapResource.h"
#include "win32/resources.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

constexpr int32_t kRecentFilesPlaceholder = kCmdRecentFilesPlaceholder;

KxString CleanText(HMENU menu, UINT position) {
  // Empty at the start, so a failed lookup yields an empty text; longer texts are cut to 255
  // characters.
  char text[256] = "";
  ::GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  KxString out(text);
  StripMenuText(out);
  return out;
}

void AddRows(HMENU popup, const KxString& prefix, const PKMapResource& map, const KxString& separatorText,
             std::vector<PKMenuCommandRow>& out) {
  // Local to each call: commands listed from a sub-menu do not make the parent level accept a
  // separator, and skipped items leave the flag as it was.
  bool lastWasCommand = false;
  const int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
    // Tested before the separator flag, because a sub-menu's state carries its item count in the
    // high byte: 8 items give 0x0800, the value of MF_SEPARATOR.
    if (HMENU sub = ::GetSubMenu(popup, i)) {
      KxString inner(prefix);
      inner += CleanText(popup, static_cast<UINT>(i));
      inner += "/";
      AddRows(sub, inner, map, separatorText, out);
      continue;
    }
    if (state & MF_SEPARATOR) {
      // No separator row first or twice in a row at one level.
      if (lastWasCommand) out.push_back({separatorText, 0});
      lastWasCommand = false;
      continue;
    }
    const int32_t id = static_cast<int32_t>(::GetMenuItemID(popup, i));
    int32_t category = 0;
    if (id <= 0 || id == kRecentFilesPlaceholder || !map.GetCommandCategory(id, category)) continue;
    KxString text(prefix);
    text += CleanText(popup, static_cast<UINT>(i));
    out.push_back({text, id});
    lastWasCommand = true;
  }
}

}  // namespace

const std::vector<int>& CustomizeCategoryMenus() {
  // The categories of the menu bar's menus and their popups, in the table's order.
  static const std::vector<int> menus = [] {
    std::vector<int> out;
    for (const pkcmd::CategoryRow& category : pkcmd::kCategories)
      if (category.group != pkcmd::kGroupNone) out.push_back(category.menuId);
    return out;
  }();
  return menus;
}

bool GetMenuCategoryTitle(KxString& out, int menuId, HMODULE module) {
  HMENU bar = ::LoadMenuA(module, MAKEINTRESOURCEA(menuId));
  if (!bar) return false;
  out = CleanText(bar, 0);
  ::DestroyMenu(bar);
  return true;
}

std::vector<PKMenuCommandRow> CollectMenuCommandRows(int menuId, HMODULE module, const PKMapResource& map,
                                                     const KxString& separatorText) {
  std::vector<PKMenuCommandRow> rows;
  HMENU bar = ::LoadMenuA(module, MAKEINTRESOURCEA(menuId));
  // The popup belongs to bar, so the rows are collected before bar is destroyed.
  if (HMENU popup = bar ? ::GetSubMenu(bar, 0) : nullptr) AddRows(popup, KxString(), map, separatorText, rows);
  if (bar) ::DestroyMenu(bar);
  return rows;
}

}  // namespace PKTOOL
