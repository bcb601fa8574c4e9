/*
 * One field table drives Reset and the generated field loops for the stroke part of a brush
 * record, so a value belongs in kStrokeFields to take part in them. Copy is written out by hand
 * and needs its own line for each value.
 */
#include "PKBrushStrokeParam.h"

#include "KxString.h"
#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolResources.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKBrushStrokeParam> kStrokeFields[] = {
    {"StrokeInterval", &PKBrushStrokeParam::interval, 5.0},
    {"StrokeIntervalMinimum", &PKBrushStrokeParam::intervalMinimum, 100},
    {"IntervalControlParameters", &PKBrushStrokeParam::intervalControl, 0, PKMissing::kKeeps,
     PKBrushStrokeParam::kIntervalControl},
};

}  // namespace

PKBrushStrokeParam::PKBrushStrokeParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

PK_PARAM_PART_FIELD_LOOPS(PKBrushStrokeParam, kStrokeFields)

void PKBrushStrokeParam::Reset() { PKResetParamFields(*this, kStrokeFields); }

void PKBrushStrokeParam::Copy(const PKBrushStrokeParam& source) {
  flags = source.flags;
  interval = source.interval;
  intervalMinimum = source.intervalMinimum;
  // flags already holds the source's bits here. Without the control bit this record keeps its
  // earlier intervalControl.
  if (flags & kIntervalControl) intervalControl.Copy(source.intervalControl);
}

void LoadBrushStyleName(KxString& out, int style) {
  static const uint32_t kNames[] = {5221, 5220, 5222};  // pen, stamp, airbrush
  if (style >= 1 && style <= 3) LoadToolString(out, kNames[style - 1]);
}

}  // namespace PKTOOL
