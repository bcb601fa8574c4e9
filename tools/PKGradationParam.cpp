#include "PKGradationParam.h"

#include <algorithm>
#include <cstring>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

PKGradationParam::PKGradationParam() : PKShapeParam(kToolKindGradation) { m_flags = kFlagVariant; }

void PKGradationParam::Copy(const PKGradationParam& source) {
  if (&source == this) return;
  createMode = source.createMode;
  repeatType = source.repeatType;
  inCircleOnly = source.inCircleOnly;
  createTone = source.createTone;
  const int count = std::clamp(source.curveCount, 0, int32_t(kMaxCurvePoints));
  memcpy(curve, source.curve, sizeof(POINT) * size_t(count));
  curveCount = source.curveCount;
  tone.Copy(source.tone);
  PKShapeParam::Copy(source);
}

void PKGradationParam::Reset() {
  createMode = repeatType = inCircleOnly = 0;
  createTone = 1;
  memset(curve, 0, sizeof curve);
  curve[1] = POINT{255, 255};
  curveCount = 2;
  tone.Reset();
  PKShapeParam::Reset();
}

int PKGradationParam::ReadValues(KxPreferenceFile& file) {
  int32_t count = 0;
  KxString text;
  if (!ReadParamInt(file, "CreateMode", createMode) || !ReadParamInt(file, "RepeatType", repeatType) ||
      !ReadParamInt(file, "InCircleOnly", inCircleOnly) || !ReadParamInt(file, "ToneCreate", createTone) ||
      !ReadParamInt(file, "GradationPtCnt", count) || !file.GetPreferenceFile("GradationPt", text))
    return 0;
  POINT read[kMaxCurvePoints] = {};
  const int n = ReadPointList(read, kMaxCurvePoints, text);
  if (n != count || n < 2) return 0;
  memcpy(curve, read, sizeof read);
  curveCount = n;
  return tone.Read(file);
}

void PKGradationParam::WriteValues(KxPreferenceFile& file) {
  try {
    WriteParamInt(file, "CreateMode", createMode);
    WriteParamInt(file, "RepeatType", repeatType);
    WriteParamInt(file, "InCircleOnly", inCircleOnly);
    WriteParamInt(file, "ToneCreate", createTone);
    const int count = std::clamp(curveCount, 0, int32_t(kMaxCurvePoints));
    KxString text;
    WritePointList(text, curve, count);
    WriteParamInt(file, "GradationPtCnt", count);
    file.SetPreferenceFile("GradationPt", text.GetStr());
  } catch (const KxException&) {
  }
  tone.Write(file);
}

}  // namespace PKTOOL
