/*
 * Draws a row of parallel strokes about a centre point, stores their settings in preference files
 * and archives, and lets the user reshape the row by dragging on the page. Generate turns the
 * millimetre values in settings into vector units and draws stroke by stroke. The pointer handlers
 * lead through DragStep to SetLagFromDrag, which writes the lag table, one entry per millimetre
 * across the row. DrawOverlay shows that table as a curve, and releasing the button has the
 * strokes generated from it. All three have to agree on the table's index, sign and angle.
 */
#include "PKFilterStreamLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxArchive.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxPreferenceKeys.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKBitmap.h"
#include "PKBitmapLayer.h"
#include "PKEffectLineStroker.h"
#include "PKFilterControl.h"
#include "PKFilterOverSampling.h"
#include "PKFiltersModule.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPixelConvert.h"
#include "PKSelectArea.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PKVectorShapes.h"
#include "PKVectorTypes.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kStreamLineName = 15402;  // "流线"
// Doubles are written exactly: the file's one-decimal default would turn the
// default width of 0.25 mm into 0.2 mm at the next start.
constexpr const char* kDoubleFormat = "%.17g";
constexpr const char* kLagCountKey = "SLFilterLagTableCount";
constexpr const char* kLagTableKey = "SLFilterLagTable";

// In the order they are written.
constexpr KxPreferenceKey<_STREAMLINE_DATA, int32_t> kFlagKeys[] = {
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
constexpr KxPreferenceKey<_STREAMLINE_DATA, double> kDoubleKeys[] = {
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
// Kept apart from the flag keys because the centre, the seed and the name are written between the
// two groups.
constexpr KxPreferenceKey<_STREAMLINE_DATA, int32_t> kTrailingKeys[] = {
    {"SLFilterOverSampling", &_STREAMLINE_DATA::OverSampling},
    {"SLFilterArrangeType", &_STREAMLINE_DATA::ArrangeType},
};
}  // namespace

_STREAMLINE_DATA& GetLastUsedStreamLine() { return pkEffectLineLastUsed<_STREAMLINE_DATA, SetStreamLineDefaults>(); }

// ReadStreamLineSet appends to this list, which can move its elements, so a reference to one set
// must not be kept across a read.
std::vector<_STREAMLINE_DATA>& GetStreamLineSets() {
  static std::vector<_STREAMLINE_DATA> sets;
  return sets;
}

void WriteStreamLineKeys(KxPreferenceFile& file, const _STREAMLINE_DATA& r) {
  KxWritePreferenceKeys(file, r, kFlagKeys);
  KxWritePreferenceKeys(file, r, kDoubleKeys, kDoubleFormat);
  file.SetPreferenceFile("SLFilterCenterX", int(r.CenterX));
  file.SetPreferenceFile("SLFilterCenterY", int(r.CenterY));
  file.SetPreferenceFile("SLFilterRandomBase", static_cast<unsigned int>(r.RandomBase));
  // A name that fills the whole array has no closing zero, so its length is bounded before it
  // becomes a string.
  std::string name(r.Name, strnlen(r.Name, sizeof r.Name));
  file.SetPreferenceFile("SLFilterName", name.c_str());
  KxWritePreferenceKeys(file, r, kTrailingKeys);
  file.SetPreferenceFile(kLagCountKey, int{_STREAMLINE_DATA::kLagCount});
  // The table is stored big-endian on every machine: the doubles go into a memory archive, which
  // is then switched to loading to give the same bytes back as one blob.
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  for (double v : r.LagTable) ar << v;
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  std::vector<char> blob(ar.GetImageEnd());
  ar.Read(blob.data(), uint32_t(blob.size()));
  file.SetPreferenceFile(kLagTableKey, int(blob.size()), static_cast<const void*>(blob.data()));
}

int ReadStreamLineKeys(KxPreferenceFile& file, _STREAMLINE_DATA& r) {
  // Starting from the defaults means that a centre or seed the file lacks keeps its default. An
  // exception further on restores them all, so a half-read record is never left in r.
  SetStreamLineDefaults(r);
  try {
    KxReadPreferenceKeys(file, r, kFlagKeys);
    KxReadPreferenceKeys(file, r, kDoubleKeys);
    int v;
    if (file.GetPreferenceFile("SLFilterCenterX", v)) r.CenterX = v;
    if (file.GetPreferenceFile("SLFilterCenterY", v)) r.CenterY = v;
    unsigned int seed;
    if (file.GetPreferenceFile("SLFilterRandomBase", seed)) r.RandomBase = seed;
    // At most 255 characters, never cut inside a double-byte character.
    file.GetPreferenceFile("SLFilterName", r.Name, 256);
    KxReadPreferenceKeys(file, r, kTrailingKeys);
    // Without a usable count and blob the strokes stay unshifted. The largest count accepted below
    // is 65535 / 8 = 8191, which makes 65528 bytes.
    std::fill(std::begin(r.LagTable), std::end(r.LagTable), 0.0);
    int count = 0;
    // A blob is at most 65535 bytes, so a count beyond that cannot match one.
    if (file.GetPreferenceFile(kLagCountKey, count) && count > 0 && count <= 0xFFFF / 8) {
      std::vector<char> blob(size_t(count) * 8);
      if (file.GetPreferenceFile(kLagTableKey, int(blob.size()), static_cast<void*>(blob.data()))) {
        KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
        ar.Write(blob.data(), uint32_t(blob.size()));
        ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
        // A longer stored table is cut to kLagCount entries; a shorter one leaves the remaining
        // entries at zero.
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
  // An index outside the list returns 0 and leaves the file untouched.
  if (index < 0 || size_t(index) >= sets.size()) return 0;
  WriteStreamLineKeys(file, sets[size_t(index)]);
  return 1;
}

int ReadStreamLineSet(KxPreferenceFile& file) {
  // Needs no initial values, since ReadStreamLineKeys fills in the defaults first. The list grows
  // only after a successful read.
  _STREAMLINE_DATA record;
  if (!ReadStreamLineKeys(file, record)) return 0;
  GetStreamLineSets().push_back(record);
  return 1;
}

void SetStreamLineDefaults(_STREAMLINE_DATA& r) {
  // Zero already means no angle, no curve, no variations, a flat lag table and centred strokes, so
  // only the fields that differ are set below.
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

void PKFilterStreamLine::GetName(KxString& out) const { LoadFiltersString(out, kStreamLineName); }

int32_t PKFilterStreamLine::GetPasteModeForLayer() const {
  return pkEffectLinePasteMode(settings.Color, m_pLayer ? m_pLayer : GetTargetLayer());
}

void PKFilterStreamLine::CopyFrom(const PKFilter& source) {
  // The static_cast below is valid only for a source of this kind; any other leaves this filter
  // unchanged.
  if (source.GetKind() != kStreamLine) return;
  const auto& other = static_cast<const PKFilterStreamLine&>(source);
  settings = other.settings;
  m_nRandomState = other.m_nRandomState;
}

void SerializeStreamLine(KxArchive& ar, _STREAMLINE_DATA& s) {
  // The archive holds no field names, so the order of the values is the format. The saving and
  // loading lists have to change together, and they do not follow the order of the preference
  // keys.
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
      // A negative count reads nothing. With a count of 100 but only 80 bytes left in the nested
      // section, 10 entries are read and the others stay zero.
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


// ---- Drawing the strokes ----

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kVectorUnits = kEffectLineVectorUnits;
constexpr auto MmToVector = pkEffectLineMmToVector;
// Works as a wrapping index, for negative millimetres too, only while kLagCount is a power of two.
constexpr int kLagMask = _STREAMLINE_DATA::kLagCount - 1;
constexpr uint32_t kOverlayColor = 0xFFFF0000u;  // blue, in the display bitmap's order 0xAABBGGRR
constexpr int kReshapeCursor = 464;

// p turned about the centre by degrees, counter-clockwise on the page.
KxPoint Rotate(const KxPoint& p, int cx, int cy, double c, double sn) {
  // Page y grows downwards, hence the signs. At 90 degrees c is 0 and sn is 1, so a point 10 to
  // the right of the centre lands 10 above it.
  const double dx = p.x - cx, dy = p.y - cy;
  return KxPoint(int(std::lround(cx + dx * c + dy * sn)), int(std::lround(cy - dx * sn + dy * c)));
}

}  // namespace

void PKFilterStreamLine::Render(int preview, int /*flag*/) {
  // The image is restored first so that the new strokes do not land on top of those from the
  // previous run.
  RestoreImage();
  Generate(preview);
}

void PKFilterStreamLine::Regenerate(PKPageViewBase* view, int preview) {
  RestoreImage();
  FollowHandle(view);
  Generate(preview);
}

void PKFilterStreamLine::Generate(int preview) {
  PKBitmapLayer* real = GetTargetLayer();
  if (!real || !real->GetImage()) return;
  const _STREAMLINE_DATA& s = settings;
  const int paste = GetPasteModeForLayer();
  PKFilterOverSampling over(this, paste, s.OverSampling && !preview);
  // Asked for again once the oversampling object exists, so that the stroker and the resolution
  // below use the layer the filter targets from then on.
  PKBitmapLayer* target = GetTargetLayer();

  const double cres = GetCoordinateResolution() > 0 ? GetCoordinateResolution() : target->GetBaseResolution();
  const double L = MmToVector(s.LineLength), W = MmToVector(s.LineWidth), S = MmToVector(s.CenterLength),
               G = MmToVector(s.LineLag);
  // The centre is stored in pixels, unlike the millimetre settings. At a resolution of 600, a
  // CenterX of 300 is half an inch, which gives half of kVectorUnits.
  const double cx = s.CenterX * kVectorUnits / cres, cy = s.CenterY * kVectorUnits / cres;
  const int icx = pkTruncToInt(cx), icy = pkTruncToInt(cy);

  // Only the low 15 bits of the seed count: 257 and 33025 give the same row.
  PKEffectLineRandom g{s.RandomBase & 0x7FFFu};
  PKEffectLineStroker stroker(target, ToLayerRect(GetArea()), paste, over.GetFactor(), s.InLineCheck != 0,
                              s.OutLineCheck != 0, W);
  if (stroker.Begin()) {
    try {
      // Turned only by an angle other than none or a full turn.
      const bool turned = s.Angle != 0.0 && s.Angle != 360.0;
      // The row starts half the count below the centre and climbs. The defaults of 8 strokes, 2 mm
      // spacing and 0.25 mm width start at -4 * 2.25 = -9 mm. Spacing variations are not balanced
      // out here, so they can shift the row as a whole.
      double offset = -double(s.LineCount / 2) * (S + W);
      for (int i = 0; i < settings.LineCount; ++i) {
        // Five draws per stroke whichever variations are on, so switching
        // one leaves the values the others get.
        const uint32_t r1 = g.Next();
        if (s.WidthCheck && s.DisturbLineWidth != 0.0)
          stroker.SetTipSize(((r1 / 32768.0) * s.DisturbLineWidth * W * 0.25 + W * 0.5) * 0.5);
        const uint32_t r2 = g.Next();
        double A = s.Angle;
        // The variation is a share of the angle itself: for 30 degrees and a variation of 0.1, a
        // draw of 0 gives 27 and a draw of 16384 leaves 30.
        if (s.AngleCheck && s.DisturbAngle != 0.0) A += A * s.DisturbAngle * (2.0 * r2 / 32768.0 - 1.0);
        const uint32_t r3 = g.Next();
        double spacing = S;
        // Sets the gap after this stroke, not before it. With a variation of 1, a draw of 0 halves
        // the gap and a draw of 16384 keeps it.
        if (s.CenterLengthCheck && s.DisturbCenterLength != 0.0)
          spacing = ((r3 / 32768.0 - 0.5) * s.DisturbCenterLength + 1.0) * S;
        const uint32_t r4 = g.Next();
        double length = L;
        // This variation only ever adds length: with a value of 1, a draw of 16384 gives 1.125
        // times L.
        if (s.LengthCheck && s.DisturbLength != 0.0) length = ((r4 / 32768.0) * s.DisturbLength * 0.25 + 1.0) * L;
        const double u = g.NextUnit();

        // The push along the stroke: the lag table at this stroke's place
        // across the row (1/256 mm, wrapping at 512 mm), plus the random lag.
        const int64_t k = int64_t((-offset - W * 0.5) * 256.0 * 25.4 / kVectorUnits) & 0x1FFFF;
        // j is the whole millimetre and f the fraction in 256ths. A place of 8.875 mm is 2272, so
        // j is 8 and f is 224. A place of -1 mm is -256, which the mask turns into 130816, so j is
        // 511 and f is 0.
        const int j = int(k >> 8), f = int(k & 0xFF);
        const double lagA = MmToVector(s.LagTable[j & kLagMask]), lagB = MmToVector(s.LagTable[(j + 1) & kLagMask]);
        // Blends the two neighbouring entries, then adds a random lag centred on zero: u = 0.25
        // pushes the stroke forward by a quarter of G.
        const double along = lagA + (lagB - lagA) * f / 256.0 + (G * 0.5 - u * G);

        int x1, x2;
        // Type 1 starts each stroke at the centre line, type 2 ends it there, and any other value
        // centres it. The lag moves the stroke in all three cases.
        if (s.ArrangeType == 1) {
          x1 = pkTruncToInt(along + cx);
          x2 = pkTruncToInt(x1 + length);
        } else if (s.ArrangeType == 2) {
          x2 = pkTruncToInt(along + cx);
          x1 = pkTruncToInt(x2 - length);
        } else {
          x1 = pkTruncToInt(cx - length * 0.5 + along);
          x2 = pkTruncToInt(x1 + length);
        }
        const int y = pkTruncToInt(icy - offset - W * 0.5);
        // Curve is a percentage of the stroke's length: 10 on a stroke of 1000 units lifts the
        // middle point by 100. The random extra scales with this bend, so a straight stroke stays
        // straight.
        const double bend = (x2 - x1) * s.Curve * 0.01;
        const double extra = s.CurveCheck ? bend * s.DisturbCurve * u * 0.25 : 0.0;
        KxPoint p0(x1, y), p1((x1 + x2) / 2, pkTruncToInt(y - bend - extra)), p2(x2, y);
        if (turned) {
          // An angle that is no number gives no direction: that stroke is left out.
          if (!std::isfinite(A)) {
            // The offset still advances, so the strokes after the omitted one keep their places.
            offset += spacing + W;
            continue;
          }
          // fmod keeps the sign of its first argument, so -30 stays -30 here and the next line
          // makes it 330.
          A = std::fmod(A, 360.0);
          if (A < 0.0) A += 360.0;
          const double c = std::cos(A * kPi / 180.0), sn = std::sin(A * kPi / 180.0);
          p0 = Rotate(p0, icx, icy, c, sn);
          p1 = Rotate(p1, icx, icy, c, sn);
          p2 = Rotate(p2, icx, icy, c, sn);
        }

        stroker.Stroke(p0, p1, p2, s.InLineRate, s.OutLineRate);
        offset += spacing + W;
      }
    } catch (...) {
      // The generator's state is recorded on this path too, before the exception passes on.
      m_nRandomState = g.s;
      throw;
    }
    stroker.End();
  }
  m_nRandomState = g.s;
  over.Finish();
}

// ---- Reshaping the row on the page ----

void PKFilterStreamLine::SetLagFromDrag(const KxPoint& p1, const KxPoint& p2, PKPageViewBase* view) {
  // The page's resolution takes precedence over the filter's own when the view is a page edit view
  // with a document.
  double res = GetCoordinateResolution();
  if (auto* edit = dynamic_cast<PKPageEditViewBase*>(view))
    if (PKPageDocument* page = edit->GetDocument()) res = page->GetPageInfo()->GetBaseResolution();
  // Written as a negation so that a NaN is turned away along with zero and negative values; the
  // lambdas below divide by res.
  if (!(res > 0.0)) return;
  const double a = settings.Angle * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
  // Millimetres along the strokes and across the row, from the centre.
  auto along = [&](const KxPoint& p) {
    const double dx = p.x - settings.CenterX, dy = p.y - settings.CenterY;
    return (c * dx - sn * dy) / res * 25.4;
  };
  // Together with along, this undoes the turn made by Rotate. At 90 degrees, a point one inch
  // above the centre lies 25.4 mm along the strokes and 0 mm across.
  auto across = [&](const KxPoint& p) {
    const double dx = p.x - settings.CenterX, dy = p.y - settings.CenterY;
    return (c * dy + sn * dx) / res * 25.4;
  };
  const int c1 = int(std::lround(across(p1))), c2 = int(std::lround(across(p2)));
  double* table = settings.LagTable;
  if (c1 == c2) {
    // A plain click ends up here, as does a short move within one millimetre; the branch below
    // would divide by zero for it.
    table[c2 & kLagMask] = along(p2);
  } else {
    // The ends are put in ascending order so that one upward loop serves both drag directions.
    // Dragging from 10 mm to 14 mm across, with 2 mm and 6 mm along, writes 2, 3, 4, 5, 6 into
    // entries 10 to 14.
    const bool firstLower = c1 < c2;
    const int ca = firstLower ? c1 : c2, cb = firstLower ? c2 : c1;
    const double wa = along(firstLower ? p1 : p2), wb = along(firstLower ? p2 : p1);
    // A drag far off the page covers at most the table once.
    const int last = std::min(cb, ca + kLagMask);
    for (int k = ca; k <= last; ++k) table[k & kLagMask] = wa + (wb - wa) * (k - ca) / double(cb - ca);
  }
  if (auto* edit = dynamic_cast<PKPageEditViewBase*>(view)) edit->Update(1, 0);
}

int PKFilterStreamLine::DrawOverlay(KxVOffscreen*, PKPageViewBase* view, int) {
  if (m_nEditMode != kEditMoveDrawing || !view) return 0;
  auto* edit = dynamic_cast<PKPageEditViewBase*>(view);
  PKPageDocument* page = edit ? edit->GetDocument() : nullptr;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (!page || !bitmap) return 0;
  const double res = page->GetPageInfo()->GetBaseResolution();
  if (!(res > 0.0)) return 0;
  const double a = settings.Angle * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
  // The millimetres across the row that the shown frame (or page) spans.
  const KxRect frame = page->GetFrameRect();
  // Found from all four corners, because with a turned row any of them can be the outermost one.
  int mn = 0, mx = 0;
  bool first = true;
  for (const KxPoint& corner : {KxPoint(frame.left, frame.top), KxPoint(frame.right, frame.top),
                                KxPoint(frame.left, frame.bottom), KxPoint(frame.right, frame.bottom)}) {
    const int s = pkTruncToInt((c * (corner.y - settings.CenterY) + sn * (corner.x - settings.CenterX)) / res * 25.4);
    mn = first ? s : std::min(mn, s);
    mx = first ? s : std::max(mx, s);
    first = false;
  }
  // Window points less the view rectangle's corner: display-bitmap points.
  const KxRect viewRect = view->GetViewRect(0);
  KxPoint previous;
  // One extra millimetre at each end carries the curve past the frame's edge. s may be negative or
  // exceed the table, in which case the mask repeats the entries just as Generate does.
  for (int s = mn - 1; s <= mx + 1; ++s) {
    // D is the lag along the strokes and E the place across the row, both in page pixels. The next
    // statement turns them by the same formula as Rotate.
    const double D = res * settings.LagTable[s & kLagMask] / 25.4, E = res * s / 25.4;
    const KxPoint w = view->PageToWindowPoint(pkTruncToInt(D * c + E * sn + settings.CenterX),
                                              pkTruncToInt(E * c - D * sn + settings.CenterY));
    const KxPoint p(w.x - viewRect.left, w.y - viewRect.top);
    if (s != mn - 1) bitmap->DrawLine(previous.x, previous.y, p.x, p.y, 2, kOverlayColor, 0);
    previous = p;
  }
  return 0;
}

void PKFilterStreamLine::DragStep(const KxPoint& point, PKPageViewBase* view) {
  // A change of the Shift key is therefore noticed only once the pointer has moved.
  if (point == m_lastPoint) return;
  const int shift = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
  if (shift != m_nShiftState) {
    m_nShiftState = shift;
    // Pressing Shift in mid-drag keeps the freehand shape so far and anchors a straight line at
    // the last point. Releasing it restores nothing: the line stays, and freehand drawing goes on
    // from its end.
    if (shift) {
      std::memcpy(m_savedLag, settings.LagTable, sizeof m_savedLag);
      m_anchorPoint = m_lastPoint;
    }
  }
  if (m_nShiftState) {
    // Each step begins again from the saved table, so only the latest straight line remains and
    // not the trail of earlier ones.
    std::memcpy(settings.LagTable, m_savedLag, sizeof m_savedLag);
    SetLagFromDrag(m_anchorPoint, point, view);
  } else {
    SetLagFromDrag(m_lastPoint, point, view);
  }
  m_lastPoint = point;
}

int PKFilterStreamLine::OnButtonDown(int x, int y, PKPageViewBase* view) {
  if (m_nEditMode != kEditMoveDrawing) return 0;
  // A second press during a drag counts as a move, which keeps the anchor and the saved table of
  // the first one.
  if (m_nDragging) return OnPointerMove(x, y, view);
  const KxPoint p(x, y);
  m_lastPoint = m_anchorPoint = p;
  m_nDragging = 1;
  m_nShiftState = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
  // Saved before the click writes its own entry, so a drag begun with Shift held returns to the
  // table as it was before the press.
  std::memcpy(m_savedLag, settings.LagTable, sizeof m_savedLag);
  SetLagFromDrag(p, p, view);
  return 1;
}

int PKFilterStreamLine::OnPointerMove(int x, int y, PKPageViewBase* view) {
  if (m_nEditMode != kEditMoveDrawing) return 0;
  // Returns 1 in this mode even when no drag is under way.
  if (m_nDragging) DragStep(KxPoint(x, y), view);
  return 1;
}

int PKFilterStreamLine::OnButtonUp(int x, int y, PKPageViewBase* view) {
  if (m_nEditMode != kEditMoveDrawing) return 0;
  if (!m_nDragging) return 1;
  // The release point can differ from the last move, so it gets its own step while the drag and
  // Shift states are still set.
  DragStep(KxPoint(x, y), view);
  m_nShiftState = 0;
  m_nDragging = 0;
  SetChanged(1);
  if (view) {
    // The strokes are generated again only here; the steps of the drag just change the table and
    // update the view.
    pkRegenerateWaiting(*this, view);
    PKPageServices* services = pkGetPageServices();
    if (auto* edit = dynamic_cast<PKPageEditViewBase*>(view))
      if (PKPageDocument* page = edit->GetDocument())
        services->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  }
  return 1;
}

int PKFilterStreamLine::GetCursor(int, int, int& cursorId, PKPageViewBase*) {
  // Outside this mode cursorId is left as the caller set it.
  if (m_nEditMode != kEditMoveDrawing) return 0;
  cursorId = kReshapeCursor;
  return 1;
}

}  // namespace PKTOOL
