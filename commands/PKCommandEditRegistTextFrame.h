// Edit > register as balloon: a balloon design (a balloon layer without
// text) made current takes its frame settings and name in the
// register-balloon dialog, as one undo step, and is offered to the material
// palette.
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

  // The page's part: the current layer of the page's edit view, when it is a
  // balloon without text, edits its frame settings. Answers 1 when a balloon
  // template was registered (never yet: registering figures of the page as a
  // balloon template, and the balloon design's own hand-over, wait for the
  // material library), else 0.
  static int RegisterTextFrame(PKPageDocument* page);
};

}  // namespace PKTOOL
