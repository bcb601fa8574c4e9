/*
 * Runs five tone filters through one shared Execute and EditSettings, with the differences between
 * filters held in ToneFilterPart specializations picked at compile time by the record type. One
 * Values object carries the settings all the way: it is filled from start values or from a step's
 * record, handed to the dialog or to the filter's Apply, and then written into a record. Read and
 * Write cover only the fields a record holds, so a Start must always come before a Read. Threshold
 * and posterize also share PKToneFilterLastRun, which Remember writes and Start reads.
 */
#include "PKCommandFilterTone.h"

#include <algorithm>
#include <memory>

#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterTone.h"
#include "PKLayerCommandSupport.h"
#include "PKCurrentLayerFilters.h"
#include "win32/user.h"

namespace PKTOOL {

using Values = PKToneFilterDialogValues;

// ---- The frame --------------------------------------------------------------

PKCommandFilterToneBase::PKCommandFilterToneBase(int32_t number, int32_t kind) : m_kind(kind) {
  SetupFromTable(number);
}

// The command's own record supplies values only during playback; any other run opens with the
// start values, even when a record exists. A cancelled dialog leaves through Cancelled() before
// anything is remembered or recorded.
int PKCommandFilterToneBase::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  const bool playing = PKActionPalette::IsPlaying() != 0;
  PKCommandSettingsDataBase* record = GetSettings();
  Values values;
  values.kind = m_kind;
  if (playing && record) FromRecord(*record, values);
  else StartValues(values);

