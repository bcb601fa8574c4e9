// The dust filter's dialog (template 840): the speck size, the preview box,
// and two rows of colour buttons, black, white and transparent: the specks'
// colour and the colour that replaces them. OK is off while both are the
// same colour. A 1- or 8-bit raster layer holds no white: both white buttons
// are off; on a vector layer only black specks are removed (no colours, no
// preview).
#pragma once

#include "PKWDustEntBaseDlg.h"

namespace PKTOOL {

class PKWDustEntDlg : public PKWDustEntBaseDlg {
 public:
  enum : int {
    kTemplateId = 840, kDustBlackId = 1323, kDustWhiteId = 1324, kDustClearId = 1325, kDrawBlackId = 1210,
    kDrawWhiteId = 1211, kDrawClearId = 1212,
  };

  PKWDustEntDlg();
  ~PKWDustEntDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  // Attaches the size edit, its button and the six colour buttons.
  void AttachControls();
  void BindControls() override { AttachControls(); }
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Only black, white and transparent codes are taken; the matching button
  // is shown pressed and the other two of its row released.
  void SetDustColour(uint8_t code);
  void SetDrawColour(uint8_t code);
  void UpdateOkButton();

  KxWFlatButton& ColourButton(int index) { return m_colours[index]; }  // dust black..clear, draw black..clear

 private:
  void ShowRow(int first, uint8_t code);
  KxWFlatButton m_colours[6];
};

}  // namespace PKTOOL
