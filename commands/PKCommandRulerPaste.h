// Paste rulers (ruler menu): copies of the ruler clipboard go into the
// current ruler or frame-line layer (a frame-line layer takes closed rulers
// only), as one undo step; the clipboard keeps its rulers. Answers 1 when
// something was added.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandRulerPaste : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerPaste;
  PKCommandRulerPaste();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
