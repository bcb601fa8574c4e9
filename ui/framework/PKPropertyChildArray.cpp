/*
 * Finds property pages by kind, asking each page to search itself and its children.
 */
#include "PKPropertyChildArray.h"

#include "KxWTabCtrl.h"
#include "PKWPropertyChildDlg.h"

int PKPropertyChildArray::GetSelectedIndex() const {
  return m_pTabs && m_pTabs->GetHandle() ? m_pTabs->GetCurSel() : -1;
}

// With no tab window the index is -1, GetPageAt answers null and a current-only search finds
// nothing.
PKWPropertyChildDlg* PKPropertyChildArray::FindChild(int kind, int currentOnly) {
  if (currentOnly == 1) {
    PKWPropertyChildDlg* page = GetPageAt(GetSelectedIndex());
    return page ? page->FindByKind(kind, 1) : nullptr;
  }
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (PKWPropertyChildDlg* page = m_pages[i])
      if (PKWPropertyChildDlg* found = page->FindByKind(kind, 0)) return found;
  return nullptr;
}
