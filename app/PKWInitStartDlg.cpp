/*
 * Shows kChoiceCount choices as rows with check boxes, where row i stands for m_choices[i]
 * throughout. OnInitDialog sets the checks from the array, the two buttons change only the checks,
 * and OnOK writes them back, so the array keeps its old values until then.
 */
#include "PKWInitStartDlg.h"

#include "KxString.h"
#include "PKAppTemplates.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {
constexpr unsigned kStringFirstChoice = 950;
}

PKWInitStartDlg::PKWInitStartDlg(int32_t* choices) : m_choices(choices) {}

// Destroys the window while m_list and this class's overrides still exist; both are gone once the
// base destructor runs.
PKWInitStartDlg::~PKWInitStartDlg() { Destroy(); }

const PkDialogTemplate* PKWInitStartDlg::GetTemplate() { return LoadAppTemplate(kTemplateId); }

void PKWInitStartDlg::BindControls() { RegisterControl(&m_list, kListId); }

int PKWInitStartDlg::OnInitDialog() {
  HWND list = m_list.GetHandle();
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES;
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  RECT client{};
  ::GetClientRect(list, &client);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - client.left;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < kChoiceCount; ++i) {
    // The ids run in step with the rows: 950 for row 0 up to 959 for row 9.
    const KxString text = LoadAppString(kStringFirstChoice + static_cast<unsigned>(i));
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    // The list view copies the text on insertion, so the string may end with this pass of the
    // loop.
    item.pszText = const_cast<char*>(text.GetStr());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    // A null array leaves every row unchecked, and so does a value other than 1.
    SetListItemCheck(list, i, m_choices && m_choices[i] == 1);
  }
  LVITEMA first{};
  first.state = first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&first);
  return 1;
}

void PKWInitStartDlg::CheckAll(int checked) {
  for (int i = 0; i < kChoiceCount; ++i) SetListItemCheck(m_list.GetHandle(), i, checked);
}

int PKWInitStartDlg::OnOK() {
  if (m_choices)
    for (int i = 0; i < kChoiceCount; ++i) m_choices[i] = GetListItemCheck(m_list.GetHandle(), i);
  return 1;
}

int PKWInitStartDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result, DWORD mapId) {
  if (mapId != 0 || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  const int id = LOWORD(wParam);
  if (id != kCheckAllId && id != kClearAllId) return 0;
  CheckAll(id == kCheckAllId ? 1 : 0);
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
