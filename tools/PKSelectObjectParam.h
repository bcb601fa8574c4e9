// The parameter record of the object-selection tool: ruler and guide snapping.
#pragma once

#include "KxLength.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKSelectObjectParam : public PKToolParam {
public:
  PKSelectObjectParam();
  virtual void Copy(const PKSelectObjectParam& source);
  void Reset() override;
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  int32_t rulerContinuous = 0;  // "RulerContinuous"
  int32_t guideSnapRuler = 1;   // "GuideSnapRuler"
  int32_t allLayers = 1;        // "SelectObjectAllLayer"
  KxLength snapInterval{1.0, KxLength::kUnitMillimeter};  // "GuideSnapRulerInterval..."
};

}  // namespace PKTOOL
