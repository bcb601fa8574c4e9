/*
 * Draws fans of straight rays around a set of points into a raster layer and stores and loads the
 * settings behind them. The points reach settings either from the placed handles of the page's
 * control, through Regenerate and TakePlacedPoints, or from an archive record. Render then draws
 * whatever settings holds, restoring the image first so that repeated calls do not pile up rays.
 * The preference file carries just the step, the width and the apply-all flag of the shared
 * last-used settings.
 */
#include "PKFilterVanishingPoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxArchive.h"
#include "KxException.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxRectD.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFilterControl.h"
#include "PKFiltersModule.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPixelConvert.h"
#include "PKVectorMath.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kVanishingPointName = 15400;  // "消失点"
constexpr double kPi = 3.14159265358979323846;
// Every ray runs this far from its point before it is clipped to the area.
constexpr double kRayLength = 120000.0;
// The number format of the preference file keeps every digit: its default
// ("%4.1lf") would turn a step of 7.25 degrees into 7.2 at the next start.
constexpr const char* kDoubleFormat = "%.17g";

}  // namespace

// Clearing the whole block also sets PointCount to 0, so the zeroed point entries are not read as
// points.
void SetVanishingPointDefaults(_VANISHINGPOINT_DATA& r) {
  std::memset(&r, 0, sizeof r);
  r.LineAngle = 10.0;
  r.LineWidth = 0.1;
  r.ApplyAll = 1;
}

_VANISHINGPOINT_DATA& GetLastUsedVanishingPoint() {
  return pkEffectLineLastUsed<_VANISHINGPOINT_DATA, SetVanishingPointDefaults>();
}

void ResetLastUsedVanishingPoint() { SetVanishingPointDefaults(GetLastUsedVanishingPoint()); }

void WriteVanishingPointKeys(KxPreferenceFile& file) {
  const _VANISHINGPOINT_DATA& r = GetLastUsedVanishingPoint();
  try {
    file.SetPreferenceFile("VPFilterLineAngle", r.LineAngle, kDoubleFormat);
    file.SetPreferenceFile("VPFilterLineWidth", r.LineWidth, kDoubleFormat);
    file.SetPreferenceFile("VPFilterApplyAll", int(r.ApplyAll));
  } catch (...) {
    // The settings file keeps what it held.
  }
}

void ReadVanishingPointKeys(KxPreferenceFile& file) {
  _VANISHINGPOINT_DATA& r = GetLastUsedVanishingPoint();
  // The values land in locals first, so a throw or a missing later key cannot leave the shared
  // settings half updated.
  double angle = 0.0, width = 0.0;
  int all = 0;
  bool found = false;
  try {
    found = file.GetPreferenceFile("VPFilterLineAngle", angle) && file.GetPreferenceFile("VPFilterLineWidth", width) &&
            file.GetPreferenceFile("VPFilterApplyAll", all);
  } catch (...) {
    found = false;
  }
  if (found) {
    r.LineAngle = angle;
    r.LineWidth = width;
    r.ApplyAll = all;
  } else {
    r.LineAngle = 10.0;
    r.LineWidth = 0.1;
    r.ApplyAll = 1;
  }
  r.PointCount = 0;
}

void WriteVanishingPointRecord(KxArchive& ar, const _VANISHINGPOINT_DATA& s) {
  const int32_t n = std::clamp<int32_t>(s.PointCount, 0, _VANISHINGPOINT_DATA::kMaxPoints);
  ar.BeginSection();
  // The step goes out twice: truncated here (7.25 as 7) and in full after the point steps. The
  // reader uses this one only when the section ends after the points.
  ar << int32_t(pkTruncToInt(s.LineAngle));
  ar << s.LineWidth;
  ar << n;
  for (int32_t i = 0; i < n; ++i) ar << s.Points[i][0] << s.Points[i][1];
  for (int32_t i = 0; i < n; ++i) ar << s.PointAngles[i];
  ar << s.LineAngle;
  ar.EndSection();
}

void ReadVanishingPointRecord(KxArchive& ar, _VANISHINGPOINT_DATA& s) {
  // Read into a copy so a damaged record changes nothing.
  _VANISHINGPOINT_DATA r = s;
  ar.BeginSection();
  int32_t whole = 0, n = 0;
  ar >> whole >> r.LineWidth >> n;
  // The count is untrusted: a negative one holds no points, and no more
  // points are read than the section holds.
  if (n < 0) n = 0;
  // Each point takes two 4-byte integers. The product is formed in 64 bits so that a huge count
  // cannot wrap past the check.
  if (uint64_t(n) * 8 > ar.GetRemainingSectionSize()) throw KxException(4, 0);
  r.PointCount = std::min<int32_t>(n, _VANISHINGPOINT_DATA::kMaxPoints);
  // The loop runs to n, not to PointCount: with 12 stored points the last two are read and
  // dropped, which leaves the archive at the first step.
  for (int32_t i = 0; i < n; ++i) {
    int32_t x = 0, y = 0;
    ar >> x >> y;
    if (i < r.PointCount) {
      r.Points[i][0] = x;
      r.Points[i][1] = y;
    }
  }
  if (ar.GetRemainingSectionSize() > 0) {
    // One 8-byte step per point plus the final LineAngle: 3 points need 32 bytes.
    if (uint64_t(n) * 8 + 8 > ar.GetRemainingSectionSize()) throw KxException(4, 0);
    for (int32_t i = 0; i < n; ++i) {
      double step = 0.0;
      ar >> step;
      if (i < r.PointCount) r.PointAngles[i] = step;
    }
    ar >> r.LineAngle;
  } else {
    // An older record: every point has the one whole-degree step.
    r.LineAngle = whole;
    for (int32_t i = 0; i < r.PointCount; ++i) r.PointAngles[i] = r.LineAngle;
  }
  ar.EndSection();
  s = r;
}

