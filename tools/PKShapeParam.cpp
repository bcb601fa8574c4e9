#include "PKShapeParam.h"

#include "PKParamFields.h"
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

// The figure keys in file order: the line and head parts and the proportions fail the
// read, a missing fill or ruler choice is off, the opacity part keeps what it read.
constexpr PKParamField<PKShapeParam> kShapeFields[] = {
    {nullptr, &PKPartOf<&PKShapeParam::general>},
    {nullptr, &PKPartOf<&PKShapeParam::shape>},
    {nullptr, PKGroupOf(kRatioFields<PKShapeParam>)},
    {"EnableRotate", &PKShapeParam::enableRotate, 1},
    {"AngleLock", &PKShapeParam::angleLock},
    {"PolyPoints", &PKShapeParam::polygonCorners, 5},
    {"PolySpline", &PKShapeParam::polylineSpline},
    {"FillClose", &PKShapeParam::fillClosed, 0, PKMissing::kDefault},
    {"CreateRuler", &PKShapeParam::createRuler, 0, PKMissing::kDefault},
    {nullptr, &PKPartOf<&PKShapeParam::color>, 0, PKMissing::kKeeps},
};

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

void PKShapeParam::Reset() { PKResetParamFields(*this, kShapeFields); }

int PKShapeParam::ReadValues(KxPreferenceFile& file) {
  return PKReadParamFields(file, *this, kShapeFields) ? 1 : 0;
}

void PKShapeParam::WriteValues(KxPreferenceFile& file) { PKWriteParamFields(file, *this, kShapeFields); }

}  // namespace PKTOOL
