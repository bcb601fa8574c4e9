// The vanishing-point command (704): the step an action records when
// vanishing-point lines are applied, holding a copy of their settings with
// the points. Run from an action it makes the recorded settings the last-used
// ones and opens the page window's vanishing-point lines with them: with the
// page when the step shows its dialog, else drawn at once.
#pragma once

#include "PKEffectLineCommand.h"
#include "PKCommandTable.h"
#include "PKFilterVanishingPoint.h"

namespace PKTOOL {

// A new record holds the factory settings and no point.
class PKFilterVanishingPointCommandSettingsData
    : public PKEffectLineCommandSettingsData<PKVanishingPointTraits> {
public:
  // The width, then one line per point with its step; none without points.
  int GetLineCount() override { return data.PointCount > 0 ? data.PointCount + 1 : 0; }
  void Describe(KxString& out, int line) override;
};

class PKFilterVanishingPointCommand
    : public PKEffectLineCommand<PKFilterVanishingPointCommandSettingsData, kNumFilterVanishingPoint,
                                 PKVanishingPointTraits> {};

}  // namespace PKTOOL
