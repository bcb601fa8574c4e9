// The tone filter commands of the Filter menu: brightness and contrast, tone
// curve, levels, threshold and posterize. Outside playback each runs the
// program's long-lived dialog of its filter, which previews on the current
// layer and applies the filter as one undo step on OK; a recorded step plays
// without its dialog (unless its dialog flag asks for it) and applies the
// recorded values itself. While recording, a run adds a step with the
// values it used. Threshold and posterize remember the values of their last
// run outside playback for the next opening; the others open afresh.
#pragma once

#include "PKCommandBase.h"
#include "PKCommandDialogHost.h"

namespace PKTOOL {

class PKPageDocument;

// The frame the five share: the dialog decision, the values' way in and out
// of the step's record, and the step recorded after the run.
class PKCommandFilterToneBase : public PKCommandBase {
public:
  int Execute(PKCommandContext* context) override;
  // A fresh dialog of the filter edits the record's values (settings only).
  int EditSettings() override;

protected:
  explicit PKCommandFilterToneBase(int32_t number, int32_t kind);
  // The values a run outside playback opens with.
  virtual void StartValues(PKToneFilterDialogValues& values) = 0;
  virtual void FromRecord(PKCommandSettingsDataBase& record, PKToneFilterDialogValues& values) = 0;
  virtual void ToRecord(const PKToneFilterDialogValues& values, PKCommandSettingsDataBase& record) = 0;
  // The run without the dialog: the operation with undo of the filter.
  virtual void ApplyWithoutDialog(PKPageDocument* page, const PKToneFilterDialogValues& values) = 0;
  // After OK outside playback: the values to open with next time.
  virtual void Remember(const PKToneFilterDialogValues&) {}

private:
  int32_t m_kind;
};

class PKCommandSettingsDataFilterContrast;
class PKCommandSettingsDataFilterToneCurve;
class PKCommandSettingsDataFilterLevel;
class PKCommandSettingsDataFilterThreshold;
class PKCommandSettingsDataFilterPosterize;

// One filter of the five, named by the record its steps keep. What differs
// between them (number and dialog kind, start values, the values' fields in
// the record, the run without the dialog, what a run remembers) is the
// filter's own part of the .cpp; the record's type is checked here once.
template <class Record>
class PKCommandFilterToneOf final : public PKCommandFilterToneBase {
public:
  PKCommandFilterToneOf();
  void CreateSettingsRecord() override;

protected:
  void StartValues(PKToneFilterDialogValues& values) override;
  void FromRecord(PKCommandSettingsDataBase& record, PKToneFilterDialogValues& values) override;
  void ToRecord(const PKToneFilterDialogValues& values, PKCommandSettingsDataBase& record) override;
  void ApplyWithoutDialog(PKPageDocument* page, const PKToneFilterDialogValues& values) override;
  void Remember(const PKToneFilterDialogValues& values) override;
};

extern template class PKCommandFilterToneOf<PKCommandSettingsDataFilterContrast>;
extern template class PKCommandFilterToneOf<PKCommandSettingsDataFilterToneCurve>;
extern template class PKCommandFilterToneOf<PKCommandSettingsDataFilterLevel>;
extern template class PKCommandFilterToneOf<PKCommandSettingsDataFilterThreshold>;
extern template class PKCommandFilterToneOf<PKCommandSettingsDataFilterPosterize>;

using PKCommandFilterContrast = PKCommandFilterToneOf<PKCommandSettingsDataFilterContrast>;
using PKCommandFilterToneCurve = PKCommandFilterToneOf<PKCommandSettingsDataFilterToneCurve>;
using PKCommandFilterLevel = PKCommandFilterToneOf<PKCommandSettingsDataFilterLevel>;
using PKCommandFilterThreshold = PKCommandFilterToneOf<PKCommandSettingsDataFilterThreshold>;
using PKCommandFilterPosterize = PKCommandFilterToneOf<PKCommandSettingsDataFilterPosterize>;

// What threshold and posterize open with: the values of their last run
// outside playback, kept for the whole run of the program.
struct PKToneFilterLastRun {
  static inline PKToneFilterDialogValues threshold;
  static inline PKToneFilterDialogValues posterize;
};

}  // namespace PKTOOL
