// The tab control of the property palette: each tab owns a page window laid
// over the control's display area, and selecting a tab shows its page and
// hides the others. The pages are not owned.
#pragma once

#include "KxTArray.h"
#include "KxWTabCtrl.h"

class KxString;

class PKWPropertyTabCtrl : public KxWTabCtrl {
 public:
  explicit PKWPropertyTabCtrl(HWND hwnd = nullptr) : KxWTabCtrl(hwnd) {}
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // index -1 appends. A null page makes a tab without a page window.
  int AddPage(HWND page, const KxString& caption, int index);
  int AddPageFromResource(HWND page, unsigned stringId, int index);
  int RemoveTab(int index);
  HWND GetVisiblePage() const;
  int OnSelChange();
  int GetPageCount() const { return m_pages.GetCount(); }
  HWND GetPage(int index) const;

  KxTArray<HWND> m_pages;
  int32_t m_nPreviousSelection = -1;
};
