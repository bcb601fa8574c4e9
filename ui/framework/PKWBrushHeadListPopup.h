// The list pop-up of brush heads over a brush-pattern list logic TList (the
// palettes' PKBrushPatternListCtrl): five view buttons, a separator and the
// menu button under the list. At least 161 x 200.
#pragma once

#include "PKWListPopupBase.h"
#include "PKWThumbnailListCtrl.h"

template <class TList>
class PKWBrushHeadListPopup : public PKWListPopupBase {
 public:
  // The window goes while the list and the row it reaches are still alive.
  ~PKWBrushHeadListPopup() override {
    if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }
  void GetWndClassName(KxString* out) override { *out = "PKBrushHeadListPopup"; }
  void GetDefaultSize(int size[2]) override { size[0] = 161, size[1] = 200; }
  void GetMinimumSize(int size[2]) override { size[0] = 161, size[1] = 200; }

  PKWThumbnailListCtrl<TList> m_list;

 protected:
  std::vector<RowItem> GetRow() override {
    std::vector<RowItem> row;
    for (int i = 0; i < 5; ++i) row.push_back({&m_viewButtons[i], (UINT)(kTextViewId + i), 3 + 24 * i});
    row.push_back({&m_separator, kSeparatorId, 125});
    row.push_back({&m_menuButton, kMenuButtonId, 129});
    return row;
  }
  PKThumbnailListCtrl* GetList() override { return &m_list; }
  HWND GetListWindow() override { return m_list.GetHandle(); }
  int CreateList(int x, int y, int width, int height) override {
    return m_list.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS, 0, (HMENU)kListId, nullptr, x,
                         y, width, height);
  }
  UINT GetCountStringId() const override { return 5117; }
};
