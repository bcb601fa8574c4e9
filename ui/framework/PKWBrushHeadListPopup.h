// The list pop-up of brush heads over a brush-pattern list logic TList (the
// palettes' PKBrushPatternListCtrl): five view buttons, a separator and the
// menu button under the list. At least 161 x 200.
#pragma once

#include "PKWThumbnailListPopup.h"

template <class TList>
class PKWBrushHeadListPopup : public PKWThumbnailListPopup<TList> {
 public:
  void GetWndClassName(KxString* out) override { *out = "PKBrushHeadListPopup"; }
  void GetDefaultSize(int size[2]) override { size[0] = 161, size[1] = 200; }
  void GetMinimumSize(int size[2]) override { size[0] = 161, size[1] = 200; }

 protected:
  std::vector<PKWListPopupBase::RowItem> GetRow() override {
    std::vector<PKWListPopupBase::RowItem> row = this->ViewButtonRow();
    row.push_back({&this->m_separator, PKWListPopupBase::kSeparatorId, 125});
    row.push_back({&this->m_menuButton, PKWListPopupBase::kMenuButtonId, 129});
    return row;
  }
  UINT GetCountStringId() const override { return 5117; }
};
