/*
 * Fills two linked lists on a customize tab: menu categories, and the commands of the chosen
 * category. FillCategories builds the first list along with m_menus, which maps its rows to menu
 * ids, and OnCategoryChosen uses that map to fill the second.
 */
#include "PKWCustomMenuTabDlg.h"

#include "PKMenuCommandRows.h"
#include "PKToolAppHost.h"
#include "PKWCustomizeDlg.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {
constexpr int kSeparatorDashes = 19;
}

PKWCustomMenuTabDlg::PKWCustomMenuTabDlg(PKWCustomizeDlg& owner) : PKWCustomTabBaseDlg(kTemplate, owner) {}

PKWCustomMenuTabDlg::~PKWCustomMenuTabDlg() = default;

void PKWCustomMenuTabDlg::FillCategories() {
  ::SendDlgItemMessageA(m_hWnd, kCategories, LB_RESETCONTENT, 0, 0);
  m_menus.clear();
  for (int id : CustomizeCategoryMenus()) {
    KxString title;
    // A menu without a title is left out of both the list and m_menus, so row n keeps matching
    // m_menus[n].
    if (!GetMenuCategoryTitle(title, id, pkGetToolAppHost()->GetMenuModule())) continue;
    AddRow(kCategories, title.GetStr(), id);
    m_menus.push_back(id);
  }
  ::SendDlgItemMessageA(m_hWnd, kCategories, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no selection notification, so the item list is filled by a direct call.
  OnCategoryChosen(0);
}

// Returns 0 when no valid row is selected.
int PKWCustomMenuTabDlg::SelectedMenu() const {
  const int row = SelectedRow(kCategories);
  return row >= 0 && row < static_cast<int>(m_menus.size()) ? m_menus[static_cast<size_t>(row)] : 0;
}

void PKWCustomMenuTabDlg::OnCategoryChosen(int row) {
  ::SendDlgItemMessageA(m_hWnd, kItems, LB_RESETCONTENT, 0, 0);
  // The items are already cleared, so an invalid row, or row 0 with no categories, leaves the list
  // empty.
  if (row >= 0 && row < static_cast<int>(m_menus.size())) {
    const KxString separator = PKWCustomizeDlg::SeparatorRowText(kSeparatorDashes);
    HMODULE menus = pkGetToolAppHost()->GetMenuModule();
    for (const PKMenuCommandRow& command :
         CollectMenuCommandRows(m_menus[static_cast<size_t>(row)], menus, m_map, separator))
      AddRow(kItems, command.text.GetStr(), command.commandId);
  }
  ::SendDlgItemMessageA(m_hWnd, kItems, LB_SETCURSEL, 0, 0);
}

}  // namespace PKTOOL
