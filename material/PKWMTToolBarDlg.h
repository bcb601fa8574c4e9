// The row of fourteen small picture buttons across the top of the material
// palette (the common palette tool bar); the tree button's hint follows the
// tree. User-interface thread only.
#pragma once

#include "PKWPaletteToolBarDlg.h"

namespace PKTOOL {

class PKWMaterialPalette;

class PKWMTToolBarDlg : public PKWPaletteToolBarT<PKWMaterialPalette> {
public:
  static constexpr int kButtonCount = 14;
  static const Button kButtons[kButtonCount];

  explicit PKWMTToolBarDlg(PKWMaterialPalette* palette);

protected:
  bool PaneShown(int id) const override;
};

}  // namespace PKTOOL
