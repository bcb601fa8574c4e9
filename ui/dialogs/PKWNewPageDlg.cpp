#include "PKWNewPageDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKPageMemoryCheck.h"
#include "PKPageTemplateItem.h"
#include "win32/user.h"

namespace PKTOOL {

PKWNewPageDlg::PKWNewPageDlg(const PKPageInfo& info, int structure, const KxFilePath* templateFile)
    : m_pageInfo(info), m_nStructure(structure), m_nMemoryBudget(pkPageMemoryBudget()) {
  if (templateFile) m_templateFile = *templateFile;
}

PKWNewPageDlg::~PKWNewPageDlg() = default;

const PkDialogTemplate* PKWNewPageDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWNewPageDlg::BindControls() { RegisterControl(&m_panes.tab, PKPageSettingPanes::kTabId); }

int PKWNewPageDlg::OnInitDialog() {
  // The dialog has its own single/spread choice; size and resolution stay editable.
  const PKPageTemplateState state = m_pTemplateState ? *m_pTemplateState : PKPageTemplateState();
  m_panes.Create(m_hWnd, m_pageInfo, PKWPageInputCtrl::kSizeEditable, state, m_roots);
  ::CheckRadioButton(m_hWnd, kSingleId, kSpreadId, m_nStructure == 1 ? kSingleId : kSpreadId);
  CenterWindow(nullptr);
  return 1;
}

int PKWNewPageDlg::OnOK() {
  // 1.
  PKPageInfo candidate;
  KxFilePath templateFile;
  if (m_panes.IsTemplateTab()) {
    PKPageTemplateItem* item = m_panes.ChosenTemplate();
    if (!item) return 0;
    candidate = *item->GetPageInfo();
    templateFile = item->m_pageFile;
  } else {
    if (!m_panes.input.Validate()) return 0;
    candidate = m_panes.input.m_pageInfo;
  }
  m_templateFile = templateFile;
  // 2.
  m_nStructure = ::IsDlgButtonChecked(m_hWnd, kSingleId) == BST_CHECKED ? 1 : 0;
  // 3. The page as it will be made: a spread is twice as wide.
  PKPageInfo made(candidate);
  made.SetSpread(m_nStructure, 1);
  if (!pkPageMemoryCheck(m_hWnd, made, m_nMemoryBudget, kAlertMemory)) return 0;
  // 4.
  m_pageInfo = candidate;
  if (m_pTemplateState) m_panes.StoreState(*m_pTemplateState);
  return 1;
}

int PKWNewPageDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (mapId) return 0;
  if (m_panes.OnDialogMessage(hwnd, message, wParam, lParam, result)) return 1;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
