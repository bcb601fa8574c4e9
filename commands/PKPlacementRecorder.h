// What the free transform tool and the image placement write while the
// automatic scan records the placement of its first scanned page: the frame's
// transform steps (positions and offsets in millimetres), and the placed
// layer's name with the conversion slots of the image transformer. The
// application's automatic scan (PKAutoScan) is the recorder; the tools reach it
// through their application host (PKToolAppHost::GetRecordingScan) only while
// it records. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPointD.h"

namespace PKTOOL {

// The stored fields of one conversion slot of the image transformer, in
// their order; two fields of the record are not stored and are kept as they
// were by a read.
struct PKAutoScanSlot {
  int32_t ints1[6] = {};
  double doubles1[3] = {};
  int32_t ints2[4] = {};
  double double2 = 0;
  int32_t ints3[3] = {};
  int32_t unstored1 = 0;
  int32_t int4 = 0;
  int32_t points[32][2] = {};
  uint8_t table[256] = {};
  uint8_t unstored2[4] = {};
};

class PKPlacementRecorder {
public:
  static constexpr int kSlotCount = 8;

  // A step of the frame; with merge it may join the last step when that is of
  // the same kind, and replace (absolute for a rotation) sets the value
  // instead of adding to it.
  virtual void RecordMove(const KxPointD& offset, int merge, int replace) = 0;
  virtual void RecordRotation(double angle, int merge, int absolute) = 0;
  virtual void RecordCentre(const KxPointD& position, int merge) = 0;
  virtual void RecordTransform(const KxPointD offsets[4], int merge, int replace) = 0;
  // The frame was reset to where the placement began: the steps before it
  // no longer count (a replay passes over the start step itself).
  virtual void RecordStart() = 0;
  // The committed placement: the layer's name, each slot's mode and fields
  // (slot 0 to kSlotCount - 1), then the steps are cut to those from the
  // last step that sets the frame anew (a start, a fit or a scale) on.
  virtual void SetLayerName(const char* name) = 0;
  virtual void SetSlotMode(int slot, int32_t mode) = 0;
  virtual PKAutoScanSlot& GetSlot(int slot) = 0;
  virtual void KeepFromLastStart() = 0;

protected:
  ~PKPlacementRecorder() = default;
};

}  // namespace PKTOOL
