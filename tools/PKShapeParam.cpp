#include "PKShapeParam.h"

#include "KxException.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {

// Size always; tapers for the open figures; the magnet for all but the polygon.
uint32_t GeneralFlags(int kind) {
  if (kind == kToolKindShapePolygon) return PKBrushGeneralParam::kSize;
  if (kind >= kToolKindShapeLine && kind <= kToolKindShapeCurve)
    return PKBrushGeneralParam::kSize | PKBrushGeneralParam::kTapers | PKBrushGeneralParam::kMagnet;
  return PKBrushGeneralParam::kSize | PKBrushGeneralParam::kMagnet;
}

}  // namespace

PKShapeParam::PKShapeParam(int kind)
    : general(GeneralFlags(kind)), shape(PKBrushShapeParam::kPolygon), color(0) {
  m_toolKind = kind;
}

void PKShapeParam::Copy(const PKShapeParam& source) {
  if (&source == this) return;
  general.Copy(source.general);
  shape.Copy(source.shape);
  color.Copy(source.color);
  angleLock = source.angleLock;
  proportionLock = source.proportionLock;
  horizontalRate = source.horizontalRate;
  verticalRate = source.verticalRate;
  startAtCentre = source.startAtCentre;
  enableRotate = source.enableRotate;
  polygonCorners = source.polygonCorners;
  polylineSpline = source.polylineSpline;
  fillClosed = source.fillClosed;
  createRuler = source.createRuler;
  CopyFrom(source);
}

void PKShapeParam::Reset() {
  general.Reset();
  shape.Reset();
  color.Reset();
  angleLock = 0;
  proportionLock = 0;
  horizontalRate = verticalRate = 1.0;
  startAtCentre = 0;
  enableRotate = 1;
  polygonCorners = 5;
  polylineSpline = 0;
  fillClosed = 0;
  createRuler = 0;
}

int PKShapeParam::ReadValues(KxPreferenceFile& file) {
  if (!general.Read(file) || !shape.Read(file)) return 0;
  if (!ReadRatioSettings(file, proportionLock, horizontalRate, verticalRate, startAtCentre)) return 0;
  if (!ReadParamInt(file, "EnableRotate", enableRotate) || !ReadParamInt(file, "AngleLock", angleLock) ||
      !ReadParamUInt(file, "PolyPoints", polygonCorners) || !ReadParamInt(file, "PolySpline", polylineSpline))
    return 0;
  if (!ReadParamInt(file, "FillClose", fillClosed)) fillClosed = 0;
  if (!ReadParamInt(file, "CreateRuler", createRuler)) createRuler = 0;
  color.Read(file);
  return 1;
}

void PKShapeParam::WriteValues(KxPreferenceFile& file) {
  general.Write(file);
  shape.Write(file);
  WriteRatioSettings(file, proportionLock, horizontalRate, verticalRate, startAtCentre);
  try {
    WriteParamInt(file, "EnableRotate", enableRotate);
    WriteParamInt(file, "AngleLock", angleLock);
    WriteParamUInt(file, "PolyPoints", polygonCorners);
    WriteParamInt(file, "PolySpline", polylineSpline);
    WriteParamInt(file, "FillClose", fillClosed);
    WriteParamInt(file, "CreateRuler", createRuler);
  } catch (const KxException&) {
  }
  color.Write(file);
}

}  // namespace PKTOOL
