#include "PKFilterStreamLine.h"

#include <algorithm>
#include <cstring>

#include "KxArchive.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKFiltersModule.h"
#include "PKLayer.h"
#include "PKPixelConvert.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kStreamLineName = 15402;  // "流线"
// Doubles are written exactly: the file's one-decimal default would turn the
// default width of 0.25 mm into 0.2 mm at the next start.
constexpr const char* kDoubleFormat = "%.17g";
constexpr const char* kLagCountKey = "SLFilterLagTableCount";
constexpr const char* kLagTableKey = "SLFilterLagTable";

struct IntKey {
  const char* label;
  int32_t _STREAMLINE_DATA::*field;
};
struct DoubleKey {
  const char* label;
  double _STREAMLINE_DATA::*field;
};
// In the order they are written.
constexpr IntKey kFlagKeys[] = {
    {"SLFilterLengthCheck", &_STREAMLINE_DATA::LengthCheck},
    {"SLFilterWidthCheck", &_STREAMLINE_DATA::WidthCheck},
    {"SLFilterAngleCheck", &_STREAMLINE_DATA::AngleCheck},
    {"SLFilterLagCheck", &_STREAMLINE_DATA::LagCheck},
    {"SLFilterCurveCheck", &_STREAMLINE_DATA::CurveCheck},
    {"SLFilterCenterLengthCheck", &_STREAMLINE_DATA::CenterLengthCheck},
    {"SLFilterInLineCheck", &_STREAMLINE_DATA::InLineCheck},
    {"SLFilterOutLineCheck", &_STREAMLINE_DATA::OutLineCheck},
    {"SLFilterColor", &_STREAMLINE_DATA::Color},
    {"SLFilterInLineRate", &_STREAMLINE_DATA::InLineRate},
    {"SLFilterOutLineRate", &_STREAMLINE_DATA::OutLineRate},
    {"SLFilterLineCount", &_STREAMLINE_DATA::LineCount},
};
constexpr DoubleKey kDoubleKeys[] = {
    {"SLFilterLineLength", &_STREAMLINE_DATA::LineLength},
    {"SLFilterDisturbLength", &_STREAMLINE_DATA::DisturbLength},
    {"SLFilterLineWidth", &_STREAMLINE_DATA::LineWidth},
    {"SLFilterDisturbLineWidth", &_STREAMLINE_DATA::DisturbLineWidth},
    {"SLFilterAngle", &_STREAMLINE_DATA::Angle},
    {"SLFilterDisturbAngle", &_STREAMLINE_DATA::DisturbAngle},
    {"SLFilterCurve", &_STREAMLINE_DATA::Curve},
    {"SLFilterDisturbCurve", &_STREAMLINE_DATA::DisturbCurve},
    {"SLFilterCenterLength", &_STREAMLINE_DATA::CenterLength},
    {"SLFilterDisturbCenterLength", &_STREAMLINE_DATA::DisturbCenterLength},
    {"SLFilterLineLag", &_STREAMLINE_DATA::LineLag},
};
constexpr IntKey kTrailingKeys[] = {
    {"SLFilterOverSampling", &_STREAMLINE_DATA::OverSampling},
    {"SLFilterArrangeType", &_STREAMLINE_DATA::ArrangeType},
};

_STREAMLINE_DATA MakeDefaults() {
  _STREAMLINE_DATA r;
  SetStreamLineDefaults(r);
  return r;
}
}  // namespace

_STREAMLINE_DATA& GetLastUsedStreamLine() {
  static _STREAMLINE_DATA lastUsed = MakeDefaults();
  return lastUsed;
}

std::vector<_STREAMLINE_DATA>& GetStreamLineSets() {
  static std::vector<_STREAMLINE_DATA> sets;
  return sets;
}

void WriteStreamLineKeys(KxPreferenceFile& file, const _STREAMLINE_DATA& r) {
  for (const IntKey& k : kFlagKeys) file.SetPreferenceFile(k.label, int(r.*k.field));
  for (const DoubleKey& k : kDoubleKeys) file.SetPreferenceFile(k.label, r.*k.field, kDoubleFormat);
  file.SetPreferenceFile("SLFilterCenterX", int(r.CenterX));
  file.SetPreferenceFile("SLFilterCenterY", int(r.CenterY));
  file.SetPreferenceFile("SLFilterRandomBase", static_cast<unsigned int>(r.RandomBase));
  std::string name(r.Name, strnlen(r.Name, sizeof r.Name));
  file.SetPreferenceFile("SLFilterName", name.c_str());
  for (const IntKey& k : kTrailingKeys) file.SetPreferenceFile(k.label, int(r.*k.field));
  file.SetPreferenceFile(kLagCountKey, int{_STREAMLINE_DATA::kLagCount});
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  for (double v : r.LagTable) ar << v;
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  std::vector<char> blob(ar.GetImageEnd());
  ar.Read(blob.data(), uint32_t(blob.size()));
  file.SetPreferenceFile(kLagTableKey, int(blob.size()), static_cast<const void*>(blob.data()));
}

