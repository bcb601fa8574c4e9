// The row of small picture buttons at the top of the tone palette (the
// common palette tool bar); the four show/hide buttons' hints follow the
// palette's panes. User-interface thread only.
#pragma once

#include "PKWPaletteToolBarDlg.h"

namespace PKTOOL {

class PKWTonePalette;

class PKWToneToolBarDlg : public PKWPaletteToolBarDlg {
public:
  static constexpr int kButtonCount = 15;
  static const Button kButtons[kButtonCount];

  // palette: not null, outlives the bar.
  explicit PKWToneToolBarDlg(PKWTonePalette* palette);

protected:
  HWND PaletteWindow() const override;
  bool PaletteShaded() const override;
  void UpdatePaletteCommandUI(PKCmdUI* ui, int group) override;
  bool PaneShown(int id) const override;

private:
  PKWTonePalette* m_palette;  // not owned
};

}  // namespace PKTOOL
