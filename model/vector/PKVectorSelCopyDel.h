// Copy, cut and delete of the vector lines in a region (the selection or a
// painted mask), through a separation run of the type the user's vector
// selection setting or the eraser mode selects. Stateless between calls.
#pragma once

#include "KxPoint.h"
#include "KxRect.h"
#include "PKVectorBase.h"

class KxVOffscreen;

namespace PKTOOL {

class PKDoItemVectorLayer;
class PKSelectAreaBase;
class PKVector;
class PKVectorDataBase;

class PKVectorSelCopyDel : public PKVectorBase {
public:
  ~PKVectorSelCopyDel() override;

  // Imports what the run takes into destination with new serial numbers,
  // stopping (with the capacity alert) when destination fills up.
  bool CopyInSelection(PKVectorDataBase& source, PKVectorDataBase& destination, PKSelectAreaBase* selection,
                       KxRect& out, int type);
  // out: what the caller redraws, in layer pixels.
  bool DeleteInMask(PKVector& vector, KxVOffscreen* mask, const KxPoint& origin, const KxRect& maskRect,
                    KxRect& out, PKDoItemVectorLayer* undo, int type);
  bool MoveSelected(PKVector& vector, PKVectorDataBase& destination, PKSelectAreaBase* selection, KxRect& out,
                    PKDoItemVectorLayer* undo, int type);
  bool DeleteSelected(PKVector& vector, PKSelectAreaBase* selection, KxRect& out, PKDoItemVectorLayer* undo, int type);
};

}  // namespace PKTOOL
