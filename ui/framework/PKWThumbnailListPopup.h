// The list pop-ups' common part over a thumbnail list logic TList: the list window under
// the row and the five view buttons that open every row.
#pragma once

#include <vector>

#include "PKWListPopupBase.h"
#include "PKWThumbnailListCtrl.h"

template <class TList>
class PKWThumbnailListPopup : public PKWListPopupBase {
 public:
  // The window goes while the list and the row it reaches are still alive; a kind with
  // buttons of its own closes it in its own destructor too.
  ~PKWThumbnailListPopup() override {
    if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }

  PKWThumbnailListCtrl<TList> m_list;

 protected:
  // The row's first five items, the view buttons at x 3, 27, .. 99.
  std::vector<RowItem> ViewButtonRow() {
    std::vector<RowItem> row;
    for (int i = 0; i < 5; ++i) row.push_back({&m_viewButtons[i], (UINT)(kTextViewId + i), 3 + 24 * i});
    return row;
  }
  PKThumbnailListInterface* GetList() override { return &m_list; }
  HWND GetListWindow() override { return m_list.GetHandle(); }
  int CreateList(int x, int y, int width, int height) override {
    return m_list.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS, 0, (HMENU)kListId, nullptr, x,
                         y, width, height);
  }
};
