// New layer (layer menu): the new-layer dialog chooses kind, name, resolution
// and colour settings, and the layer goes above the current layer in one undo
// step. A recorded step keeps those values and replays them without the
// dialog while they still fit the page. The type-layer commands derive from
// it and run the same work restricted to one category of kinds.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerNewLayer;

class PKCommandLayerNew : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerNew;
  PKCommandLayerNew();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

protected:
  // How one member of the family differs from the plain command.
  struct Variant {
    int32_t form = 0;           // dialog form
    uint32_t altFormRole = 0;   // role kind under which the form becomes altForm; 0: never
    int32_t altForm = 0;
    int32_t checkResolution = 1;  // playback: the recorded resolution must be offered
    int32_t checkMask = 1;        // playback: the mask rule
    int32_t presetReduction = 1;  // the dialog is preset with threshold and method too
    int32_t outputTypes = 1;      // 1: types 1 and 5 get the sketch attribute; 2: also 0x400001; 0: none
    int32_t role = 0;
    int32_t leaveExclusion = 1;   // a selection layer ends exclusion mode
    int32_t reduction = 1;        // a new drawing layer takes the reduction
    int32_t recordReduction = 1;
    int32_t recordForm = 0;       // the recorded step keeps the form used
  };
  explicit PKCommandLayerNew(int32_t number);
  int Run(PKCommandContext* context, const Variant& variant);
  // A new step command of the same class, for recording.
  virtual PKCommandLayerNew* NewStep() const;
  PKCommandSettingsDataLayerNewLayer* Record() const;
};

}  // namespace PKTOOL
