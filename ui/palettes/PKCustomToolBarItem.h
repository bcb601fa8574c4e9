// The custom tool palette's own setting selector: a fixed custom item.
#pragma once

#include "PKToolPaletteCustomItem.h"

namespace PKTOOL {

class PKCustomToolBarItem : public PKToolPaletteCustomItem {
public:
  PKCustomToolBarItem();
  ~PKCustomToolBarItem() override;
};

}  // namespace PKTOOL
