// The concentration-line command (703): the step an action records when
// concentration lines are applied, holding a copy of their settings. Run from
// an action it makes the recorded settings the last-used ones and opens the
// page window's concentration lines with them: with the page when the step
// shows its dialog, else drawn at once.
#pragma once

#include "PKCommandBase.h"
#include "PKCommandSettingsDataBase.h"
#include "PKCommandTable.h"
#include "PKFilterConcentrateLine.h"

namespace PKTOOL {

class PKFilterConcentrateLineCommandSettingsData : public PKCommandSettingsDataBase {
public:
  // A new record holds the factory settings, not the last-used ones.
  PKFilterConcentrateLineCommandSettingsData() { SetConcentrateLineDefaults(data); }
  int NeedsDialog() override { return 0; }
  // Nine lines: length, width, interval, bend, deviation (each with its
  // variation when that is on), start distance, entry and exit taper, colour.
  int GetLineCount() override { return 9; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  _CONCENTRATELINE_DATA data;
};

class PKFilterConcentrateLineCommand : public PKCommandBase {
public:
  enum { kNumber = kNumFilterConcentrateLine };

  PKFilterConcentrateLineCommand();
  void CreateSettingsRecord() override;
  // The recorded settings are not edited in the action palette.
  int CanEditSettings() override { return 0; }
  int Execute(PKCommandContext* context) override;
  // The command's settings record, made first when it has none; null when
  // the record it holds is of another class.
  PKFilterConcentrateLineCommandSettingsData* GetSettingsData();
};

// The settings record of a concentration-line command, made first when missing.
PKFilterConcentrateLineCommandSettingsData* GetConcentrateLineSettings(PKFilterConcentrateLineCommand& command);

}  // namespace PKTOOL
