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

int PKCommandFilterToneBase::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  const bool playing = PKActionPalette::IsPlaying() != 0;
  PKCommandSettingsDataBase* record = GetSettings();
  Values values;
  values.kind = m_kind;
  if (playing && record) FromRecord(*record, values);
  else StartValues(values);

  if (ShouldShowDialog() || !record) {
    // The dialog applies the filter itself, as one undo step, on OK.
    if (pkGetCommandDialogHost()->RunToneFilterDialog(values, 0) != IDOK) return Cancelled();
    if (!playing) Remember(values);
  } else {
    ApplyWithoutDialog(page, values);
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      if (step->GetSettings()) ToRecord(values, *step->GetSettings());
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandFilterToneBase::EditSettings() {
  PKCommandSettingsDataBase* record = GetSettings();
  if (!record) return 2;
  Values values;
  values.kind = m_kind;
  StartValues(values);
  if (record->NeedsDialog() == 0) FromRecord(*record, values);
  values.preview = 0;
  const int answer = pkGetCommandDialogHost()->RunToneFilterDialog(values, 1);
  if (answer != IDOK) return answer;
  ToRecord(values, *record);
  SetRecordedFlag(1);
  return answer;
}

// ---- Brightness and contrast ------------------------------------------------

PKCommandFilterContrast::PKCommandFilterContrast() : PKCommandFilterToneBase(kNumber, Values::kContrast) {}

void PKCommandFilterContrast::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterContrast()); }

void PKCommandFilterContrast::StartValues(Values& v) {
  v.block = _ADJUSTPARAM();
  PKPixelFilter::MakeIdentityTable(v.block.curve);
}

void PKCommandFilterContrast::FromRecord(PKCommandSettingsDataBase& record, Values& v) {
  StartValues(v);
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterContrast*>(&record)) {
    v.block.brightness = r->brightness;
    v.block.contrast = r->contrast;
  }
}

void PKCommandFilterContrast::ToRecord(const Values& v, PKCommandSettingsDataBase& record) {
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterContrast*>(&record)) {
    r->brightness = v.block.brightness;
    r->contrast = v.block.contrast;
  }
}

void PKCommandFilterContrast::ApplyWithoutDialog(PKPageDocument* page, const Values& v) {
  ApplyToneTableWithUndo(page, v.block, 0, kToneNameContrast);
}

// ---- Tone curve -------------------------------------------------------------

PKCommandFilterToneCurve::PKCommandFilterToneCurve() : PKCommandFilterToneBase(kNumber, Values::kToneCurve) {}

void PKCommandFilterToneCurve::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterToneCurve()); }

void PKCommandFilterToneCurve::StartValues(Values& v) {
  v.block = _ADJUSTPARAM();
  PKPixelFilter::MakeIdentityTable(v.block.curve);
}

void PKCommandFilterToneCurve::FromRecord(PKCommandSettingsDataBase& record, Values& v) {
  StartValues(v);
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterToneCurve*>(&record)) {
    v.block.pointCount = std::clamp<int32_t>(r->pointCount, 0, PKCommandSettingsDataFilterToneCurve::kMaxPoints);
    std::copy(std::begin(r->points), std::end(r->points), std::begin(v.block.points));
    std::copy(std::begin(r->table), std::end(r->table), std::begin(v.block.curve));
  }
}

void PKCommandFilterToneCurve::ToRecord(const Values& v, PKCommandSettingsDataBase& record) {
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterToneCurve*>(&record)) {
    r->pointCount = std::clamp<int32_t>(v.block.pointCount, 0, PKCommandSettingsDataFilterToneCurve::kMaxPoints);
    std::copy(std::begin(v.block.points), std::end(v.block.points), std::begin(r->points));
    std::copy(std::begin(v.block.curve), std::end(v.block.curve), std::begin(r->table));
  }
}

void PKCommandFilterToneCurve::ApplyWithoutDialog(PKPageDocument* page, const Values& v) {
  // Contrast and brightness stay 0: the table is the curve itself.
  ApplyToneTableWithUndo(page, v.block, 0, kToneNameCurve);
}

