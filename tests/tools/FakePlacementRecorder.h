// A placement recorder for the tool tests: it keeps every call it is given,
// in order, so a test sees which steps a tool recorded and with what values.
#pragma once

#include <string>
#include <vector>

#include "KxPointD.h"
#include "PKPlacementRecorder.h"

namespace tooltest {

struct FakePlacementRecorder : PKTOOL::PKPlacementRecorder {
  enum Kind { kMove, kRotation, kCentre, kCorners, kStart };
  struct Call {
    Kind kind;
    KxPointD value;  // move offset or centre
    double angle = 0.0;
    KxPointD corners[4];
    int merge = 0, replace = 0;  // replace: absolute for a rotation
  };

  std::vector<Call> calls;
  std::string layerName;
  int32_t slotModes[kSlotCount] = {};
  PKTOOL::PKAutoScanSlot slots[kSlotCount];
  int keeps = 0;

  void RecordMove(const KxPointD& offset, int merge, int replace) override {
    calls.push_back({kMove, offset, 0.0, {}, merge, replace});
  }
  void RecordRotation(double angle, int merge, int absolute) override {
    calls.push_back({kRotation, KxPointD(), angle, {}, merge, absolute});
  }
  void RecordCentre(const KxPointD& position, int merge) override {
    calls.push_back({kCentre, position, 0.0, {}, merge, 0});
  }
  void RecordTransform(const KxPointD offsets[4], int merge, int replace) override {
    Call call{kCorners, KxPointD(), 0.0, {}, merge, replace};
    for (int i = 0; i < 4; ++i) call.corners[i] = offsets[i];
    calls.push_back(call);
  }
  void RecordStart() override { calls.push_back({kStart, KxPointD(), 0.0, {}, 0, 0}); }
  void SetLayerName(const char* name) override { layerName = name; }
  void SetSlotMode(int slot, int32_t mode) override { slotModes[slot] = mode; }
  PKTOOL::PKAutoScanSlot& GetSlot(int slot) override { return slots[slot]; }
  void KeepFromLastStart() override { ++keeps; }
};

}  // namespace tooltest
