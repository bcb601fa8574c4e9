// A property page that holds pages of its own behind a tab control (the
// layer page, the 2DRX and template pages): the pages in tab order with the
// kind of each tab, the tab control whose owner is the page, and the
// operations the panel calls on it. The page owns its inner pages.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKPropertyChildArray.h"
#include "PKWPropertyChildDlg.h"
#include "PKWPropertyTabCtrl.h"

namespace PKTOOL {

class PKLayer;

class PKWPropertyContainerDlg : public PKWPropertyChildDlg, public PKPropertyChildArray {
public:
  PKWPropertyContainerDlg() : PKPropertyChildArray(&m_tabs) {}
  // Every inner page still listed is deleted.
  ~PKWPropertyContainerDlg() override;

  int GetCurrentTab() override { return m_tabs.GetHandle() ? m_tabs.GetCurSel() : -1; }
  int GetPreviousTab() override { return m_tabs.GetPreviousSelection(); }
  // 1 when any inner page, from the last, holds changes.
  int IsModified() override;
  // This page for its own kind, else the first inner page of the kind.
  PKWPropertyChildDlg* FindByKind(int kind, int currentTabOnly) override;

  // Shows only that inner page and selects its tab.
  virtual void SelectTab(int index);
  // The first tab of the kind; 0 when none.
  virtual int FindTabByKind(uint32_t kind);
  // The layer page builds its tabs for the layer; 1 when every tab was rebuilt.
  virtual int SetLayer(PKLayer* /*layer*/, int /*force*/, int /*show*/) { return 0; }

  PKWPropertyTabCtrl& GetTabs() { return m_tabs; }
  const KxTArray<uint32_t>& GetTabKinds() const { return m_tabKinds; }

protected:
  // Appends a created page with a tab of the label at the end.
  void AppendPage(PKWPropertyChildDlg* page, UINT labelId);

  PKWPropertyTabCtrl m_tabs;
  KxTArray<uint32_t> m_tabKinds;
};

}  // namespace PKTOOL
