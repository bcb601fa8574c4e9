// The mosaic filter's settings: the cell (block) size in mm, 0.1 to 99.0,
// with a popup slider. Modal, made on the stack for each run.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWMosaicFilterDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 637, kCellSizeId = 1316, kCellButtonId = 1317 };

  explicit PKWMosaicFilterDlg(double cellSizeMm = 5.0);
  ~PKWMosaicFilterDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The cell size in mm: preset by the caller, the confirmed one after OK.
  double GetCellSize() const { return m_cellSize; }
  double GetBlockSize() const { return m_cellSize; }
  void SetCellSize(double mm) { m_cellSize = mm; }

 private:
  // The slider moved the edit: the size follows it.
  void OnSliderNotify();

  double m_cellSize;
  KxWEdit m_edit;
  KxWPopupSlider m_slider;
  KxWFlatButton m_button;
};

}  // namespace PKTOOL
