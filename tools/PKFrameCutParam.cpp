#include "PKFrameCutParam.h"

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKAppHost.h"
#include "PKDocWindow.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "PKToolResources.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {

constexpr int32_t kDefaultPreviewResolution = 150;

int32_t FrontPageResolution() {
  PKAppHost* app = pkGetAppHost();
  auto* window = app ? dynamic_cast<PKPageWindow*>(app->FindTopDocWindow(0)) : nullptr;
  PKPageDocument* page = window ? window->GetPageDocument() : nullptr;
  PKPageInfo* info = page ? page->GetPageInfo() : nullptr;
  return info ? int32_t(info->GetBaseResolution()) : kDefaultPreviewResolution;
}

}  // namespace

PKFrameCutParam::PKFrameCutParam()
    : general(PKBrushGeneralParam::kSize), shape(PKBrushShapeParam::kPolygon) {
  m_toolKind = kToolKindFrameCut;
}

void PKFrameCutParam::Copy(const PKFrameCutParam& source) {
  if (&source == this) return;
  PKFrameCutValues::operator=(source);
  general.Copy(source.general);
  shape.Copy(source.shape);
  CopyFrom(source);
}

void PKFrameCutParam::Reset() {
  PKFrameCutValues::operator=(PKFrameCutValues{});
  LoadToolString(layerName, 10100);
  previewResolution = FrontPageResolution();
  general.Reset();
  shape.Reset();
}

int PKFrameCutParam::ReadValues(KxPreferenceFile& file) {
  file.GetPreferenceFile("FrameCutLayerName", layerName);
  ReadParamInt(file, "FrameCutPreviewRes", previewResolution);
  ReadParamInt(file, "FrameCutPreviewBitCount", previewBitCount);
  if (previewBitCount != 2 && previewBitCount != 32) previewBitCount = 2;
  ReadRatioSettings(file, proportionLock, horizontalRate, verticalRate, startAtCentre);
  ReadParamUInt(file, "FrameCutCreateType", createType);
  general.Read(file);
  shape.Read(file);
  ReadParamInt(file, "EnableRotate", enableRotate);
  ReadParamInt(file, "AngleLock", angleLock);
  ReadParamUInt(file, "PolyPoints", polygonCorners);
  ReadParamInt(file, "FrameCutLineAngleLock", lineAngleLock);
  ReadParamInt(file, "PolySpline", polylineSpline);
  ReadParamInt(file, "FrameCutInsideFill", insideFill);
  ReadParamInt(file, "FrameCutMaskingDraw", maskingDraw);
  return 1;
}

void PKFrameCutParam::WriteValues(KxPreferenceFile& file) {
  try {
    file.SetPreferenceFile("FrameCutLayerName", layerName.GetStr());
    WriteParamInt(file, "FrameCutPreviewRes", previewResolution);
    WriteParamInt(file, "FrameCutPreviewBitCount", previewBitCount);
  } catch (const KxException&) {
  }
  WriteRatioSettings(file, proportionLock, horizontalRate, verticalRate, startAtCentre);
  try {
    WriteParamUInt(file, "FrameCutCreateType", createType);
  } catch (const KxException&) {
  }
  general.Write(file);
  shape.Write(file);
  try {
    WriteParamInt(file, "EnableRotate", enableRotate);
    WriteParamInt(file, "AngleLock", angleLock);
    WriteParamUInt(file, "PolyPoints", polygonCorners);
    WriteParamInt(file, "FrameCutLineAngleLock", lineAngleLock);
    WriteParamInt(file, "PolySpline", polylineSpline);
    WriteParamInt(file, "FrameCutInsideFill", insideFill);
    WriteParamInt(file, "FrameCutMaskingDraw", maskingDraw);
  } catch (const KxException&) {
  }
}

}  // namespace PKTOOL
