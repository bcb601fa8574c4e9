// The tone part of the gradation record: the screen ruling and angle of the
// tone a gradation can make. Both keys are required.
#pragma once

#include "PKCommonParamBase.h"

namespace PKTOOL {

class PKToneParam : public PKCommonParamBase {
public:
  PKToneParam() : PKCommonParamBase(0) {}
  int Read(KxPreferenceFile& file) override;
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKToneParam& source);

  double screenRuling = 60.0;  // lines per inch, "ToneLine"
  int32_t screenAngle = 45;    // degrees, "ToneAngle"
};

}  // namespace PKTOOL
