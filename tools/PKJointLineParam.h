// The parameter record of the joint-line tool: the joint's colour and width.
#pragma once

#include "KxLength.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKJointLineParam : public PKToolParam {
public:
  PKJointLineParam();
  virtual void Copy(const PKJointLineParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t jointColor = 0;  // "JointColor"
  KxLength jointWidth;     // "JointWidth...", 0.2 mm
};

}  // namespace PKTOOL