PKFilterVanishingPoint::PKFilterVanishingPoint() {
  settings.PointCount = 0;
  savedSettings = settings;
}

void PKFilterVanishingPoint::GetName(KxString& out) const { LoadFiltersString(out, kVanishingPointName); }

double PKFilterVanishingPoint::StepOf(int i) const {
  return i >= 0 && i < settings.PointCount ? settings.PointAngles[i] : settings.LineAngle;
}

int PKFilterVanishingPoint::RayCount(double step) {
  // Below the finest step (not a number, 0, negative, or tiny) no ray is drawn.
  if (!(step >= kMinimumStep - 1e-12)) return 0;
  const double n = 360.0 / step;
  // Rounding up keeps the last, narrower gap: a step of 7.25 gives 49.66, so 50 rays, the last at
  // 355.25 degrees.
  return int(std::ceil(n));
}

void PKFilterVanishingPoint::CopyFrom(const PKFilter& source) {
  if (source.GetKind() != kVanishingPoint) return;
  settings = static_cast<const PKFilterVanishingPoint&>(source).settings;
}

void PKFilterVanishingPoint::Regenerate(PKPageViewBase* view, int flag) {
  RestoreImage();
  // Without a control the stored points stay as they are and are simply drawn again.
  if (PKFilterControl* control = pkEffectLineControlOf(view)) {
    TakePlacedPoints(*control, 0);
    SetChanged(1);
  }
  Render(flag, 1);
}

int PKFilterVanishingPoint::TakePlacedPoints(PKFilterControl& control, int dropGrabbed) {
  int32_t points[_VANISHINGPOINT_DATA::kMaxPoints][2];
  double steps[_VANISHINGPOINT_DATA::kMaxPoints];
  int count = 0, dropped = 0;
  for (int i = 0; i < PKFilterControl::kHandleCount && count < _VANISHINGPOINT_DATA::kMaxPoints; ++i) {
    if (!control.IsPlaced(i)) continue;
    if (dropGrabbed && control.IsGrabbed(i)) {
      control.SetPlaced(i, 0);
      ++dropped;
      continue;
    }
    const KxPoint p = control.GetHandlePoint(i);
    points[count][0] = p.x;
    points[count][1] = p.y;
    // StepOf checks i against the old PointCount, so settings must not take the new count before
    // this loop ends.
    steps[count] = StepOf(i);
    ++count;
  }
  settings.PointCount = count;
  for (int i = 0; i < count; ++i) {
    settings.Points[i][0] = points[i][0];
    settings.Points[i][1] = points[i][1];
    settings.PointAngles[i] = steps[i];
  }
  return dropped;
}

void PKFilterVanishingPoint::Render(int /*preview*/, int /*flag*/) {
  RestoreImage();
  PKBitmapLayer* target = GetTargetLayer();
  KxVOffscreen* image = target ? target->GetImage() : nullptr;
  if (!image) return;
  KxVOffscreenAutoLock lock(image, 1);
  const KxRect& area = GetArea();
  const KxRectD clip(area.left, area.top, area.right, area.bottom);
  const double inches = KxLength(settings.LineWidth, KxLength::kUnitMillimeter).GetAs(KxLength::kUnitInch);
  int width = pkTruncToInt(target->GetResolution() * inches);
  // Thin lines truncate to 0 at low resolutions and still get one pixel: 0.1 mm at 72 per inch is
  // 0.28.
  if (width <= 0) width = 1;
  PKVectorMath math;
  const int count = std::clamp<int32_t>(settings.PointCount, 0, _VANISHINGPOINT_DATA::kMaxPoints);
  for (int i = 0; i < count; ++i) {
    const int rays = RayCount(settings.PointAngles[i]);
    if (rays <= 0) continue;
    const double n = 360.0 / settings.PointAngles[i];
    const KxPointD from(settings.Points[i][0], settings.Points[i][1]);
    for (int k = 0; k < rays; ++k) {
      // n is the unrounded quotient, so ray k stands at exactly k steps; the rounded ray count
      // would spread the rays evenly instead.
      const double angle = k * 360.0 / n * kPi / 180.0;
      // The sine is subtracted because y grows downwards, so the angles run counterclockwise from
      // the right.
      const KxPointD to(from.x + kRayLength * std::cos(angle), from.y - kRayLength * std::sin(angle));
      KxPointD a, b;
      if (!math.ClipSegmentToRect(clip, from, to, a, b)) continue;
      // Clipping works in the coordinates of the points and the area; the clipped ends alone are
      // converted to layer pixels.
      const KxPoint p = ToLayerPixels(pkTruncToInt(a.x), pkTruncToInt(a.y));
      const KxPoint q = ToLayerPixels(pkTruncToInt(b.x), pkTruncToInt(b.y));
      image->DrawSegment(p.x, p.y, q.x, q.y, width, KxVOffscreen::ccrBlack32Bit, 0, 0);
    }
  }
}

}  // namespace PKTOOL
