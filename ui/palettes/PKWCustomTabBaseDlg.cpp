/*
 * Provides the common base of the customise pages: two list boxes, helpers for their rows, and the
 * routing of category changes to the derived page. Opening the page calls FillCategories, and a
 * later selection change calls OnCategoryChosen with the new row. Key presses in either list go to
 * the owning dialog through m_owner, which must outlive the page.
 */
#include "PKWCustomTabBaseDlg.h"

#include "PKPalettesTemplates.h"
#include "PKWCustomizeDlg.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

PKWCustomTabBaseDlg::PKWCustomTabBaseDlg(UINT templateId, PKWCustomizeDlg& owner)
    : m_owner(owner), m_templateId(templateId) {}

PKWCustomTabBaseDlg::~PKWCustomTabBaseDlg() { Destroy(); }

const PkDialogTemplate* PKWCustomTabBaseDlg::GetTemplate() { return LoadPalettesTemplate(m_templateId); }

// The handlers capture this, which is sound because the lists are members and go when the page
// does.
void PKWCustomTabBaseDlg::BindControls() {
  RegisterControl(&m_categories, kCategories);
  RegisterControl(&m_items, kItems);
  // A and S add from either list; the list still moves its selection.
  auto keys = [this](WPARAM key) {
    m_owner.OnListKey(key, false);
    return false;
  };
  m_categories.handler = keys;
  m_items.handler = keys;
}

int PKWCustomTabBaseDlg::OnInitDialog() {
  FillCategories();
  return 1;
}

int PKWCustomTabBaseDlg::SelectedRow(int list) const {
  return static_cast<int>(::SendDlgItemMessageA(m_hWnd, list, LB_GETCURSEL, 0, 0));
}

LPARAM PKWCustomTabBaseDlg::RowData(int list, int row) const {
  // No selection (-1) yields 0, so a page that stores pointers as row data reads null.
  return row < 0 ? 0 : ::SendDlgItemMessageA(m_hWnd, list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
}

int PKWCustomTabBaseDlg::AddRow(int list, const char* text, LPARAM data) {
  // The data is set on the index LB_ADDSTRING returns, which is right even where a list sorts its
  // rows.
  const LRESULT row = ::SendDlgItemMessageA(m_hWnd, list, LB_ADDSTRING, 0, (LPARAM)text);
  ::SendDlgItemMessageA(m_hWnd, list, LB_SETITEMDATA, static_cast<WPARAM>(row), data);
  return static_cast<int>(row);
}

int PKWCustomTabBaseDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                              DWORD mapId) {
  if (mapId != 0 || message != WM_COMMAND) return 0;
  if (LOWORD(wParam) != kCategories || HIWORD(wParam) != LBN_SELCHANGE) return 0;
  OnCategoryChosen(SelectedRow(kCategories));
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
