// The main tool palette's window: the tool palette window over the main
// palette's logic. At creation it builds its buttons from the layout and
// selects the start tool; its placement file also holds the start tool and
// the kinds the group buttons show.
#pragma once

#include "PKToolPalette.h"
#include "PKWToolPaletteT.h"

namespace PKTOOL {

class PKWToolPalette : public PKWToolPaletteT<PKToolPalette, PKPaletteWindow::kTool> {
public:
  enum { kStringTitle = 5198 };

  ~PKWToolPalette() override { DestroyPaletteWindow(); }

  void GetWndClassName(KxString* out) override;

protected:
  void ReadOwnPreferences(KxPreferenceFile& file) override { PKToolPalette::ReadPreferences(file); }
  void WriteOwnPreferences(KxPreferenceFile& file) override { PKToolPalette::WritePreferences(file); }
  void Initialise() override;
  const char* Title() const override;
};

}  // namespace PKTOOL
