/*
 * Builds, copies, resets and stores the settings of one brush tool, and turns its pen curves into
 * lookup tables. The constructor picks the flags for the tool kind; those flags then steer which
 * sections ReadValues and WriteValues handle. The curves go through ReadExtra and WriteExtra and
 * are stored for every kind. Editing a curve has no effect on the shared tables until
 * BuildPressureTable or BuildTiltTable is called.
 */
#include "PKBrushParam.h"

#include <algorithm>
#include <cstring>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamFields.h"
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
// The general column combines PKBrushGeneralParam's bits. The pen's 0x10017 is size, correction,
// tapers, magnet and size control; the pencil's 0x10007 lacks the magnet, the magic pen's 0x10013
// the tapers, the eraser's 0x10011 correction and tapers, and the airbrush's 0x10001 leaves size
// and its control.
constexpr BrushFlags kBrushFlags[] = {
    {kToolKindPen, 0x10017, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreOpacity | PKBrushParam::kStoreRemoveVector},
    {kToolKindPencil, 0x10007, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreOpacity},
    {kToolKindMagic, 0x10013, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreOpacity | PKBrushParam::kStoreRemoveVector},
    {kToolKindEraser, 0x10011, 0x20004, 0, 0,
     kBit0 | PKBrushParam::kStoreVectorErase | PKBrushParam::kStoreViewScale},
    {kToolKindAirbrush, 0x10001, 0x20004, 0, 0, kBit0 | PKBrushParam::kStoreAirbrush | PKBrushParam::kStoreOpacity},
};

using Brush = PKBrushParam;

// The brush keys in file order, each kept by the record's flags; a part or key that
// cannot be read takes its default.
constexpr PKParamField<Brush> kBrushFields[] = {
    {nullptr, &PKPartOf<&Brush::general>, 0, PKMissing::kDefault},
    {nullptr, &PKPartOf<&Brush::shape>, 0, PKMissing::kDefault},
    {nullptr, &PKPartOf<&Brush::airbrush>, 0, PKMissing::kDefault, Brush::kStoreAirbrush},
    {"VectorEraseLine", &Brush::vectorEraseLine, 0, PKMissing::kDefault, Brush::kStoreVectorErase},
    {"RemoveVector", &Brush::removeVector, 0, PKMissing::kDefault, Brush::kStoreRemoveVector},
    {"SyncViewScale", &Brush::syncViewScale, 0, PKMissing::kDefault, Brush::kStoreViewScale},
    {nullptr, &PKPartOf<&Brush::color>, 0, PKMissing::kDefault, Brush::kStoreOpacity},
};

// The pen curves after the values: 2 to 8 points each, a curve that cannot be read its factory one.
constexpr PKParamField<Brush> kCurveFields[] = {
    {"PrsCnt",
     PKParamPoints<Brush>{"PrsPt", 2, [](Brush& b) { return std::span<POINT>(b.pressureCurve); },
                          &Brush::pressureCount, [](Brush& b) { b.ResetPressureCurve(); }},
     0, PKMissing::kDefault},
    {"TiltCnt",
     PKParamPoints<Brush>{"TiltPt", 2, [](Brush& b) { return std::span<POINT>(b.tiltCurve); }, &Brush::tiltCount,
                          [](Brush& b) { b.ResetTiltCurve(); }},
     0, PKMissing::kDefault},
};

}  // namespace

PKBrushParam::PKBrushParam(int kind) {
  m_toolKind = kind;
  // Stands for kinds without a row in the table; a matching row replaces it below. The record's
  // Reset is not called here, so the default drives it assigns are set only when a caller runs it.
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
  // Copying onto itself must stop here, because memcpy does not allow its source and target to
  // overlap.
  if (&source == this) return;
  CopyFrom(source);
  general.Copy(source.general);
  shape.Copy(source.shape);
  airbrush.Copy(source.airbrush);
  color.Copy(source.color);
  vectorEraseLine = source.vectorEraseLine;
  removeVector = source.removeVector;
  syncViewScale = source.syncViewScale;
  // The whole array is taken, including points beyond the count.
  memcpy(pressureCurve, source.pressureCurve, sizeof pressureCurve);
  pressureCount = source.pressureCount;
  memcpy(tiltCurve, source.tiltCurve, sizeof tiltCurve);
  tiltCount = source.tiltCount;
}

void PKBrushParam::Reset() {
  // The field loops come before the drives are assigned, so that resetting the parts cannot undo
  // those choices.
  PKResetParamFields(*this, kBrushFields);
  PKResetParamFields(*this, kCurveFields);
  // The magic pen's size follows the tilt, the others' the pressure, as does their opacity.
  general.sizeControl.drive = m_toolKind == kToolKindMagic ? kDriveTilt : kDrivePressure;
  if (m_toolKind != kToolKindMagic) color.opacityControl.drive = kDrivePressure;
}

int PKBrushParam::ReadValues(KxPreferenceFile& file) {
  PKReadParamFields(file, *this, kBrushFields, m_flags);
  return 1;
}

void PKBrushParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kBrushFields, m_flags); }

int PKBrushParam::ReadExtra(KxPreferenceFile& file) {
  // No record flags are passed, unlike in ReadValues: the curves do not depend on the tool kind.
  PKReadParamFields(file, *this, kCurveFields);
  return 1;
}

void PKBrushParam::WriteExtra(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kCurveFields); }

void PKBrushParam::ResetPressureCurve() {
  // Zeroing also sets the curve's first point, (0,0), so only the second is written out.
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
  // The count is a public member, so it is held to 0 to 8 here to keep the builder inside the
  // point array. The resulting table is process-wide: the record built last is the one in force.
  BuildPenCurveTable(pressureCurve, std::clamp(pressureCount, 0, int32_t(kMaxCurvePoints)), table);
  SetPressureTable(table);
}

void PKBrushParam::BuildTiltTable() const {
  int32_t table[kPenCurveTableSize];
  BuildPenCurveTable(tiltCurve, std::clamp(tiltCount, 0, int32_t(kMaxCurvePoints)), table);
  SetTiltTable(table);
}

}  // namespace PKTOOL
