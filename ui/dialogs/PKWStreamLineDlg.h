// The stream-line page of the property palette, shown for a layer whose
// effect line is a stream-line filter: the paste mode (what the lines and the
// background are drawn with) and the three edit modes of the on-canvas filter
// control (hand, move, move the drawing position). A child window without
// caption; its OK and Cancel buttons are hidden. All stream-line pages share
// one remembered rectangle, kept while the program runs.
#pragma once

#include "KxWDialogImplT.h"
#include "PKWindowPlacement.h"
#include "KxWFlatButton.h"

namespace PKTOOL {

class PKFilterStreamLine;
class PKPageDocument;

class PKWStreamLineDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum {
    kTemplateId = 675,
    kPasteModeList = 1258,
    kPresetList = 1266,
    kHandButton = 1192,
    kMoveButton = 1265,
    kMoveDrawingButton = 1267,
  };
  using Placement = PKWindowPlacement;

  PKWStreamLineDlg() = default;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The page document and filter the page works on until it is destroyed.
  void SetContext(PKPageDocument* document, PKFilterStreamLine* filter);
  void OnDestroy();
  // A click on one of the three edit-mode buttons.
  void OnEditModeClick(int id);
  // Selects the paste-mode item for the filter's paste mode on its layer.
  void SelectPasteModeItem();

  KxWFlatButton* GetEditModeButton(int id);
  int IsClosing() const { return m_bClosing; }
  static Placement& RememberedPlacement();

 private:
  PKPageDocument* m_pDocument = nullptr;
  PKFilterStreamLine* m_pFilter = nullptr;
  int32_t m_bClosing = 1;
  int32_t m_bTwoBitList = 0;  // the list holds the five modes of a 2-bit layer
  KxWFlatButton m_buttons[3];
};

}  // namespace PKTOOL
