// Separate crop marks (edit menu): a spread whose crop marks are merged gets
// one set per page again (merge gap 0), as one undo step when the page has a
// crop-mark layer. No dialog.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandEditTombowSeparate : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditTombowSeparate;
  PKCommandEditTombowSeparate();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
