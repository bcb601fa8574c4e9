#include "PKVectorSmoothParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKVectorSmoothParam::PKVectorSmoothParam() : PKFilterToolParam(kToolKindLineSmooth) {}

void PKVectorSmoothParam::Copy(const PKVectorSmoothParam& source) {
  if (&source == this) return;
  PKFilterToolParam::Copy(source);
  useConnect = source.useConnect;
  connectPower = source.connectPower;
  useSmooth = source.useSmooth;
  smoothPower = source.smoothPower;
  useDust = source.useDust;
  dustSize = source.dustSize;
  wholeLine = source.wholeLine;
}

void PKVectorSmoothParam::Reset() {
  PKFilterToolParam::Reset();
  useConnect = 1;
  connectPower = 4;
  useSmooth = 1;
  smoothPower = 4;
  useDust = 0;
  dustSize = KxLength(2.0, KxLength::kUnitMillimeter);
  wholeLine = 0;
}

int PKVectorSmoothParam::ReadValues(KxPreferenceFile& file) {
  if (!PKFilterToolParam::ReadValues(file)) return 0;
  return ReadParamInt(file, "VectorUseConnect", useConnect) &&
         ReadParamInt(file, "VectorConnectPower", connectPower) &&
         ReadParamInt(file, "VectorUseSmooth", useSmooth) &&
         ReadParamInt(file, "VectorSmoothPower", smoothPower) &&
         ReadParamInt(file, "VectorUseDust", useDust) &&
         ReadParamLength(file, "VectorDust", dustSize) &&
         ReadParamInt(file, "VectorWholeLine", wholeLine) ? 1 : 0;
}

void PKVectorSmoothParam::WriteValues(KxPreferenceFile& file) {
  PKFilterToolParam::WriteValues(file);
  try {
    WriteParamInt(file, "VectorUseConnect", useConnect);
    WriteParamInt(file, "VectorConnectPower", connectPower);
    WriteParamInt(file, "VectorUseSmooth", useSmooth);
    WriteParamInt(file, "VectorSmoothPower", smoothPower);
    WriteParamInt(file, "VectorUseDust", useDust);
    WriteParamLength(file, "VectorDust", dustSize);
    WriteParamInt(file, "VectorWholeLine", wholeLine);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
