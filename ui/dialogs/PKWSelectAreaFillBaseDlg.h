// The fill-selection dialogs: a colour (monochrome layers: black, white or
// transparent; grey layers: a density in percent) and a fill mode. The caller
// presets the fields, runs the dialog and reads them after OK.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKSelectColorChoice.h"
#include "PKSelectDensityChoice.h"

namespace PKTOOL {

class PKWSelectAreaFillBaseDlg : public KxWDialogImplT<KxWindow> {
 public:
  // Fill-mode radios in mode order.
  static constexpr int kModeIds[5] = {1428, 1429, 1430, 1433, 1431};

  ~PKWSelectAreaFillBaseDlg() override;

  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  uint32_t m_nColor = 0;
  int32_t& m_nChoice;   // monochrome: 0 black, 1 white, 2 transparent
  int32_t m_nDensity = 100;  // grey: percent
  int32_t m_nMode = 0;

 protected:
  // grey: the density variant, else the monochrome one with its availability flags.
  PKWSelectAreaFillBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear);

 private:
  UINT m_nTemplateId;
  int m_bGrey;
  PKSelectColorChoice m_colour;
  PKSelectDensityChoice m_density;
};

}  // namespace PKTOOL
