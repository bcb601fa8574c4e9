// The list pop-up of tool settings over a tool list logic TList (the
// palettes' PKToolListCtrl): the view buttons and, with the extra-buttons
// flag, two buttons for the current brush shape and the tool icon, which show
// the list's shape mode. At least 220 x 100.
#pragma once

#include "PKWListPopupBase.h"
#include "PKWThumbnailListCtrl.h"

template <class TList>
class PKWToolListPopup : public PKWListPopupBase {
 public:
  explicit PKWToolListPopup(int extraButtons)
      : m_shapeButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
        m_toolIconButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
        m_bExtraButtons(extraButtons) {}

  // The window goes while the list and the row it reaches are still alive.
  ~PKWToolListPopup() override {
    if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }
  void GetWndClassName(KxString* out) override { *out = "PKToolListPopup"; }
  void GetDefaultSize(int size[2]) override { size[0] = 220, size[1] = 200; }
  void GetMinimumSize(int size[2]) override { size[0] = 220, size[1] = 100; }

  PKWThumbnailListCtrl<TList> m_list;
  KxWFlatButton m_shapeButton;
  KxWFlatButton m_toolIconButton;
  KxWStatic m_secondSeparator;
  int32_t m_bExtraButtons;

 protected:
  std::vector<RowItem> GetRow() override {
    std::vector<RowItem> row;
    for (int i = 0; i < 5; ++i) row.push_back({&m_viewButtons[i], (UINT)(kTextViewId + i), 3 + 24 * i});
    if (m_bExtraButtons) {
      row.push_back({&m_separator, kSeparatorId, 125});
      row.push_back({&m_shapeButton, kShapeButtonId, 129});
      row.push_back({&m_toolIconButton, kToolIconButtonId, 153});
      row.push_back({&m_secondSeparator, kSecondSeparatorId, 179});
      row.push_back({&m_menuButton, kMenuButtonId, 183});
    } else {
      row.push_back({&m_secondSeparator, kSecondSeparatorId, 125});
      row.push_back({&m_menuButton, kMenuButtonId, 129});
    }
    return row;
  }
  PKThumbnailListCtrl* GetList() override { return &m_list; }
  HWND GetListWindow() override { return m_list.GetHandle(); }
  int CreateList(int x, int y, int width, int height) override {
    return m_list.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS, 0, (HMENU)kListId, nullptr, x,
                         y, width, height);
  }
  UINT GetCountStringId() const override { return 5118; }
  void UpdateButtons() override {
    PKWListPopupBase::UpdateButtons();
    if (!m_bExtraButtons) return;
    int mode = m_list.GetShapeMode();
    m_shapeButton.SetCheck(mode == 1, 1);
    m_toolIconButton.SetCheck(mode == 2, 1);
  }
};
