// Edit > register as balloon: the selected ruler outlines or images of the
// page become a balloon template in the register-balloon dialog and the
// material palette keeps it; a balloon design (a balloon layer without text)
// made current takes its frame settings and name there instead, as one undo
// step, and is offered to the material palette.
#pragma once

#include <cstdint>

#include "PKCommandBase.h"

namespace PKTOOL {

class PKPageDocument;

class PKCommandEditRegistTextFrame : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditRegistTextframe;

  PKCommandEditRegistTextFrame();
  // What the page registered: 0 when nothing was.
  int Execute(PKCommandContext* context) override;

  // The page's part (PKPageDocument::RegisterTextFrame): 1 when a balloon
  // template was registered, else 0.
  static int RegisterTextFrame(PKPageDocument* page);
};

}  // namespace PKTOOL
