// The numeric view of the palette that owns a running selection transform, as
// the free transform tool's host reaches it: the frame at the start of each
// change, the refresh of its fields, and its confirm and cancel buttons.
// User-interface thread only.
#pragma once

#include "KxPoint.h"

namespace PKTOOL {

class PKTransformOwnerView {
public:
  virtual ~PKTransformOwnerView() = default;
  // The frame (page pixels, in the tool's corner order) before a change.
  virtual void OwnerStartFrame(const KxPoint corners[4]) = 0;
  // The flagged fields (width, height, left, top, angle) read the frame again.
  virtual void OwnerRefresh(const int groups[5]) = 0;
  // commit 1 presses the confirm button, 0 the cancel button; 1 when the
  // view took it.
  virtual int OwnerConfirm(int commit) = 0;
};

}  // namespace PKTOOL
