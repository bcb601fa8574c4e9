// The setting selector of a custom tool palette.
#pragma once

#include "PKToolPaletteItem.h"

namespace PKTOOL {

class PKToolPaletteCustomItem : public PKToolPaletteItem {
public:
  enum { kWidth = 98, kHeight = 22 };

  PKToolPaletteCustomItem();
  ~PKToolPaletteCustomItem() override;
};

}  // namespace PKTOOL
