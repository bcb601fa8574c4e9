// The row of small picture buttons at the top of the tone palette (the
// common palette tool bar); the four show/hide buttons' hints follow the
// palette's panes. User-interface thread only.
#pragma once

#include "PKWPaletteToolBarDlg.h"

namespace PKTOOL {

class PKWTonePalette;

class PKWToneToolBarDlg : public PKWPaletteToolBarT<PKWTonePalette> {
public:
  static constexpr int kButtonCount = 15;
  static const Button kButtons[kButtonCount];

  explicit PKWToneToolBarDlg(PKWTonePalette* palette);

protected:
  bool PaneShown(int id) const override;
};

}  // namespace PKTOOL
