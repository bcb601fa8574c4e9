/*
 * Deletes the inner pages with the container, answers questions about them by looping over the
 * page and kind lists, and adds a page together with its labelled tab.
 */
#include "PKWPropertyContainerDlg.h"

#include "KxString.h"
#include "PKPalettesTemplates.h"

namespace PKTOOL {

PKWPropertyContainerDlg::~PKWPropertyContainerDlg() {
  for (int i = 0; i < m_pages.GetCount(); ++i) {
    delete m_pages[i];
    m_pages[i] = nullptr;
  }
}

int PKWPropertyContainerDlg::IsModified() {
  for (int i = m_pages.GetCount(); i-- > 0;)
    if (m_pages[i] && m_pages[i]->IsModified() == 1) return 1;
  return 0;
}

PKWPropertyChildDlg* PKWPropertyContainerDlg::FindByKind(int kind, int currentTabOnly) {
  if (kind == m_nKind) return this;
  return FindChild(kind, currentTabOnly);
}

void PKWPropertyContainerDlg::SelectTab(int index) { m_tabs.SelectPage(index); }

int PKWPropertyContainerDlg::FindTabByKind(uint32_t kind) {
  for (int i = 0; i < m_tabKinds.GetCount(); ++i)
    if (m_tabKinds[i] == kind) return i;
  return 0;
}

// The kind list m_tabKinds is not touched here, so FindTabByKind finds the new tab only once its
// kind has been added there too. A null page gives a tab without a window.
void PKWPropertyContainerDlg::AppendPage(PKWPropertyChildDlg* page, UINT labelId) {
  m_pages.Add(page);
  KxString label;
  LoadPalettesString(label, labelId);
  m_tabs.AddPage(page ? page->GetHandle() : nullptr, label, -1);
}

}  // namespace PKTOOL
