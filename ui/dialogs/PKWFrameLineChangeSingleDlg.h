// Asks for the panel group layers made from the selected frame rulers: their
// name, preview resolution and colour depth, one layer per frame ruler or one
// for all, and the margin around each panel area in millimetres.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWFrameLineChangeSingleDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 346, kNameId = 1011, kResolutionId = 1007, kDepthId = 1006, kEachId = 1070, kSingleId = 1071,
    kMarginId = 1019, kMarginButtonId = 100,
  };
  // Starts from the remembered conversion choices and the margin preference.
  explicit PKWFrameLineChangeSingleDlg(int32_t pageResolution);
  ~PKWFrameLineChangeSingleDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Values shown when the dialog opens and read back by OK. An empty name
  // opens as the remembered panel-layer name or the kind's default name.
  KxString m_name;
  int32_t m_resolution;
  int32_t m_depth = 2;
  int32_t m_marginMm;
  int32_t m_single;

private:
  KxWEdit m_nameEdit, m_marginEdit;
  KxWPopupSlider m_marginSlider;
  KxWFlatButton m_marginButton;
};

// Binds a numeric edit's popup slider to a flat button just right of the edit.
void pkAttachSliderButton(HWND dialog, KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& button, int buttonId);

}  // namespace PKTOOL
