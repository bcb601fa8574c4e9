// The stream-line command (716): the step an action records when stream
// lines are applied, holding a copy of the filter's settings block. Run from
// an action it makes the recorded settings the last-used ones and opens the
// page window's stream lines with them: with their page when the step shows
// its dialog, else drawn at once.
#pragma once

#include "PKCommandTable.h"
#include "PKCommandBase.h"
#include "PKCommandSettingsDataBase.h"
#include "PKFilterStreamLine.h"

namespace PKTOOL {

class PKFilterStreamLineCommandSettingsData : public PKCommandSettingsDataBase {
public:
  PKFilterStreamLineCommandSettingsData() { SetStreamLineDefaults(data); }
  // Ten lines: count, length, width, angle, bend, spacing, lag, entry and
  // exit taper, colour; a variation switched on follows its value.
  int GetLineCount() override { return 10; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  _STREAMLINE_DATA data;
};

class PKFilterStreamLineCommand : public PKCommandBase {
public:
  enum { kNumber = kNumFilterStreamLine };

  PKFilterStreamLineCommand();
  void CreateSettingsRecord() override;
  // The recorded settings are not edited in the action palette.
  int CanEditSettings() override { return 0; }
  // 0 unless the context's window is a page window.
  int Execute(PKCommandContext* context) override;
  // The command's settings record, made first when it has none; null when
  // the record it holds is of another class (nothing is made then).
  PKFilterStreamLineCommandSettingsData* GetSettingsData();
};

}  // namespace PKTOOL
