// Paste transparent (edit menu): paste with white made transparent inside the
// clipboard's copied area.
#pragma once

#include "PKCommandEditPaste.h"

namespace PKTOOL {

class PKCommandEditPasteTransparent : public PKCommandEditPaste {
public:
  static constexpr int32_t kNumber = kNumEditPasteTransparent;
  PKCommandEditPasteTransparent() : PKCommandEditPaste(1) {}
};

}  // namespace PKTOOL
