// The concentration-line command (703): the step an action records when
// concentration lines are applied, holding a copy of their settings. Run from
// an action it makes the recorded settings the last-used ones and opens the
// page window's concentration lines with them: with the page when the step
// shows its dialog, else drawn at once.
#pragma once

#include "PKEffectLineCommand.h"
#include "PKCommandTable.h"
#include "PKFilterConcentrateLine.h"

namespace PKTOOL {

class PKFilterConcentrateLineCommandSettingsData
    : public PKEffectLineCommandSettingsData<PKConcentrateLineTraits> {
public:
  // Nine lines: length, width, interval, bend, deviation (each with its
  // variation when that is on), start distance, entry and exit taper, colour.
  int GetLineCount() override { return 9; }
  void Describe(KxString& out, int line) override;
};

class PKFilterConcentrateLineCommand
    : public PKEffectLineCommand<PKFilterConcentrateLineCommandSettingsData, kNumFilterConcentrateLine,
                                 PKConcentrateLineTraits> {};

// The settings record of a concentration-line command, made first when missing.
PKFilterConcentrateLineCommandSettingsData* GetConcentrateLineSettings(PKFilterConcentrateLineCommand& command);

}  // namespace PKTOOL
