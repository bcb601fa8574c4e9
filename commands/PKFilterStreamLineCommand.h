// The stream-line command (716): the step an action records when stream
// lines are applied, holding a copy of the filter's settings block. Run from
// an action it makes the recorded settings the last-used ones and opens the
// page window's stream lines with them: with their page when the step shows
// its dialog, else drawn at once.
#pragma once

#include "PKCommandTable.h"
#include "PKEffectLineCommand.h"
#include "PKFilterStreamLine.h"

namespace PKTOOL {

class PKFilterStreamLineCommandSettingsData : public PKEffectLineCommandSettingsData<PKStreamLineTraits> {
public:
  // Ten lines: count, length, width, angle, bend, spacing, lag, entry and
  // exit taper, colour; a variation switched on follows its value.
  int GetLineCount() override { return 10; }
  void Describe(KxString& out, int line) override;
};

class PKFilterStreamLineCommand
    : public PKEffectLineCommand<PKFilterStreamLineCommandSettingsData, kNumFilterStreamLine, PKStreamLineTraits> {
};

}  // namespace PKTOOL