// ---- Levels -----------------------------------------------------------------

PKCommandFilterLevel::PKCommandFilterLevel() : PKCommandFilterToneBase(kNumber, Values::kLevels) {}

void PKCommandFilterLevel::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterLevel()); }

void PKCommandFilterLevel::StartValues(Values& v) {
  // All levels fields zero: the dialog's sliders keep their own start.
  v.block = _ADJUSTPARAM();
  PKPixelFilter::MakeIdentityTable(v.block.curve);
}

void PKCommandFilterLevel::FromRecord(PKCommandSettingsDataBase& record, Values& v) {
  StartValues(v);
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterLevel*>(&record)) r->ToBlock(v.block);
}

void PKCommandFilterLevel::ToRecord(const Values& v, PKCommandSettingsDataBase& record) {
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterLevel*>(&record)) r->FromBlock(v.block);
}

void PKCommandFilterLevel::ApplyWithoutDialog(PKPageDocument* page, const Values& v) {
  ApplyLevelsWithUndo(page, v.block, 0);
}

// ---- Threshold --------------------------------------------------------------

PKCommandFilterThreshold::PKCommandFilterThreshold() : PKCommandFilterToneBase(kNumber, Values::kThreshold) {}

void PKCommandFilterThreshold::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterThreshold()); }

void PKCommandFilterThreshold::StartValues(Values& v) {
  v.thresholdType = s_lastKind;
  v.threshold = s_lastThreshold;
  v.whiteTransparent = s_lastWhiteTransparent;
  v.preview = s_lastPreview;
}

void PKCommandFilterThreshold::FromRecord(PKCommandSettingsDataBase& record, Values& v) {
  StartValues(v);
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterThreshold*>(&record)) {
    v.thresholdType = r->kind;
    v.threshold = r->threshold;
    v.whiteTransparent = r->whiteTransparent;
  }
}

void PKCommandFilterThreshold::ToRecord(const Values& v, PKCommandSettingsDataBase& record) {
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterThreshold*>(&record)) {
    r->kind = v.thresholdType;
    r->threshold = v.threshold;
    r->whiteTransparent = v.whiteTransparent;
  }
}

void PKCommandFilterThreshold::ApplyWithoutDialog(PKPageDocument* page, const Values& v) {
  ApplyThresholdWithUndo(page, v.thresholdType, v.threshold, 0);
}

void PKCommandFilterThreshold::Remember(const Values& v) {
  s_lastKind = v.thresholdType;
  s_lastThreshold = v.threshold;
  s_lastWhiteTransparent = v.whiteTransparent;
  s_lastPreview = v.preview;
}

// ---- Posterize --------------------------------------------------------------

PKCommandFilterPosterize::PKCommandFilterPosterize() : PKCommandFilterToneBase(kNumber, Values::kPosterize) {}

void PKCommandFilterPosterize::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterPosterize()); }

void PKCommandFilterPosterize::StartValues(Values& v) {
  v.levelCount = s_lastLevelCount;
  v.preview = s_lastPreview;
}

void PKCommandFilterPosterize::FromRecord(PKCommandSettingsDataBase& record, Values& v) {
  StartValues(v);
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterPosterize*>(&record)) v.levelCount = r->levelCount;
}

void PKCommandFilterPosterize::ToRecord(const Values& v, PKCommandSettingsDataBase& record) {
  if (auto* r = dynamic_cast<PKCommandSettingsDataFilterPosterize*>(&record)) r->levelCount = v.levelCount;
}

void PKCommandFilterPosterize::ApplyWithoutDialog(PKPageDocument* page, const Values& v) {
  ApplyPosterizeWithUndo(page, v.levelCount, 0);
}

void PKCommandFilterPosterize::Remember(const Values& v) {
  s_lastLevelCount = v.levelCount;
  s_lastPreview = v.preview;
}

}  // namespace PKTOOL
