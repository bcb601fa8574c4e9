/*
 * Lets the user set one number, the cell size in millimetres, by typing or with a popup slider.
 * The starting size goes into the edit when the dialog opens, slider notices copy the edit back
 * into m_cellSize, and OK reads the edit once more before it reports success.
 */
#include "PKWMosaicFilterDlg.h"

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

PKWMosaicFilterDlg::PKWMosaicFilterDlg(double cellSizeMm) : m_cellSize(cellSizeMm), m_button(KxWFlatButton::kImageLeft) {}

PKWMosaicFilterDlg::~PKWMosaicFilterDlg() = default;

const PkDialogTemplate* PKWMosaicFilterDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWMosaicFilterDlg::BindControls() {
  RegisterControl(&m_edit, kCellSizeId);
  RegisterControl(&m_button, kCellButtonId);
}

int PKWMosaicFilterDlg::OnInitDialog() {
  // Real numbers by steps of 1.0 mm from 0.1 to 99.0, 0.1 when empty.
  m_edit.SetRealFormat(1.0, 99.0, 0.1, 0.1, 0, nullptr);
  m_edit.SetUnitText("mm");
  m_edit.SetReal(m_cellSize, nullptr);
  m_slider.BindEdit(&m_edit, 1);
  // With Shift the slider moves to the next multiple of 10 positions (1.0 mm).
  m_slider.m_nPageStep = 10;
  m_button.SetStyle(KxWFlatButton::kPopup, 0);
  m_button.SetPopup(&m_slider);
  CenterWindow(nullptr);
  return 1;
}

int PKWMosaicFilterDlg::OnOK() {
  double size = m_cellSize;
  // The edit is read into a local, so a refused value returns 0 and leaves m_cellSize as it was.
  if (!m_edit.GetReal(&size, 1)) return 0;
  m_cellSize = size;
  return 1;
}

void PKWMosaicFilterDlg::OnSliderNotify() {
  double size = m_cellSize;
  // A read that fails while the slider moves keeps the last good size.
  if (m_edit.GetReal(&size, 0)) m_cellSize = size;
}

int PKWMosaicFilterDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  // Other message maps are returned as unhandled.
  if (mapId) return 0;
  if (message == KxWPopupSlider::kNotify) {
    OnSliderNotify();
    if (result) *result = 0;
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
