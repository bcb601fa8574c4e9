// Object delete (the object selection tool's Delete key): after the page's
// confirmation, deletes the selected guides of the unlocked guide layers of
// the view's list as one undo step. Records nothing.
//
// Selected ruler points are left alone: their undo step keeps the rulers'
// own data, which this program does not model yet, and a change is never
// made without its undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerObjectDelete : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerObjectDelete;
  PKCommandLayerObjectDelete();
  int Reserved7() override { return 0; }
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
