#include "PKSelectObjectParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKSelectObjectParam::PKSelectObjectParam() { m_toolKind = kToolKindSelectObject; }

void PKSelectObjectParam::Copy(const PKSelectObjectParam& source) {
  if (&source == this) return;
  rulerContinuous = source.rulerContinuous;
  guideSnapRuler = source.guideSnapRuler;
  allLayers = source.allLayers;
  snapInterval = source.snapInterval;
  CopyFrom(source);
}

void PKSelectObjectParam::Reset() {
  rulerContinuous = 0;
  guideSnapRuler = 1;
  allLayers = 1;
  snapInterval = KxLength(1.0, KxLength::kUnitMillimeter);
}

int PKSelectObjectParam::ReadValues(KxPreferenceFile& file) {
  return ReadParamInt(file, "RulerContinuous", rulerContinuous) &&
                 ReadParamInt(file, "GuideSnapRuler", guideSnapRuler) &&
                 ReadParamInt(file, "SelectObjectAllLayer", allLayers) &&
                 ReadParamLength(file, "GuideSnapRulerInterval", snapInterval)
             ? 1
             : 0;
}

void PKSelectObjectParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "RulerContinuous", rulerContinuous);
    WriteParamInt(file, "GuideSnapRuler", guideSnapRuler);
    WriteParamInt(file, "SelectObjectAllLayer", allLayers);
    WriteParamLength(file, "GuideSnapRulerInterval", snapInterval);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
