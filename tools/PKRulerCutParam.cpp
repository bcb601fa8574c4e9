#include "PKRulerCutParam.h"

#include "KxPreferenceFile.h"
#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolAppHost.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

// The panel gaps in file order (the vertical one's unit key is spelt as older files have it).
constexpr PKParamField<PKRulerCutParam> kRulerCutFields[] = {
    {"CutIntervalHorz", &PKRulerCutParam::horizontalInterval, 3.0},
    {"CutIntervalVertData",
     PKParamLengthKeys<PKRulerCutParam>{&PKRulerCutParam::verticalInterval, "CutIntervalVertRes",
                                        "CutIntervaltVertUnit"},
     5.0},
    {"AngleLock", &PKRulerCutParam::angleLock},
};

}  // namespace

PKRulerCutParam::PKRulerCutParam() { m_toolKind = kToolKindRulerCut; }

void PKRulerCutParam::Copy(const PKRulerCutParam& source) {
  if (&source == this) return;
  horizontalInterval = source.horizontalInterval;
  verticalInterval = source.verticalInterval;
  angleLock = source.angleLock;
  CopyFrom(source);
}

void PKRulerCutParam::Reset() { PKResetParamFields(*this, kRulerCutFields); }

int PKRulerCutParam::ReadValues(KxPreferenceFile& file) {
  if (!PKReadParamFields(file, *this, kRulerCutFields)) return 0;
  // The panel gaps are the preferences' to keep; a program without its
  // application object takes the preferences' factory values.
  const PKToolAppHost* host = pkGetToolAppHost();
  horizontalInterval.Set(host->GetRulerCutGap(0), KxLength::kUnitMillimeter, 0.0);
  verticalInterval.Set(host->GetRulerCutGap(1), KxLength::kUnitMillimeter, 0.0);
  return 1;
}

void PKRulerCutParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kRulerCutFields); }

}  // namespace PKTOOL
