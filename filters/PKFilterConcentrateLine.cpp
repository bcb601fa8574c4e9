/*
 * Draws strokes that run outward around a centre point, each disturbed in width, direction, start,
 * length and bend by a seeded random sequence. One settings record drives it all; it is stored in
 * an archive section or a preference file, and both readers fill a local copy before they assign
 * it. The distance at which strokes start is either one value or a table by direction, which the
 * pointer handlers edit through DragStep and Generate reads. A drag runs from OnButtonDown through
 * OnPointerMove to OnButtonUp, and only the last redraws the strokes. Generate leaves its random
 * state in m_random, which NewRandomPattern takes as the next seed.
 */
#include "PKFilterConcentrateLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "KxArchive.h"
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

constexpr uint32_t kConcentrateLineName = 15401;  // "集中线"
constexpr double kPi = 3.14159265358979323846;
constexpr double kVectorUnits = kEffectLineVectorUnits;
constexpr auto MmToVector = pkEffectLineMmToVector;

// fmod keeps the sign of its first argument, so a negative angle needs a full turn added: -pi/2
// becomes 3 pi/2.
double Reduce(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

// Whatever is not set below stays 0, so the checks start off. LagCheck 0 means the table is in
// use, and filling it with the value of LineLag makes the first outline a circle.
void SetConcentrateLineDefaults(_CONCENTRATELINE_DATA& r) {
  std::memset(&r, 0, sizeof r);
  r.LineLength = 20.0;
  r.LineWidth = 0.25;
  r.LineLag = 10.0;
  std::fill(std::begin(r.LagTable), std::end(r.LagTable), 10.0);
  r.Angle = 2.5;
  r.InLineRate = 50;
  r.OutLineRate = 50;
  r.RandomBase = 257;
}

_CONCENTRATELINE_DATA& ConcentrateLineLastUsed() {
  return pkEffectLineLastUsed<_CONCENTRATELINE_DATA, SetConcentrateLineDefaults>();
}

// The order of the fields is the format: ReadConcentrateLineRecord reads them back by position, so
// a change here needs the same change there.
void WriteConcentrateLineRecord(KxArchive& ar, const _CONCENTRATELINE_DATA& s) {
  ar.BeginSection();
  // The sixth double is the slot the reader takes into common. It counts only in records that end
  // after RandomBase, so a 0 is enough here.
  for (double v : {s.LineLength, s.LineWidth, s.CenterLength, s.LineLag, s.Angle, 0.0}) ar << v;
  for (int32_t v : {s.InLineRate, s.OutLineRate, s.LengthCheck, s.WidthCheck, s.AngleCheck, s.CenterLengthCheck,
                    s.LagCheck, s.InLineCheck, s.OutLineCheck, s.Color, s.CenterX, s.CenterY})
    ar << v;
  ar << s.RandomBase;
  for (double v : {s.DisturbLength, s.DisturbLineWidth, s.DisturbCurve, s.DisturbCenterLength, s.DisturbAngle, s.Curve})
    ar << v;
  ar << s.CurveCheck;
  if (!s.LagCheck) {
    ar << int32_t{_CONCENTRATELINE_DATA::kLagCount};
    ar.BeginSection();
    for (double v : s.LagTable) ar << v;
    ar.EndSection();
  }
  ar << s.OverSampling;
  ar.EndSection();
}

void ReadConcentrateLineRecord(KxArchive& ar, _CONCENTRATELINE_DATA& s) {
  // Read into a copy so a damaged record changes nothing.
  _CONCENTRATELINE_DATA r = s;
  // The record carries no name, so the one from s is cleared. OverSampling is different: a record
  // of the short layout leaves the value s came with.
  std::memset(r.Name, 0, sizeof r.Name);
  ar.BeginSection();
  double common = 0.0;
  for (double* v : {&r.LineLength, &r.LineWidth, &r.CenterLength, &r.LineLag, &r.Angle, &common}) ar >> *v;
  for (int32_t* v : {&r.InLineRate, &r.OutLineRate, &r.LengthCheck, &r.WidthCheck, &r.AngleCheck,
                     &r.CenterLengthCheck, &r.LagCheck, &r.InLineCheck, &r.OutLineCheck, &r.Color, &r.CenterX,
                     &r.CenterY})
    ar >> *v;
  ar >> r.RandomBase;
  // A section that ends right after RandomBase has the short layout: one disturbance shared by all
  // five fields, no curve and no table.
  const bool older = ar.GetRemainingSectionSize() == 0;
  if (older) {
    r.CurveCheck = 0;
    r.Curve = 0.0;
    r.DisturbLength = r.DisturbLineWidth = r.DisturbCurve = r.DisturbCenterLength = r.DisturbAngle = common;
  } else {
    for (double* v : {&r.DisturbLength, &r.DisturbLineWidth, &r.DisturbCurve, &r.DisturbCenterLength,
                      &r.DisturbAngle, &r.Curve})
      ar >> *v;
    ar >> r.CurveCheck;
  }
  // Filled before the table is read, so that entries the record does not supply fall back to
  // LineLag.
  std::fill(std::begin(r.LagTable), std::end(r.LagTable), r.LineLag);
  if (!older) {
    if (!r.LagCheck) {
      int32_t count = 0;
      ar >> count;
      ar.BeginSection();
      // The count is untrusted: only what the nested section holds is read,
      // and at most the table's length; the rest of the section is passed over.
      const int64_t available = ar.GetRemainingSectionSize() / sizeof(double);
      // A negative count becomes 0. With a count of 600 but only 100 doubles in the section, 100
      // are read and the other entries keep LineLag.
      const int64_t n = std::min<int64_t>({std::max<int32_t>(count, 0), available,
                                           int64_t{_CONCENTRATELINE_DATA::kLagCount}});
      for (int64_t i = 0; i < n; ++i) ar >> r.LagTable[i];
      ar.EndSection();
    }
    ar >> r.OverSampling;
  }
  ar.EndSection();
  s = r;
}

// The list lives as long as the program and callers get the list itself. Adding a record can move
// the others, so pointers into it should not be kept.
std::vector<_CONCENTRATELINE_DATA>& ConcentrateLineSets() {
  static std::vector<_CONCENTRATELINE_DATA> sets;
  return sets;
}

namespace {

using D = _CONCENTRATELINE_DATA;
// These tables serve both reading and writing. Renaming a key would make values in existing
// preference files unreachable.
const KxPreferenceKey<D, int32_t> kIntKeys[] = {
    {"CLFilterLengthCheck", &D::LengthCheck}, {"CLFilterWidthCheck", &D::WidthCheck},
    {"CLFilterAngleCheck", &D::AngleCheck},   {"CLFilterLagCheck", &D::LagCheck},
    {"CLFilterCurveCheck", &D::CurveCheck},   {"CLFilterCenterLengthCheck", &D::CenterLengthCheck},
    {"CLFilterInLineCheck", &D::InLineCheck}, {"CLFilterOutLineCheck", &D::OutLineCheck},
    {"CLFilterColor", &D::Color},             {"CLFilterInLineRate", &D::InLineRate},
    {"CLFilterOutLineRate", &D::OutLineRate},
};
const KxPreferenceKey<D, double> kDoubleKeys[] = {
    {"CLFilterLineLength", &D::LineLength},   {"CLFilterDisturbLength", &D::DisturbLength},
    {"CLFilterLineWidth", &D::LineWidth},     {"CLFilterDisturbLineWidth", &D::DisturbLineWidth},
    {"CLFilterAngle", &D::Angle},             {"CLFilterDisturbAngle", &D::DisturbAngle},
    {"CLFilterCurve", &D::Curve},             {"CLFilterDisturbCurve", &D::DisturbCurve},
    {"CLFilterCenterLength", &D::CenterLength}, {"CLFilterDisturbCenterLength", &D::DisturbCenterLength},
    {"CLFilterLineLag", &D::LineLag},
};

}  // namespace

// Starts from the defaults, not from what record holds. If a table is announced but cannot be
// read, or a KxException comes up, record is set to the defaults and 0 is returned; otherwise the
// result is 1.
int ReadConcentrateLinePreferences(KxPreferenceFile& file, _CONCENTRATELINE_DATA& record) {
  _CONCENTRATELINE_DATA r;
  SetConcentrateLineDefaults(r);
  try {
    KxReadPreferenceKeys(file, r, kIntKeys);
    KxReadPreferenceKeys(file, r, kDoubleKeys);
    long cx = 0, cy = 0;
    if (file.GetPreferenceFile("CLFilterCenterX", cx)) r.CenterX = int32_t(cx);
    if (file.GetPreferenceFile("CLFilterCenterY", cy)) r.CenterY = int32_t(cy);
    unsigned int seed = 0;
    if (file.GetPreferenceFile("CLFilterRandomBase", seed)) r.RandomBase = seed;
    char name[256] = {};
    if (file.GetPreferenceFile("CLFilterName", name, int(sizeof name))) {
      // Ends the text even if it filled the whole buffer; snprintf then cuts it to the size of
      // r.Name.
      name[255] = 0;
      std::snprintf(r.Name, sizeof r.Name, "%s", name);
    }
    int over = 0;
    if (file.GetPreferenceFile("CLFilterOverSampling", over)) r.OverSampling = over;
    std::fill(std::begin(r.LagTable), std::end(r.LagTable), r.LineLag);
    int count = 0;
    if (!r.LagCheck && file.GetPreferenceFile("CLFilterLagTableCount", count) && count > 0) {
      std::vector<uint8_t> bytes(size_t(count) * 8);
      if (!file.GetPreferenceFile("CLFilterLagTable", int(bytes.size()), bytes.data())) {
        SetConcentrateLineDefaults(record);
        return 0;
      }
      for (int i = 0; i < std::min(count, int(D::kLagCount)); ++i) {
        uint64_t bits = 0;
        // The doubles are stored with the highest byte first, whatever the machine's order: 10.0
        // is 40 24 followed by six zero bytes.
        for (int b = 0; b < 8; ++b) bits = (bits << 8) | bytes[size_t(i) * 8 + size_t(b)];
        std::memcpy(&r.LagTable[i], &bits, sizeof bits);
      }
    }
  } catch (const KxException&) {
    SetConcentrateLineDefaults(record);
    return 0;
  }
  record = r;
  return 1;
}

void WriteConcentrateLinePreferences(KxPreferenceFile& file, const _CONCENTRATELINE_DATA& r) {
  KxWritePreferenceKeys(file, r, kIntKeys);
  KxWritePreferenceKeys(file, r, kDoubleKeys);
  file.SetPreferenceFile("CLFilterCenterX", long(r.CenterX));
  file.SetPreferenceFile("CLFilterCenterY", long(r.CenterY));
  file.SetPreferenceFile("CLFilterRandomBase", static_cast<unsigned int>(r.RandomBase));
  // At most 255 bytes of the name, ended even when the record's is not.
  const std::string name(r.Name, strnlen(r.Name, 255));
  file.SetPreferenceFile("CLFilterName", name.c_str());
  file.SetPreferenceFile("CLFilterOverSampling", int(r.OverSampling));
  // With LagCheck set no table is written; the reader then ignores the table keys and fills the
  // table from LineLag.
  if (!r.LagCheck) {
    file.SetPreferenceFile("CLFilterLagTableCount", int(D::kLagCount));
    std::vector<uint8_t> bytes(size_t(D::kLagCount) * 8);
    for (int i = 0; i < D::kLagCount; ++i) {
      uint64_t bits = 0;
      std::memcpy(&bits, &r.LagTable[i], sizeof bits);
      // Takes the lowest byte off each time and fills from the back, which gives the byte order
      // the reader expects.
      for (int b = 7; b >= 0; --b, bits >>= 8) bytes[size_t(i) * 8 + size_t(b)] = uint8_t(bits & 0xFF);
    }
    file.SetPreferenceFile("CLFilterLagTable", int(bytes.size()), static_cast<const void*>(bytes.data()));
  }
}

void PKFilterConcentrateLine::GetName(KxString& out) const { LoadFiltersString(out, kConcentrateLineName); }

void PKFilterConcentrateLine::CopyFrom(const PKFilter& source) {
  // The kind has to be tested before the static_cast; a filter of another kind changes nothing.
  if (source.GetKind() != kConcentrateLine) return;
  const auto& other = static_cast<const PKFilterConcentrateLine&>(source);
  settings = other.settings;
  m_random = other.m_random;
}

int PKFilterConcentrateLine::GetPasteMode() const { return pkEffectLinePasteMode(settings.Color, GetTargetLayer()); }

// The new seed is the state the last Generate ended with. Two calls without a Generate between
// them therefore give the same pattern.
void PKFilterConcentrateLine::NewRandomPattern() {
  settings.RandomBase = m_random;
  SetChanged(1);
}

// The table follows only while LagCheck is set; otherwise it holds a drawn outline, which is kept.
void PKFilterConcentrateLine::SetLineLag(double mm) {
  settings.LineLag = mm;
  if (settings.LagCheck) std::fill(std::begin(settings.LagTable), std::end(settings.LagTable), mm);
  SetChanged(1);
}

// Setting the flag overwrites a drawn outline with the single distance. Clearing it leaves the
// table alone, so editing starts from that circle.
void PKFilterConcentrateLine::SetLagCheck(int flag) {
  settings.LagCheck = flag;
  if (flag) std::fill(std::begin(settings.LagTable), std::end(settings.LagTable), settings.LineLag);
  SetChanged(1);
}

void PKFilterConcentrateLine::Render(int preview, int flag) {
  RestoreImage();
  Generate(preview, flag);
}

void PKFilterConcentrateLine::Regenerate(PKPageViewBase* view, int flag) {
  RestoreImage();
  FollowHandle(view);
  Generate(flag, !GetClearLayer());
}

void PKFilterConcentrateLine::Generate(int preview, int /*flag*/) {
  PKBitmapLayer* real = GetTargetLayer();
  if (!real || !real->GetImage()) return;
  const _CONCENTRATELINE_DATA& s = settings;
  const int paste = GetPasteMode();
  PKFilterOverSampling over(this, paste, s.OverSampling && !preview);
  PKBitmapLayer* target = GetTargetLayer();

  const double cres = GetCoordinateResolution() > 0 ? GetCoordinateResolution() : target->GetBaseResolution();
  const double L0 = MmToVector(s.LineLength), W0 = MmToVector(s.LineWidth), C0 = MmToVector(s.CenterLength),
               lag0 = MmToVector(s.LineLag);
  // The centre is in pixels of the coordinate resolution, so dividing gives inches: 600 at 300 per
  // inch is 2 inches, or 2 * kVectorUnits.
  const double cx = s.CenterX / cres * kVectorUnits, cy = s.CenterY / cres * kVectorUnits;

  // Only the low 15 bits of the seed count, so seeds that differ by 32768 draw the same picture.
  PKEffectLineRandom g{s.RandomBase & 0x7FFFu};
  PKEffectLineStroker stroker(target, ToLayerRect(GetArea()), paste, over.GetFactor(), s.InLineCheck != 0,
                              s.OutLineCheck != 0, W0);
  // An interval of 0 or below would never finish the circle: nothing is drawn.
  if (s.Angle > 0.0 && std::isfinite(s.Angle) && stroker.Begin()) {
    try {
      const double step = s.Angle * kPi / 180.0;
      double t = 0.0;
      // The test comes last, so even an interval of a full turn or more draws one stroke. The
      // default of 2.5 degrees gives about 144.
      do {
        // u1 to u4 are drawn in each round whether used or not. Switching one disturbance on or
        // off thus leaves the numbers of the others unchanged.
        const double u1 = g.NextUnit();
        if (s.WidthCheck && s.DisturbLineWidth != 0.0)
          stroker.SetTipSize((u1 * s.DisturbLineWidth * W0 * 0.25 + W0 * 0.5) * 0.5);
        const double u2 = g.NextUnit();
        // The quarter turn makes the first stroke point up, since the sine is subtracted from y
        // below.
        double d = Reduce(t + kPi / 2);
        if (s.AngleCheck && s.DisturbAngle != 0.0)
          d = Reduce(d - step * s.DisturbAngle + 2 * u2 * step * s.DisturbAngle);
        const double u3 = g.NextUnit();
        double o = C0;
        if (s.CenterLengthCheck && s.DisturbCenterLength != 0.0) o = u3 * C0 * s.DisturbCenterLength * 0.25;
        double F;
        if (s.LagCheck) {
          F = o + lag0;
        } else {
          // The angle becomes a 17-bit fraction of a turn: the upper 9 bits pick the table entry,
          // the lower 8 the place between it and the next. The sign is turned because d runs with
          // y upward and the table with y downward. For d = pi/2 the product is -32768, masked
          // 98304, which is entry 384 with fraction 0.
          const int h = int(int64_t(d * -131072.0 / (2 * kPi)) & 0x1FFFF);
          const int e = (h >> 8) & 511, f = h & 255;
          const double a = MmToVector(s.LagTable[e]), b = MmToVector(s.LagTable[(e + 1) & 511]);
          F = a + (b - a) * f / 256.0 + o;
        }
        const double u4 = g.NextUnit();
        double len = L0;
        // The disturbance only lengthens: with DisturbLength 2 and u4 = 0.5 the factor is 1.25.
        if (s.LengthCheck && s.DisturbLength != 0.0) len = (u4 * s.DisturbLength * 0.25 + 1.0) * L0;
        // Turns the far end alone, by a quarter turn at Curve 100. p1 stays on the straight ray at
        // half length, which is what bends the stroke.
        double bend = d + s.Curve * kPi / 200.0;
        if (s.CurveCheck) bend += u4 * s.DisturbCurve * kPi / 48.0;
        if (bend > 2 * kPi) bend -= 2 * kPi;
        else if (bend < 0) bend += 2 * kPi;
        const KxPoint p0(pkTruncToInt(cx + F * std::cos(d)), pkTruncToInt(cy - F * std::sin(d)));
        const double mid = F + len / 2;
        const KxPoint p1(pkTruncToInt(cx + mid * std::cos(d)), pkTruncToInt(cy - mid * std::sin(d)));
        const KxPoint p2(pkTruncToInt(cx + (F + len) * std::cos(bend)), pkTruncToInt(cy - (F + len) * std::sin(bend)));
        stroker.Stroke(p0, p1, p2, s.InLineRate, s.OutLineRate);
        t += step;
      } while (t < 2 * kPi);
    } catch (...) {
      // The state is saved on this way out too, so NewRandomPattern can go on from where the
      // drawing stopped.
      m_random = g.s;
      throw;
    }
    stroker.End();
  }
  m_random = g.s;
  over.Finish();
}

// ---- The start-distance outline ----

namespace {

// Wrapping with kLagSteps - 1 as a mask needs a power of two. Generate has the matching 511 and
// 0x1FFFF written out, so the count cannot change here alone.
constexpr int kLagSteps = _CONCENTRATELINE_DATA::kLagCount;
constexpr double kLagStep = 2.0 * kPi / kLagSteps;
constexpr double kMaxLag = 150.0;
constexpr uint32_t kOutlineColor = 0xFFFF0000u;  // blue, in the display bitmap's order 0xAABBGGRR
constexpr int kDrawCursor = 464, kShapeCursor = 328;

double ClampLag(double mm) { return std::clamp(mm, 0.0, kMaxLag); }

// Where the ray of direction angle meets the segment a-b (coordinates about
// the centre): the crossing of the x axis once both ends are turned by minus
// the angle; false when the turned ends lie level.
bool RayCrossing(double ax, double ay, double bx, double by, double angle, double* distance) {
  const double c = std::cos(-angle), sn = std::sin(-angle);
  const double x1 = ax * c - ay * sn, y1 = ax * sn + ay * c;
  const double x2 = bx * c - by * sn, y2 = bx * sn + by * c;
  // Level ends would divide by 0 below. With angle 0, a = (10, -5) and b = (20, 5) the share is -5
  // / -10 and the distance 15. Nothing checks that the crossing lies between a and b or in front
  // of the centre.
  if (y1 == y2) return false;
  *distance = x1 + (x2 - x1) * (y1 / (y1 - y2));
  return true;
}

uint32_t OutlineModifiers() {
  uint32_t keys = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= PKFilterConcentrateLine::kShiftKey;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= PKFilterConcentrateLine::kCtrlKey;
  if (GetKeyState(VK_MENU) & 0x8000) keys |= PKFilterConcentrateLine::kAltKey;
  return keys;
}

// The cast gives null for a null view as well, so the handlers can pass their view on untested.
void RefreshView(PKPageViewBase* view) {
  if (auto* edit = dynamic_cast<PKPageEditViewBase*>(view)) edit->Update(1, 0);
}

}  // namespace

// With LagCheck set Generate uses LineLag alone, so an edit of the table would have no effect on
// the strokes.
bool PKFilterConcentrateLine::EditsOutline() const {
  return (m_editMode == kEditDrawLag || m_editMode == kEditShapeLag) && settings.LagCheck == 0;
}

// Rounds to the nearest step, and the mask turns a result of kLagSteps back into 0. A point
// straight below the centre is a quarter turn, the step at kLagSteps / 4.
int PKFilterConcentrateLine::LagIndexOf(const KxPoint& point) const {
  double turn = std::atan2(double(point.y - settings.CenterY), double(point.x - settings.CenterX)) / (2.0 * kPi);
  if (turn < 0.0) turn += 1.0;
  return int(std::lround(turn * kLagSteps)) & (kLagSteps - 1);
}

// Pixels over pixels per inch times 25.4 gives millimetres: 300 pixels at 300 per inch are 25.4.
double PKFilterConcentrateLine::LagDistanceOf(const KxPoint& point) const {
  const double r = GetCoordinateResolution();
  if (r <= 0.0) return 0.0;
  const double dx = point.x - settings.CenterX, dy = point.y - settings.CenterY;
  return ClampLag(std::sqrt(dx * dx + dy * dy) / r * 25.4);
}

void PKFilterConcentrateLine::DrawLagSegment(const KxPoint& from, const KxPoint& to) {
  const double r = GetCoordinateResolution();
  if (r <= 0.0) return;
  KxPoint a = from, b = to;
  int i1 = LagIndexOf(a), i2 = LagIndexOf(b);
  settings.LagTable[i1] = LagDistanceOf(a);
  settings.LagTable[i2] = LagDistanceOf(b);
  // The walk below goes upward from i1, so the ends are swapped if that would be the longer way
  // round. From 500 to 10 is 22 steps across the wrap and stays; from 10 to 500 is 490 and is
  // swapped.
  if (((i2 - i1) & (kLagSteps - 1)) > kLagSteps / 2) {
    std::swap(a, b);
    std::swap(i1, i2);
  }
  // Both ends in millimetres about the centre.
  const double k = 25.4 / r;
  const double ax = (a.x - settings.CenterX) * k, ay = (a.y - settings.CenterY) * k;
  const double bx = (b.x - settings.CenterX) * k, by = (b.y - settings.CenterY) * k;
  for (int i = (i1 + 1) & (kLagSteps - 1); i != i2; i = (i + 1) & (kLagSteps - 1)) {
    double distance = 0.0;
    // A crossing behind the centre is negative and is clamped to 0.
    if (RayCrossing(ax, ay, bx, by, i * kLagStep, &distance)) settings.LagTable[i] = ClampLag(distance);
  }
}

// Works from m_lagBackup, the table as it was at the press, so successive moves do not add up.
// Shift rotates, Ctrl or Alt scales, Shift with either does both, and no key stretches along one
// direction.
void PKFilterConcentrateLine::ReshapeLag(const KxPoint& anchor, const KxPoint& point, uint32_t modifiers) {
  const int i0 = LagIndexOf(anchor), i1 = LagIndexOf(point);
  const double l = std::hypot(double(anchor.x - settings.CenterX), double(anchor.y - settings.CenterY));
  const double m = std::hypot(double(point.x - settings.CenterX), double(point.y - settings.CenterY));
  // Within a pixel of the centre the ratio would be meaningless or divide by 0, so the size is
  // kept. From 100 to 150 pixels gives 1.5.
  double scale = l > 1.0 && m > 1.0 ? m / l : 1.0;
  double* table = settings.LagTable;
  if (modifiers & (kShiftKey | kCtrlKey | kAltKey)) {
    if (!(modifiers & (kCtrlKey | kAltKey))) scale = 1.0;
    // From step 500 to step 10 the rotation is 22, which carries entry 500 to (500 + 22) & 511 =
    // 10.
    const int rotation = (modifiers & kShiftKey) ? (i1 - i0) & (kLagSteps - 1) : 0;
    for (int k = 0; k < kLagSteps; ++k) table[(k + rotation) & (kLagSteps - 1)] = ClampLag(m_lagBackup[k] * scale);
    return;
  }
  // Stretched along the anchor's direction, then turned to the point's.
  double xs[kLagSteps], ys[kLagSteps];
  int index[kLagSteps];
  for (int k = 0; k < kLagSteps; ++k) {
    // Angles are measured from the anchor, so scaling px alone stretches the anchor's direction
    // fully and leaves points at right angles to it where they are.
    const double a = (k - i0) * kLagStep;
    const double px = m_lagBackup[k] * std::cos(a) * scale, py = m_lagBackup[k] * std::sin(a);
    const double turn = i1 * kLagStep;
    xs[k] = px * std::cos(turn) - py * std::sin(turn);
    ys[k] = px * std::sin(turn) + py * std::cos(turn);
    index[k] = int(std::atan2(ys[k], xs[k]) * kLagSteps / (2.0 * kPi)) & (kLagSteps - 1);
  }
  // Each direction starts where its ray meets the closed outline; the last
  // edge that spans it wins.
  for (int w = 0; w < kLagSteps; ++w) {
    for (int e = 0; e < kLagSteps; ++e) {
      const int from = (e + kLagSteps - 1) & (kLagSteps - 1), to = e;
      const int a = index[from], b = index[to];
      // An edge covers the steps from a up to but not including b, which belongs to the next edge.
      // With a = 510, b = 3 and w = 1 the offsets are 3 and 5, so the edge counts across the wrap.
      if (((w - a) & (kLagSteps - 1)) >= ((b - a) & (kLagSteps - 1))) continue;
      const double angle = w * kLagStep;
      const double c = std::cos(-angle), sn = std::sin(-angle);
      const double y1 = xs[from] * sn + ys[from] * c, y2 = xs[to] * sn + ys[to] * c;
      double distance = 0.0;
      // An edge almost along the ray has no steady crossing, so the farther of its ends is taken.
      if (std::fabs(y1 - y2) < 1.0 || !RayCrossing(xs[from], ys[from], xs[to], ys[to], angle, &distance))
        distance = std::max(std::hypot(xs[from], ys[from]), std::hypot(xs[to], ys[to]));
      table[w] = ClampLag(distance);
    }
  }
}

void PKFilterConcentrateLine::DragStep(const KxPoint& point, uint32_t modifiers) {
  if (m_editMode == kEditShapeLag) {
    ReshapeLag(m_anchor, point, modifiers);
    return;
  }
  const int shift = (modifiers & kShiftKey) ? 1 : 0;
  if (shift != m_shiftDown) {
    m_shiftDown = shift;
    // Shift pressed during a drag starts a straight line: the table so far is saved and the last
    // point becomes its fixed end.
    if (shift) {
      std::memcpy(m_lagBackup, settings.LagTable, sizeof m_lagBackup);
      m_anchor = m_last;
    }
  }
  if (m_shiftDown) {
    // Each move first takes back the line of the move before; without this, all the trial lines
    // would stay in the table.
    std::memcpy(settings.LagTable, m_lagBackup, sizeof m_lagBackup);
    DrawLagSegment(m_anchor, point);
  } else {
    DrawLagSegment(m_last, point);
  }
}

int PKFilterConcentrateLine::DrawOverlay(KxVOffscreen*, PKPageViewBase* view, int) {
  if (!EditsOutline() || !view) return 0;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  const double r = GetCoordinateResolution();
  if (!bitmap || r <= 0.0) return 0;
  // Window points less the view rectangle's corner: display-bitmap points.
  const KxRect viewRect = view->GetViewRect(0);
  auto at = [&](int k) {
    const double d = settings.LagTable[k] * r / 25.4, a = k * kLagStep;
    const KxPoint w = view->PageToWindowPoint(pkTruncToInt(settings.CenterX + d * std::cos(a)),
                                              pkTruncToInt(settings.CenterY + d * std::sin(a)));
    return KxPoint(w.x - viewRect.left, w.y - viewRect.top);
  };
  // Starting from the last step closes the outline.
  KxPoint previous = at(kLagSteps - 1);
  for (int k = 0; k < kLagSteps; ++k) {
    const KxPoint p = at(k);
    bitmap->DrawLine(previous.x, previous.y, p.x, p.y, 2, kOutlineColor, 0);
    previous = p;
  }
  // The centre handle is drawn as well.
  return 0;
}

// Returns 0 only outside the two outline modes. With LagCheck set the press does nothing but still
// returns 1.
int PKFilterConcentrateLine::OnButtonDown(int x, int y, PKPageViewBase* view) {
  if (m_editMode != kEditDrawLag && m_editMode != kEditShapeLag) return 0;
  if (!EditsOutline()) return 1;
  // A second press during a drag counts as a move, so the backup and the anchor of the first are
  // kept.
  if (m_dragging) return OnPointerMove(x, y, view);
  const KxPoint p(x, y);
  m_anchor = m_last = p;
  m_dragging = 1;
  m_shiftDown = (OutlineModifiers() & kShiftKey) ? 1 : 0;
  // Has to come before the first DrawLagSegment, as both reshaping and the Shift line go back to
  // this copy.
  std::memcpy(m_lagBackup, settings.LagTable, sizeof m_lagBackup);
  if (m_editMode == kEditDrawLag) DrawLagSegment(p, p);
  RefreshView(view);
  return 1;
}

int PKFilterConcentrateLine::OnPointerMove(int x, int y, PKPageViewBase* view) {
  if (m_editMode != kEditDrawLag && m_editMode != kEditShapeLag) return 0;
  if (!EditsOutline() || !m_dragging) return 1;
  const KxPoint p(x, y);
  if (p == m_last) return 1;
  DragStep(p, OutlineModifiers());
  // Set after DragStep, which still needs the previous point as the start of its segment.
  m_last = p;
  RefreshView(view);
  return 1;
}

int PKFilterConcentrateLine::OnButtonUp(int x, int y, PKPageViewBase* view) {
  if (m_editMode != kEditDrawLag && m_editMode != kEditShapeLag) return 0;
  if (!EditsOutline() || !m_dragging) return 1;
  // The release point is applied as a last step, since it may differ from the last move. Only then
  // is the filter marked as changed and regenerated; moves just refresh the view.
  DragStep(KxPoint(x, y), OutlineModifiers());
  m_dragging = 0;
  m_shiftDown = 0;
  SetChanged(1);
  if (view) {
    pkRegenerateWaiting(*this, view);
    RefreshView(view);
  }
  return 1;
}

// Outside the outline modes cursorId is left as it was and 0 is returned.
int PKFilterConcentrateLine::GetCursor(int, int, int& cursorId, PKPageViewBase*) {
  if (m_editMode == kEditDrawLag) cursorId = kDrawCursor;
  else if (m_editMode == kEditShapeLag) cursorId = kShapeCursor;
  else return 0;
  return 1;
}

}  // namespace PKTOOL
