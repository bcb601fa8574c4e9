// A drawing-colour choice of the main tool palette: the main, sub or
// transparent colour, or the tone.
#pragma once

#include "PKToolPaletteItem.h"

class KxString;

namespace PKTOOL {

class PKToolPaletteColorItem : public PKToolPaletteItem {
public:
  // Colour kinds, the tool kinds of the colour choices.
  enum { kMainColor = 47, kSubColor = 48, kTransparent = 49, kTone = 50 };

  explicit PKToolPaletteColorItem(int colorKind);
  ~PKToolPaletteColorItem() override;
  void CopyFrom(const PKToolPaletteItem& other) override;
  // The tool-kind table's display string of the colour kind.
  int GetDisplayName(KxString& out) const;

  int32_t colorKind;
  void* colorControl = nullptr;  // the window side's colour control
};

}  // namespace PKTOOL
