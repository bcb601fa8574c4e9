// The pages of a property panel or container page, in tab order (entries may
// be null), and the tab control whose selection is the current page. The
// owner of the list owns its pages; the list owns neither them nor the tab
// control.
#pragma once

#include "KxTArray.h"

class KxWTabCtrl;
class PKWPropertyChildDlg;

class PKPropertyChildArray {
 public:
  explicit PKPropertyChildArray(KxWTabCtrl* tabs) : m_pTabs(tabs) {}
  virtual ~PKPropertyChildArray() = default;

  // Each: only the current page (and inside a container page only its current
  // page) with currentOnly 1, else every page.
  virtual PKWPropertyChildDlg* FindTransformDlg(int currentOnly) { return FindChild(1, currentOnly); }
  virtual PKWPropertyChildDlg* FindTransformLayerDlg(int currentOnly) { return FindChild(3, currentOnly); }
  virtual PKWPropertyChildDlg* FindToneDesigner(int currentOnly) { return FindChild(4, currentOnly); }
  virtual PKWPropertyChildDlg* FindTextDlg(int currentOnly) { return FindChild(5, currentOnly); }
  virtual PKWPropertyChildDlg* FindVanishingPointDlg(int currentOnly) { return FindChild(6, currentOnly); }
  virtual PKWPropertyChildDlg* FindLayerDlg(int currentOnly) { return FindChild(7, currentOnly); }
  virtual PKWPropertyChildDlg* FindImport2DRXDlg(int currentOnly) { return FindChild(2, currentOnly); }
  // The first page of the kind, searched into container pages.
  virtual PKWPropertyChildDlg* FindChild(int kind, int currentOnly);

  int GetPageCount() const { return m_pages.GetCount(); }
  PKWPropertyChildDlg* GetPageAt(int index) const {
    return index >= 0 && index < m_pages.GetCount() ? m_pages[index] : nullptr;
  }
  // The tab control's selection; -1 without one.
  int GetSelectedIndex() const;

  KxTArray<PKWPropertyChildDlg*> m_pages;
  KxWTabCtrl* m_pTabs;
};
