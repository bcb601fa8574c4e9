// Base of the typed new-layer commands that the layer palette's new-layer
// popups run: each makes one layer of a fixed kind at once, from the
// application's stored defaults for that kind, above the current layer with
// one undo step, and records a step of the new-layer dialog command that
// replays the same creation. A subclass only names its row.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerTypedNew : public PKCommandBase {
public:
  int Execute(PKCommandContext* context) override;

protected:
  // What the recorded step takes for depth and resolution.
  enum : int32_t { kStored = 0, kUsed = 1, kOfLayer = 2, kZero = 3 };
  struct Row {
    uint32_t kind;            // the kind whose defaults are used; 0: nothing is made
    uint32_t nameKind;        // the kind whose default name is used
    int32_t nearest;          // 1: the stored resolution is moved to the nearest page resolution
    uint32_t typeCode;
    int32_t outputAttribute;
    int32_t role;
    int32_t reduction;        // 1: stored reduction; 2: an 8-bit layer switches to tone reduction
    int32_t leaveExclusion;
    int32_t recordDepth;      // kStored or kOfLayer
    int32_t recordResolution; // kUsed, kOfLayer or kZero
    int32_t recordSketch;
    int32_t recordAsImageStep;  // 1: an image-category step with the frame-ruler form
  };
  explicit PKCommandLayerTypedNew(int32_t number, const Row& row);

private:
  Row m_row;
};

}  // namespace PKTOOL
