// The paper-template browser's tool bar: ten flat picture buttons (up, down,
// template settings, new template, new folder, delete, the three list views
// and the menu). A click hands the focus to the browser and posts it the
// button's command; the browser keeps the buttons' states.
#pragma once

#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWModelessDialogImplT.h"
#include "KxWToolHintContainer.h"

namespace PKTOOL {

class PKWNSToolBarDlg : public KxWModelessDialogImplT<KxWindow> {
 public:
  static constexpr UINT kTemplateId = 943;
  static constexpr int kButtonCount = 10;
  static constexpr int kFirstId = 1517;  // the buttons are 1517 to 1526, in order
  static constexpr uint16_t kBitmapId = 421;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The button of the command id, or null.
  KxWFlatButton* GetButton(int id);

 private:
  KxWFBResource m_images;
  KxWFlatButton m_buttons[kButtonCount];
  KxWToolHintContainer m_hints;
};

}  // namespace PKTOOL