int ReadStreamLineKeys(KxPreferenceFile& file, _STREAMLINE_DATA& r) {
  SetStreamLineDefaults(r);
  try {
    for (const IntKey& k : kFlagKeys) {
      int v;
      if (file.GetPreferenceFile(k.label, v)) r.*k.field = v;
    }
    for (const DoubleKey& k : kDoubleKeys) {
      double v;
      if (file.GetPreferenceFile(k.label, v)) r.*k.field = v;
    }
    int v;
    if (file.GetPreferenceFile("SLFilterCenterX", v)) r.CenterX = v;
    if (file.GetPreferenceFile("SLFilterCenterY", v)) r.CenterY = v;
    unsigned int seed;
    if (file.GetPreferenceFile("SLFilterRandomBase", seed)) r.RandomBase = seed;
    // At most 255 characters, never cut inside a double-byte character.
    file.GetPreferenceFile("SLFilterName", r.Name, 256);
    for (const IntKey& k : kTrailingKeys) {
      if (file.GetPreferenceFile(k.label, v)) r.*k.field = v;
    }
    std::fill(std::begin(r.LagTable), std::end(r.LagTable), 0.0);
    int count = 0;
    // A blob is at most 65535 bytes, so a count beyond that cannot match one.
    if (file.GetPreferenceFile(kLagCountKey, count) && count > 0 && count <= 0xFFFF / 8) {
      std::vector<char> blob(size_t(count) * 8);
      if (file.GetPreferenceFile(kLagTableKey, int(blob.size()), static_cast<void*>(blob.data()))) {
        KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
        ar.Write(blob.data(), uint32_t(blob.size()));
        ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
        const int n = std::min<int>(count, _STREAMLINE_DATA::kLagCount);
        for (int i = 0; i < n; ++i) ar >> r.LagTable[i];
      }
    }
    return 1;
  } catch (...) {
    SetStreamLineDefaults(r);
    return 0;
  }
}

void WriteLastUsedStreamLine(KxPreferenceFile& file) { WriteStreamLineKeys(file, GetLastUsedStreamLine()); }
int ReadLastUsedStreamLine(KxPreferenceFile& file) { return ReadStreamLineKeys(file, GetLastUsedStreamLine()); }
void ResetLastUsedStreamLine() { SetStreamLineDefaults(GetLastUsedStreamLine()); }

int WriteStreamLineSet(KxPreferenceFile& file, int index) {
  const auto& sets = GetStreamLineSets();
  if (index < 0 || size_t(index) >= sets.size()) return 0;
  WriteStreamLineKeys(file, sets[size_t(index)]);
  return 1;
}

int ReadStreamLineSet(KxPreferenceFile& file) {
  _STREAMLINE_DATA record;
  if (!ReadStreamLineKeys(file, record)) return 0;
  GetStreamLineSets().push_back(record);
  return 1;
}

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
  settings = GetLastUsedStreamLine();
  savedSettings = settings;
}

void PKFilterStreamLine::ScaleCenter(double num, double den, const KxPoint& offset) {
  settings.CenterX = pkTruncToInt(num / den * settings.CenterX + offset.x);
  settings.CenterY = pkTruncToInt(num / den * settings.CenterY + offset.y);
}

void PKFilterStreamLine::ResetSettings() {
  settings = GetLastUsedStreamLine();
  SetClearLayer(0);
  SetChanged(1);
}

void PKFilterStreamLine::StoreSettings(int toLastUsed) {
  if (toLastUsed == 1) {
    GetLastUsedStreamLine() = settings;
  } else {
    settings = savedSettings;
  }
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
    ar >> r.RandomBase;
    // The name lives only in preference files.
    std::memset(r.Name, 0, sizeof r.Name);
    std::fill(std::begin(r.LagTable), std::end(r.LagTable), 0.0);
    if (ar.GetRemainingSectionSize() > 0) {
      int32_t lagCount = 0;
      ar >> r.ArrangeType >> lagCount;
      ar.BeginSection();
      // The count is untrusted: only what the nested section holds is read,
      // and at most the table's length; the rest of the section is passed over.
      const int64_t available = ar.GetRemainingSectionSize() / sizeof(double);
      const int64_t count = std::min<int64_t>({std::max<int32_t>(lagCount, 0), available,
                                               int64_t{_STREAMLINE_DATA::kLagCount}});
      for (int64_t i = 0; i < count; ++i) ar >> r.LagTable[i];
      ar.EndSection();
      ar >> r.OverSampling;
    } else {
      // An older record ends after the seed: centred strokes, drawn oversampled.
      r.ArrangeType = 0;
      r.OverSampling = 1;
    }
    s = r;
  }
  ar.EndSection();
}


void PKFilterStreamLine::Serialize(KxArchive& ar) { SerializeStreamLine(ar, settings); }

}  // namespace PKTOOL
