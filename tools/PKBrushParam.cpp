#include "PKBrushParam.h"

#include <algorithm>
#include <cstring>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamKeys.h"
#include "PKPenCurves.h"
#include "PKToolKinds.h"
#include "PKToolSettingsFiles.h"

namespace PKTOOL {

namespace {

struct BrushFlags {
  int kind;
  uint32_t general, shape, airbrush, color, record;
};

constexpr uint32_t kBit0 = PKToolParam::kFlagVariant;
constexpr BrushFlags kBrushFlags[] = {
    {kToolKindPen, 0x10017, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreOpacity | PKBrushParam::kStoreRemoveVector},
    {kToolKindPencil, 0x10007, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreOpacity},
    {kToolKindMagic, 0x10013, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreOpacity | PKBrushParam::kStoreRemoveVector},
    {kToolKindEraser, 0x10011, 0x20004, 0, 0,
     kBit0 | PKBrushParam::kStoreVectorErase | PKBrushParam::kStoreViewScale},
    {kToolKindAirbrush, 0x10001, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreAirbrush | PKBrushParam::kStoreOpacity},
};

// A curve of 2 to 8 points from its count and list keys, or false.
bool ReadCurve(KxPreferenceFile& file, const char* countKey, const char* listKey, POINT* points, int32_t& count) {
  int32_t stored = 0;
  KxString text;
  if (!ReadParamInt(file, countKey, stored) || !file.GetPreferenceFile(listKey, text)) return false;
  POINT read[PKBrushParam::kMaxCurvePoints] = {};
  const int n = ReadPointList(read, PKBrushParam::kMaxCurvePoints, text);
  if (n != stored || n < 2) return false;
  memcpy(points, read, sizeof read);
  count = n;
  return true;
}

void WriteCurve(KxPreferenceFile& file, const char* countKey, const char* listKey, const POINT* points,
                int32_t count) {
  KxString text;
  WritePointList(text, points, count);
  WriteParamInt(file, countKey, count);
  file.SetPreferenceFile(listKey, text.GetStr());
}

}  // namespace

PKBrushParam::PKBrushParam(int kind) {
  m_toolKind = kind;
  m_flags = kFlagVariant;
  for (const BrushFlags& row : kBrushFlags)
    if (row.kind == kind) {
      general.flags = row.general;
      shape.flags = row.shape;
      airbrush.flags = row.airbrush;
      color.flags = row.color;
      m_flags = row.record;
    }
  ResetPressureCurve();
  ResetTiltCurve();
}

void PKBrushParam::Copy(const PKBrushParam& source) {
  if (&source == this) return;
  CopyFrom(source);
  general.Copy(source.general);
  shape.Copy(source.shape);
  airbrush.Copy(source.airbrush);
  color.Copy(source.color);
  vectorEraseLine = source.vectorEraseLine;
  removeVector = source.removeVector;
  syncViewScale = source.syncViewScale;
  memcpy(pressureCurve, source.pressureCurve, sizeof pressureCurve);
  pressureCount = source.pressureCount;
  memcpy(tiltCurve, source.tiltCurve, sizeof tiltCurve);
  tiltCount = source.tiltCount;
}

void PKBrushParam::Reset() {
  general.Reset();
  general.sizeControl.drive = m_toolKind == kToolKindMagic ? kDriveTilt : kDrivePressure;
  shape.Reset();
  airbrush.Reset();
  color.Reset();
  if (m_toolKind != kToolKindMagic) color.opacityControl.drive = kDrivePressure;
  vectorEraseLine = removeVector = syncViewScale = 0;
  ResetPressureCurve();
  ResetTiltCurve();
}

int PKBrushParam::ReadValues(KxPreferenceFile& file) {
  if (!general.Read(file)) general.Reset();
  if (!shape.Read(file)) shape.Reset();
  if ((m_flags & kStoreAirbrush) && !airbrush.Read(file)) airbrush.Reset();
  if ((m_flags & kStoreVectorErase) && !ReadParamInt(file, "VectorEraseLine", vectorEraseLine)) vectorEraseLine = 0;
  if ((m_flags & kStoreRemoveVector) && !ReadParamInt(file, "RemoveVector", removeVector)) removeVector = 0;
  if ((m_flags & kStoreViewScale) && !ReadParamInt(file, "SyncViewScale", syncViewScale)) syncViewScale = 0;
  if ((m_flags & kStoreOpacity) && !color.Read(file)) color.Reset();
  return 1;
}

void PKBrushParam::WriteValues(KxPreferenceFile& file) {
  general.Write(file);
  shape.Write(file);
  if (m_flags & kStoreAirbrush) airbrush.Write(file);
  try {
    if (m_flags & kStoreVectorErase) WriteParamInt(file, "VectorEraseLine", vectorEraseLine);
    if (m_flags & kStoreRemoveVector) WriteParamInt(file, "RemoveVector", removeVector);
    if (m_flags & kStoreViewScale) WriteParamInt(file, "SyncViewScale", syncViewScale);
  } catch (const KxException&) {
  }
  if (m_flags & kStoreOpacity) color.Write(file);
}

int PKBrushParam::ReadExtra(KxPreferenceFile& file) {
  if (!ReadCurve(file, "PrsCnt", "PrsPt", pressureCurve, pressureCount)) ResetPressureCurve();
  if (!ReadCurve(file, "TiltCnt", "TiltPt", tiltCurve, tiltCount)) ResetTiltCurve();
  return 1;
}

void PKBrushParam::WriteExtra(KxPreferenceFile& file) {
  try {
    WriteCurve(file, "PrsCnt", "PrsPt", pressureCurve, pressureCount);
    WriteCurve(file, "TiltCnt", "TiltPt", tiltCurve, tiltCount);
  } catch (const KxException&) {
  }
}

void PKBrushParam::ResetPressureCurve() {
  memset(pressureCurve, 0, sizeof pressureCurve);
  pressureCurve[1] = POINT{255, 255};
  pressureCount = 2;
}

void PKBrushParam::ResetTiltCurve() {
  memset(tiltCurve, 0, sizeof tiltCurve);
  tiltCurve[1] = POINT{130, 255};
  tiltCurve[2] = POINT{200, 255};
  tiltCurve[3] = POINT{255, 130};
  tiltCount = 4;
}

void PKBrushParam::BuildPressureTable() const {
  int32_t table[kPenCurveTableSize];
  BuildPenCurveTable(pressureCurve, std::clamp(pressureCount, 0, int32_t(kMaxCurvePoints)), table);
  SetPressureTable(table);
}

void PKBrushParam::BuildTiltTable() const {
  int32_t table[kPenCurveTableSize];
  BuildPenCurveTable(tiltCurve, std::clamp(tiltCount, 0, int32_t(kMaxCurvePoints)), table);
  SetTiltTable(table);
}

}  // namespace PKTOOL
