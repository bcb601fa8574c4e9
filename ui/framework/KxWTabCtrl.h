// The tab control wrapper. Tabs may carry pages: child windows of the tab's
// parent laid over the tab's display area, of which the selected tab's page
// alone is shown (the owner reflects TCN_SELCHANGE back to the control).
#pragma once

#include <vector>

#include "KxWControl.h"

class KxWTabCtrl : public KxWControl {
 public:
  explicit KxWTabCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Inserts a tab; its page (may be null) is moved onto the display area and
  // hidden unless it belongs to the selected tab. The index of the new tab, or -1.
  int InsertPage(int index, const char* title, HWND page);
  // Selects the tab and shows its page alone; 0 for an index out of range.
  int SelectPage(int index);
  int GetCurSel() const;
  HWND GetPage(int index) const;
  // Shows the selected tab's page and hides the others.
  void ShowCurrentPage();

 private:
  std::vector<HWND> m_pages;
};
