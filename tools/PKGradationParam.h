// The parameter record of the gradation tool: its own keys (creation mode,
// repeat type, the gradation curve of up to 32 points, the tone part). The
// inherited shape fields are neither read nor written and keep their Reset
// values. The gradation tool keeps tool variants.
#pragma once

#include "PKShapeParam.h"
#include "PKToneParam.h"
#include "win32/base.h"

namespace PKTOOL {

class PKGradationParam : public PKShapeParam {
public:
  static constexpr int kMaxCurvePoints = 32;

  PKGradationParam();

  using PKShapeParam::Copy;
  virtual void Copy(const PKGradationParam& source);
  void Reset() override;
  // Every key is required; a curve whose pairs differ from its count or has
  // fewer than 2 points fails the read.
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  PKToneParam tone;
  int32_t createMode = 0;
  int32_t repeatType = 0;
  int32_t inCircleOnly = 0;
  POINT curve[kMaxCurvePoints] = {};  // "GradationPt"
  int32_t curveCount = 2;              // "GradationPtCnt", 2 to 32
  int32_t createTone = 1;              // "ToneCreate"
};

}  // namespace PKTOOL
