// The list pop-up of tool settings over a tool list logic TList (the
// palettes' PKToolListCtrl): the view buttons and, with the extra-buttons
// flag, two buttons for the current brush shape and the tool icon, which show
// the list's shape mode. At least 220 x 100.
#pragma once

#include "PKWThumbnailListPopup.h"

template <class TList>
class PKWToolListPopup : public PKWThumbnailListPopup<TList> {
  typedef PKWListPopupBase Base;

 public:
  explicit PKWToolListPopup(int extraButtons)
      : m_shapeButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
        m_toolIconButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
        m_bExtraButtons(extraButtons) {}

  // The row reaches this kind's own buttons: the window goes before they do.
  ~PKWToolListPopup() override {
    if (this->m_hWnd && IsWindow(this->m_hWnd)) ::DestroyWindow(this->m_hWnd);
  }
  void GetWndClassName(KxString* out) override { *out = "PKToolListPopup"; }
  void GetDefaultSize(int size[2]) override { size[0] = 220, size[1] = 200; }
  void GetMinimumSize(int size[2]) override { size[0] = 220, size[1] = 100; }

  KxWFlatButton m_shapeButton;
  KxWFlatButton m_toolIconButton;
  KxWStatic m_secondSeparator;
  int32_t m_bExtraButtons;

 protected:
  std::vector<Base::RowItem> GetRow() override {
    std::vector<Base::RowItem> row = this->ViewButtonRow();
    if (m_bExtraButtons) {
      row.push_back({&this->m_separator, Base::kSeparatorId, 125});
      row.push_back({&m_shapeButton, Base::kShapeButtonId, 129});
      row.push_back({&m_toolIconButton, Base::kToolIconButtonId, 153});
      row.push_back({&m_secondSeparator, Base::kSecondSeparatorId, 179});
      row.push_back({&this->m_menuButton, Base::kMenuButtonId, 183});
    } else {
      row.push_back({&m_secondSeparator, Base::kSecondSeparatorId, 125});
      row.push_back({&this->m_menuButton, Base::kMenuButtonId, 129});
    }
    return row;
  }
  UINT GetCountStringId() const override { return 5118; }
  void UpdateButtons() override {
    PKWListPopupBase::UpdateButtons();
    if (!m_bExtraButtons) return;
    int mode = this->m_list.GetShapeMode();
    m_shapeButton.SetCheck(mode == 1, 1);
    m_toolIconButton.SetCheck(mode == 2, 1);
  }
};
