#include "PKFilterStreamLine.h"

#include <algorithm>
#include <cstring>

#include "KxArchive.h"
#include "KxString.h"
#include "PKFiltersModule.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kStreamLineName = 15402;  // "流线"
}  // namespace

void SetStreamLineDefaults(_STREAMLINE_DATA& r) {
  std::memset(&r, 0, sizeof r);
  r.LineCount = 8;
  r.LineLength = 30.0;
  r.LineWidth = 0.25;
  r.CenterLength = 2.0;
  r.InLineRate = 50;
  r.OutLineRate = 50;
  r.InLineCheck = 1;
  r.OutLineCheck = 1;
  r.RandomBase = 257;
}

PKFilterStreamLine::PKFilterStreamLine() {
  SetStreamLineDefaults(settings);
  savedSettings = settings;
}

void PKFilterStreamLine::GetName(KxString& out) const { LoadFiltersString(out, kStreamLineName); }

int PKFilterStreamLine::ApplyOffset(double reference) {
  if (reference != 0.0) {
    const KxPoint offset = GetOffset();
    const double res = GetCoordinateResolution();
    settings.CenterX += pkTruncToInt(offset.x / reference * res);
    settings.CenterY += pkTruncToInt(offset.y / reference * res);
  }
  savedSettings = settings;
  return 1;
}

int32_t PKFilterStreamLine::GetPasteModeForLayer() const {
  const int32_t mode = settings.Color;
  if (m_pLayer && m_pLayer->GetBitDepth() == 2) return mode;
  switch (mode) {
    case _STREAMLINE_DATA::kTransparent:
      return _STREAMLINE_DATA::kTransparent;
    case _STREAMLINE_DATA::kBlackBackground:
    case _STREAMLINE_DATA::kWhiteBackground:
      return _STREAMLINE_DATA::kBlackBackground;
    default:
      return _STREAMLINE_DATA::kBlack;
  }
}

void PKFilterStreamLine::CopyFrom(const PKFilter& source) {
  if (source.GetKind() != kStreamLine) return;
  const auto& other = static_cast<const PKFilterStreamLine&>(source);
  settings = other.settings;
  m_nRandomState = other.m_nRandomState;
}

void SerializeStreamLine(KxArchive& ar, _STREAMLINE_DATA& s) {
  ar.BeginSection();
  if (ar.IsSaving()) {
    ar << s.LineCount;
    for (double v : {s.LineLength, s.DisturbLength, s.LineWidth, s.DisturbLineWidth, s.Curve, s.DisturbCurve,
                     s.CenterLength, s.DisturbCenterLength, s.LineLag, s.Angle, s.DisturbAngle})
      ar << v;
    for (int32_t v : {s.InLineRate, s.OutLineRate, s.LengthCheck, s.WidthCheck, s.AngleCheck, s.CurveCheck,
                      s.CenterLengthCheck, s.LagCheck, s.InLineCheck, s.OutLineCheck, s.Color, s.CenterX, s.CenterY})
      ar << v;
    ar << s.RandomBase << s.ArrangeType << int32_t{_STREAMLINE_DATA::kLagCount};
    ar.BeginSection();
    for (double v : s.LagTable) ar << v;
    ar.EndSection();
    ar << s.OverSampling;
  } else {
    // Read into a copy so a damaged record changes nothing.
    _STREAMLINE_DATA r = s;
    ar >> r.LineCount;
    for (double* v : {&r.LineLength, &r.DisturbLength, &r.LineWidth, &r.DisturbLineWidth, &r.Curve,
                      &r.DisturbCurve, &r.CenterLength, &r.DisturbCenterLength, &r.LineLag, &r.Angle,
                      &r.DisturbAngle})
      ar >> *v;
    for (int32_t* v : {&r.InLineRate, &r.OutLineRate, &r.LengthCheck, &r.WidthCheck, &r.AngleCheck, &r.CurveCheck,
                       &r.CenterLengthCheck, &r.LagCheck, &r.InLineCheck, &r.OutLineCheck, &r.Color, &r.CenterX,
                       &r.CenterY})
      ar >> *v;
    int32_t lagCount = 0;
    ar >> r.RandomBase >> r.ArrangeType >> lagCount;
    ar.BeginSection();
    // The count is untrusted: only what the nested section holds is read,
    // and at most the table's length; the rest of the section is passed over.
    const int64_t available = ar.GetRemainingSectionSize() / sizeof(double);
    const int64_t count = std::min<int64_t>({std::max<int32_t>(lagCount, 0), available,
                                             int64_t{_STREAMLINE_DATA::kLagCount}});
    std::fill(std::begin(r.LagTable), std::end(r.LagTable), 0.0);
    for (int64_t i = 0; i < count; ++i) ar >> r.LagTable[i];
    ar.EndSection();
    ar >> r.OverSampling;
    s = r;
  }
  ar.EndSection();
}


void PKFilterStreamLine::Serialize(KxArchive& ar) { SerializeStreamLine(ar, settings); }

}  // namespace PKTOOL
