// The page's output-area control: moves the print area on the canvas while the print layout is shown.
// Its behaviour belongs to its own subsystem; until then it takes no input.
#pragma once

#include "PKBitmapControl.h"

namespace PKTOOL {

class PKPrintControl : public PKBitmapControl {
public:
  explicit PKPrintControl(PKPageDocument* owner) : PKBitmapControl(owner) {}
};

}  // namespace PKTOOL
