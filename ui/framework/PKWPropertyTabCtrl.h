// The tab control of the property palette: each tab owns a page window laid
// over the control's display area, and selecting a tab shows its page and
// hides the others. The pages are not owned.
//
// A change of tab asks the owner (a panel or a container page) whether the
// current page may be left (IDYES leave it as it is, IDNO leave it without
// its input, anything else: the pages are not switched), switches the pages,
// and tells the owner which tab it came from.
#pragma once

#include "KxTArray.h"
#include "KxWTabCtrl.h"

class KxString;
class PKWPropertyChildDlg;

// A panel that owns a property tab control.
class PKWPropertyTabOwner {
 public:
  virtual int QueryLeaveTab() = 0;
  virtual void OnTabChanged(int newTab, int oldTab, int answer) = 0;

 protected:
  ~PKWPropertyTabOwner() = default;
};

class PKWPropertyTabCtrl : public KxWTabCtrl {
 public:
  explicit PKWPropertyTabCtrl(HWND hwnd = nullptr) : KxWTabCtrl(hwnd) {}
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // Clears both owners and subclasses the dialog's control.
  PKWPropertyTabCtrl& Attach(HWND hwnd);
  void SetOwnerView(PKWPropertyTabOwner* view) { m_pOwnerView = view; }
  void SetOwnerPage(PKWPropertyChildDlg* page) { m_pOwnerPage = page; }
  virtual int GetPreviousSelection() { return m_nPreviousSelection; }
  // Shows the page of the index alone (every listed page window) and selects
  // its tab.
  int SelectPage(int index);
  // The leave-and-change protocol of a change the user made; 0.
  int OnSelChanged();

  // index -1 appends. A null page makes a tab without a page window.
  int AddPage(HWND page, const KxString& caption, int index);
  int AddPageFromResource(HWND page, unsigned stringId, int index);
  int RemoveTab(int index);
  HWND GetVisiblePage() const;
  int OnSelChange();
  int GetPageCount() const { return m_pages.GetCount(); }
  HWND GetPage(int index) const;

  KxTArray<HWND> m_pages;
  PKWPropertyTabOwner* m_pOwnerView = nullptr;
  PKWPropertyChildDlg* m_pOwnerPage = nullptr;
  int32_t m_nPreviousSelection = 0;
};
