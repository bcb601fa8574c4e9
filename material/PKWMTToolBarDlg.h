// The row of fourteen small picture buttons across the top of the material
// palette (the common palette tool bar); the tree button's hint follows the
// tree. User-interface thread only.
#pragma once

#include "PKWPaletteToolBarDlg.h"

namespace PKTOOL {

class PKWMaterialPalette;

class PKWMTToolBarDlg : public PKWPaletteToolBarDlg {
public:
  static constexpr int kButtonCount = 14;
  static const Button kButtons[kButtonCount];

  // palette: not null, outlives the bar.
  explicit PKWMTToolBarDlg(PKWMaterialPalette* palette);

protected:
  HWND PaletteWindow() const override;
  bool PaletteShaded() const override;
  void UpdatePaletteCommandUI(PKCmdUI* ui, int group) override;
  bool PaneShown(int id) const override;

private:
  PKWMaterialPalette* m_palette;  // not owned
};

}  // namespace PKTOOL
