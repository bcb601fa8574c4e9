// Reads the context window's document again from its file, dropping its
// changes (File > Revert). Nothing happens to a document that is unchanged
// or was never saved. The confirmation shows outside playback and, during
// playback, when the step's dialog is on.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileRevert : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileRevert;
  PKCommandFileRevert();

  // The step offers the dialog switch although it has no record.
  int HasDialog() override { return 1; }
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
