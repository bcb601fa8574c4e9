// The colour part the fill, draw-border and select-by-colour dialogs share:
// monochrome layers choose black, white or transparent, grey layers a density
// in percent. OK turns the choice into the colour word the selection commands
// draw or select with.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKSelectColorChoice.h"
#include "PKSelectDensityChoice.h"

namespace PKTOOL {

class PKWSelectColorBaseDlg : public KxWDialogImplT<KxWindow> {
 public:
  ~PKWSelectColorBaseDlg() override;

  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  uint32_t m_nColor = 0;
  int32_t& m_nChoice;        // monochrome: 0 black, 1 white, 2 transparent
  int32_t m_nDensity = 100;  // grey: percent

 protected:
  // What the colour is for. Drawing moves a monochrome choice the layer lacks
  // to an allowed one and makes an opaque grey; selecting keeps the choice as
  // given and puts the density byte in the top byte.
  enum Purpose : int { kDraw = 0, kSelect = 1 };

  // grey: the density variant, else the monochrome one with its availability flags.
  PKWSelectColorBaseDlg(UINT templateId, int grey, int32_t black, int32_t white, int32_t clear,
                        Purpose purpose = kDraw);

  int IsGrey() const { return m_bGrey; }

 private:
  UINT m_nTemplateId;
  int m_bGrey;
  Purpose m_purpose;
  PKSelectColorChoice m_colour;
  PKSelectDensityChoice m_density;
};

}  // namespace PKTOOL