  // Without a record there are no recorded values to play, so the dialog is shown even when
  // ShouldShowDialog() answers 0.
  if (ShouldShowDialog() || !record) {
    // The dialog applies the filter itself, as one undo step, on OK.
    if (pkGetCommandDialogHost()->RunToneFilterDialog(values, 0) != IDOK) return Cancelled();
    // Playback skips this, so playing a threshold step with its dialog does not change what the
    // user's next threshold dialog opens with.
    if (!playing) Remember(values);
  } else {
    ApplyWithoutDialog(page, values);
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      // The recorded step is a new command of the same number with its own record, so this
      // command's record keeps its values while the palette gets the ones just used.
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      if (step->GetSettings()) ToRecord(values, *step->GetSettings());
      // The palette owns the step only when RecordCommand answers non-zero. Otherwise the
      // unique_ptr keeps it and deletes it at the end of the block.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

// Answers 2 when there is no record to edit, else the dialog's own answer. The record is written
// only after IDOK, so a cancelled edit leaves it as it was.
int PKCommandFilterToneBase::EditSettings() {
  PKCommandSettingsDataBase* record = GetSettings();
  if (!record) return 2;
  Values values;
  values.kind = m_kind;
  StartValues(values);
  // A record that still needs its dialog has no values worth reading, so the edit then begins from
  // the start values set above.
  if (record->NeedsDialog() == 0) FromRecord(*record, values);
  // This must follow both fills, because the Start of threshold and posterize copies the preview
  // flag of the last run.
  values.preview = 0;
  const int answer = pkGetCommandDialogHost()->RunToneFilterDialog(values, 1);
  if (answer != IDOK) return answer;
  ToRecord(values, *record);
  SetRecordedFlag(1);
  return answer;
}

// ---- The filters' own parts -------------------------------------------------

namespace {

// Each filter's part, keyed by its record: number and dialog kind, start
// values, the values' fields read from and written to the record, the run
// without the dialog and what a run outside playback remembers.
template <class Record>
struct ToneFilterPart;

// Contrast, curve and levels open afresh on an identity curve with every other
// field zero (the levels dialog's sliders keep their own start) and remember
// nothing.
struct FreshToneStart {
  static void Start(Values& v) {
    // The whole block is replaced first; doing this after the identity table was made would wipe
    // the curve again.
    v.block = _ADJUSTPARAM();
    PKPixelFilter::MakeIdentityTable(v.block.curve);
  }
  static void Remember(const Values&) {}
};

template <>
struct ToneFilterPart<PKCommandSettingsDataFilterContrast> : FreshToneStart {
  static constexpr int32_t kNumber = kNumFilterContrast;
  static constexpr int32_t kKind = Values::kContrast;
  static void Read(const PKCommandSettingsDataFilterContrast& r, Values& v) {
    // Only these two fields are read, so the curve stays the identity that Start made.
    // ApplyToneTableWithUndo receives the whole block, so without that Start it would work on a
    // stale curve.
    v.block.brightness = r.brightness;
    v.block.contrast = r.contrast;
  }
  static void Write(const Values& v, PKCommandSettingsDataFilterContrast& r) {
    r.brightness = v.block.brightness;
    r.contrast = v.block.contrast;
  }
  static void Apply(PKPageDocument* page, const Values& v) {
    ApplyToneTableWithUndo(page, v.block, 0, kToneNameContrast);
  }
};

template <>
struct ToneFilterPart<PKCommandSettingsDataFilterToneCurve> : FreshToneStart {
  using Record = PKCommandSettingsDataFilterToneCurve;
  static constexpr int32_t kNumber = kNumFilterToneCurve;
  static constexpr int32_t kKind = Values::kToneCurve;
  static void Read(const Record& r, Values& v) {
    // The count is limited in both directions: -3 becomes 0, and kMaxPoints + 4 becomes
    // kMaxPoints.
    v.block.pointCount = std::clamp<int32_t>(r.pointCount, 0, Record::kMaxPoints);
    // The full array is copied whatever the count says. std::copy checks no bounds and Write
    // copies the other way, so the point arrays of block and record must have equal lengths, and
    // so must the tables.
    std::copy(std::begin(r.points), std::end(r.points), std::begin(v.block.points));
    std::copy(std::begin(r.table), std::end(r.table), std::begin(v.block.curve));
  }
  static void Write(const Values& v, Record& r) {
    r.pointCount = std::clamp<int32_t>(v.block.pointCount, 0, Record::kMaxPoints);
    std::copy(std::begin(v.block.points), std::end(v.block.points), std::begin(r.points));
    std::copy(std::begin(v.block.curve), std::end(v.block.curve), std::begin(r.table));
  }
  static void Apply(PKPageDocument* page, const Values& v) {
    // Contrast and brightness stay 0: the table is the curve itself.
    ApplyToneTableWithUndo(page, v.block, 0, kToneNameCurve);
  }
};

template <>
struct ToneFilterPart<PKCommandSettingsDataFilterLevel> : FreshToneStart {
  static constexpr int32_t kNumber = kNumFilterLevel;
  static constexpr int32_t kKind = Values::kLevels;
  // The record converts to and from the block itself, so a new levels field has to be added to
  // both ToBlock and FromBlock.
  static void Read(const PKCommandSettingsDataFilterLevel& r, Values& v) { r.ToBlock(v.block); }
  static void Write(const Values& v, PKCommandSettingsDataFilterLevel& r) { r.FromBlock(v.block); }
  static void Apply(PKPageDocument* page, const Values& v) { ApplyLevelsWithUndo(page, v.block, 0); }
};

template <>
struct ToneFilterPart<PKCommandSettingsDataFilterThreshold> {
  static constexpr int32_t kNumber = kNumFilterThreshold;
  static constexpr int32_t kKind = Values::kThreshold;
  static void Start(Values& v) {
    // The fields are copied one by one because assigning the whole struct would also replace the
    // dialog kind the caller has already set.
    const Values& last = PKToneFilterLastRun::threshold;
    v.thresholdType = last.thresholdType;
    v.threshold = last.threshold;
    v.whiteTransparent = last.whiteTransparent;
    v.preview = last.preview;
  }
  static void Read(const PKCommandSettingsDataFilterThreshold& r, Values& v) {
    // The record's kind is the threshold type, not the dialog kind in Values. The record holds no
    // preview flag, so that one stays as Start left it.
    v.thresholdType = r.kind;
    v.threshold = r.threshold;
    v.whiteTransparent = r.whiteTransparent;
  }
  static void Write(const Values& v, PKCommandSettingsDataFilterThreshold& r) {
    r.kind = v.thresholdType;
    r.threshold = v.threshold;
    r.whiteTransparent = v.whiteTransparent;
  }
  static void Apply(PKPageDocument* page, const Values& v) {
    ApplyThresholdWithUndo(page, v.thresholdType, v.threshold, 0);
  }
  static void Remember(const Values& v) {
    PKToneFilterLastRun::threshold = v;
  }
};

template <>
struct ToneFilterPart<PKCommandSettingsDataFilterPosterize> {
  static constexpr int32_t kNumber = kNumFilterPosterize;
  static constexpr int32_t kKind = Values::kPosterize;
  static void Start(Values& v) {
    // As with threshold, only the filter's own fields are taken, and the kind set by the caller
    // survives.
    v.levelCount = PKToneFilterLastRun::posterize.levelCount;
    v.preview = PKToneFilterLastRun::posterize.preview;
  }
  static void Read(const PKCommandSettingsDataFilterPosterize& r, Values& v) { v.levelCount = r.levelCount; }
  static void Write(const Values& v, PKCommandSettingsDataFilterPosterize& r) { r.levelCount = v.levelCount; }
  static void Apply(PKPageDocument* page, const Values& v) { ApplyPosterizeWithUndo(page, v.levelCount, 0); }
  static void Remember(const Values& v) { PKToneFilterLastRun::posterize = v; }
};

}  // namespace

// ---- One filter -------------------------------------------------------------

template <class Record>
PKCommandFilterToneOf<Record>::PKCommandFilterToneOf()
    : PKCommandFilterToneBase(ToneFilterPart<Record>::kNumber, ToneFilterPart<Record>::kKind) {}

template <class Record>
void PKCommandFilterToneOf<Record>::CreateSettingsRecord() {
  // FromRecord and ToRecord cast to exactly this type, so a step made here always matches them.
  SetSettings(new Record());
}

template <class Record>
void PKCommandFilterToneOf<Record>::StartValues(Values& v) {
  ToneFilterPart<Record>::Start(v);
}

// A record of another type (a damaged action file) leaves the start values.
template <class Record>
void PKCommandFilterToneOf<Record>::FromRecord(PKCommandSettingsDataBase& record, Values& v) {
  // Start fills the fields that Read does not touch, such as the curve of a contrast step or the
  // preview flag of a threshold step.
  ToneFilterPart<Record>::Start(v);
  if (auto* r = dynamic_cast<Record*>(&record)) ToneFilterPart<Record>::Read(*r, v);
}

template <class Record>
void PKCommandFilterToneOf<Record>::ToRecord(const Values& v, PKCommandSettingsDataBase& record) {
  // A record of another type is left unwritten, without an error.
  if (auto* r = dynamic_cast<Record*>(&record)) ToneFilterPart<Record>::Write(v, *r);
}

template <class Record>
void PKCommandFilterToneOf<Record>::ApplyWithoutDialog(PKPageDocument* page, const Values& v) {
  ToneFilterPart<Record>::Apply(page, v);
}

template <class Record>
void PKCommandFilterToneOf<Record>::Remember(const Values& v) {
  ToneFilterPart<Record>::Remember(v);
}

// The member bodies exist only in this .cpp and the header declares these instantiations extern,
// so each record type needs its line here or its users fail to link. A further filter needs a
// ToneFilterPart specialization above, an extern line and an alias in the header, and a line here.
template class PKCommandFilterToneOf<PKCommandSettingsDataFilterContrast>;
template class PKCommandFilterToneOf<PKCommandSettingsDataFilterToneCurve>;
template class PKCommandFilterToneOf<PKCommandSettingsDataFilterLevel>;
template class PKCommandFilterToneOf<PKCommandSettingsDataFilterThreshold>;
template class PKCommandFilterToneOf<PKCommandSettingsDataFilterPosterize>;

}  // namespace PKTOOL
