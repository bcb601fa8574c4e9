// The vanishing-point command (704): the step an action records when
// vanishing-point lines are applied, holding a copy of their settings with
// the points. Run from an action it makes the recorded settings the last-used
// ones and opens the page window's vanishing-point lines with them: with the
// page when the step shows its dialog, else drawn at once.
#pragma once

#include "PKCommandBase.h"
#include "PKCommandSettingsDataBase.h"
#include "PKCommandTable.h"
#include "PKFilterVanishingPoint.h"

namespace PKTOOL {

class PKFilterVanishingPointCommandSettingsData : public PKCommandSettingsDataBase {
public:
  // A new record holds the factory settings and no point.
  PKFilterVanishingPointCommandSettingsData() { SetVanishingPointDefaults(data); }
  int NeedsDialog() override { return 0; }
  // The width, then one line per point with its step; none without points.
  int GetLineCount() override { return data.PointCount > 0 ? data.PointCount + 1 : 0; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  _VANISHINGPOINT_DATA data;
};

class PKFilterVanishingPointCommand : public PKCommandBase {
public:
  enum { kNumber = kNumFilterVanishingPoint };

  PKFilterVanishingPointCommand();
  void CreateSettingsRecord() override;
  // The recorded settings are not edited in the action palette.
  int CanEditSettings() override { return 0; }
  // 0 unless the context's window is a page window.
  int Execute(PKCommandContext* context) override;
  // The command's settings record, made first when it has none; null when
  // the record it holds is of another class.
  PKFilterVanishingPointCommandSettingsData* GetSettings();
};

}  // namespace PKTOOL
