// The button of a tool palette's tool item: a checkable flat button whose
// images are the pictures of the item's tools. Its popup is the list of its
// images (choosing one sends the parent kItemChosen), or, when the item's
// current tool has a setting, the list of the kind's settings, which the
// parent opens from the tool option palette on kSettingListWanted.
#pragma once

#include "KxWFlatButton.h"

namespace PKTOOL {

class PKToolPaletteToolItem;

class PKWToolButton : public KxWFlatButton {
public:
  // Checkable, popup list of its images, images left of captions.
  enum : uint32_t { kToolButtonStyle = 0x10000009 };
  // WM_COMMAND notification to the parent (lParam: the button).
  enum : WORD { kSettingListWanted = 0x1100 };

  explicit PKWToolButton(PKToolPaletteToolItem* item);

  int HasItemList() override;
  void ShowItemList() override;
  PKToolPaletteToolItem* GetItem() const { return m_item; }

private:
  PKToolPaletteToolItem* m_item;
};

}  // namespace PKTOOL
