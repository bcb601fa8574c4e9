// A button of a tool palette that runs one menu command, with its caption and
// the main-menu popup the command belongs to.
#pragma once

#include "KxString.h"
#include "PKToolPaletteItem.h"

namespace PKTOOL {

class PKToolPaletteMenuItem : public PKToolPaletteItem {
public:
  enum { kWidth = 98, kHeight = 22 };

  PKToolPaletteMenuItem();
  ~PKToolPaletteMenuItem() override;
  void CopyFrom(const PKToolPaletteItem& other) override;

  int32_t menuGroup = 0;  // resource id of the main-menu popup holding the command
  int32_t commandId = 0;
  KxString text;
};

}  // namespace PKTOOL
