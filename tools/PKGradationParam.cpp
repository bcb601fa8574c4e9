/*
 * Keeps the gradation settings in memory and in the preference file in step through one field
 * table. Resetting, reading and writing all walk kGradationFields, so a key added there is covered
 * by the three, while Copy names its fields by hand and has to be extended separately.
 */
#include "PKGradationParam.h"

#include <algorithm>
#include <cstring>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {

using Gradation = PKGradationParam;

// The factory curve: straight from black to white.
void ResetCurve(Gradation& g) {
  // Zeroing the array also sets the first point, (0, 0), so just the second needs a value.
  memset(g.curve, 0, sizeof g.curve);
  g.curve[1] = POINT{255, 255};
  g.curveCount = 2;
}

// The gradation keys in file order; every one fails the read, the tone part's too.
constexpr PKParamField<Gradation> kGradationFields[] = {
    {"CreateMode", &Gradation::createMode},
    {"RepeatType", &Gradation::repeatType},
    {"InCircleOnly", &Gradation::inCircleOnly},
    {"ToneCreate", &Gradation::createTone, 1},
    {"GradationPtCnt",
     PKParamPoints<Gradation>{"GradationPt", 2, [](Gradation& g) { return std::span<POINT>(g.curve); },
                              &Gradation::curveCount, &ResetCurve}},
    {nullptr, &PKPartOf<&Gradation::tone>},
};

}  // namespace

PKGradationParam::PKGradationParam() : PKShapeParam(kToolKindGradation) { m_flags = kFlagVariant; }

void PKGradationParam::Copy(const PKGradationParam& source) {
  if (&source == this) return;
  createMode = source.createMode;
  repeatType = source.repeatType;
  inCircleOnly = source.inCircleOnly;
  createTone = source.createTone;
  // The clamp bounds the memcpy to the array whatever count the source holds. Entries past the
  // count keep this record's former points.
  const int count = std::clamp(source.curveCount, 0, int32_t(kMaxCurvePoints));
  memcpy(curve, source.curve, sizeof(POINT) * size_t(count));
  curveCount = source.curveCount;
  tone.Copy(source.tone);
  PKShapeParam::Copy(source);
}

void PKGradationParam::Reset() {
  // The table holds just this class's own fields, so the inherited ones need the base call.
  PKResetParamFields(*this, kGradationFields);
  PKShapeParam::Reset();
}

int PKGradationParam::ReadValues(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kGradationFields) ? 1 : 0;
}

void PKGradationParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kGradationFields); }

}  // namespace PKTOOL
