// Vanishing-point lines: straight black rays from up to ten points on the
// page, at a fixed angular step all round each point, clipped to the drawing
// area and drawn into a raster layer as perspective guides. The points come
// from the page's on-canvas effect-line control (Regenerate) or from a stored
// record (layer file, recorded command).
#pragma once

#include <cstdint>

#include <algorithm>

#include "PKEffectLineFilter.h"

class KxPreferenceFile;

namespace PKTOOL {

// The settings of one vanishing-point effect. Angles in degrees, the width in
// millimetres, the points in pixels of the page's base resolution. Only the
// first PointCount entries of Points and PointAngles mean anything.
struct _VANISHINGPOINT_DATA {
  enum : int32_t { kMaxPoints = 10 };
  double LineAngle;  // between neighbouring rays; the step a new point takes
  double LineWidth;
  int32_t ApplyAll;  // an edited step goes to every point
  int32_t Points[kMaxPoints][2];
  double PointAngles[kMaxPoints];
  int32_t PointCount;
};

void SetVanishingPointDefaults(_VANISHINGPOINT_DATA& record);
// The settings new filters start from, kept for the whole run.
_VANISHINGPOINT_DATA& GetLastUsedVanishingPoint();
// The three keys ("VPFilterLineAngle", "VPFilterLineWidth",
// "VPFilterApplyAll") of the last-used settings. Reading: a missing key gives
// all three their defaults; the point count is always 0 afterwards.
void WriteVanishingPointKeys(KxPreferenceFile& file);
void ReadVanishingPointKeys(KxPreferenceFile& file);
void ResetLastUsedVanishingPoint();

// The record of layer files and command settings: one archive section. An
// older record (ending after the points) gives every point the stored
// whole-degree angle. More than ten points keep the first ten. A damaged
// record throws and leaves the record unchanged.
void ReadVanishingPointRecord(KxArchive& ar, _VANISHINGPOINT_DATA& record);
void WriteVanishingPointRecord(KxArchive& ar, const _VANISHINGPOINT_DATA& record);

// The vanishing-point settings as the effect-line filter and command share
// them: the page points are the placed points; the last-used settings keep
// no points.
struct PKVanishingPointTraits {
  using Data = _VANISHINGPOINT_DATA;
  static constexpr uint32_t kKind = PKFilter::kVanishingPoint;
  static void SetDefaults(Data& data) { SetVanishingPointDefaults(data); }
  static Data& LastUsed() { return GetLastUsedVanishingPoint(); }
  static void Remember(const Data& data) {
    GetLastUsedVanishingPoint() = data;
    GetLastUsedVanishingPoint().PointCount = 0;
  }
  static void Serialize(KxArchive& ar, Data& data) {
    if (ar.IsSaving()) WriteVanishingPointRecord(ar, data);
    else ReadVanishingPointRecord(ar, data);
  }
  template <typename F>
  static void ForEachPoint(Data& data, F&& f) {
    for (int i = 0; i < std::min<int32_t>(data.PointCount, Data::kMaxPoints); ++i) f(data.Points[i][0], data.Points[i][1]);
  }
};

class PKFilterVanishingPoint : public PKEffectLineFilter<PKVanishingPointTraits> {
public:
  // The rays of one point are counted as 360 / step; a step that is not a
  // number, 0 or below, or finer than this draws no rays for its point (the
  // loop would never end or would not end in any useful time).
  static constexpr double kMinimumStep = 0.05;

  // Starts from the last-used settings, without points.
  PKFilterVanishingPoint();

  int GetBitmapId() const override { return 605; }
  // With a view, the points are taken from the placed handles of the page's
  // on-canvas control (each keeps its step; a new one takes LineAngle).
  void Regenerate(PKPageViewBase* view, int flag) override;
  void Render(int preview, int flag) override;
  void CopyFrom(const PKFilter& source) override;
  // "消失点".
  void GetName(KxString& out) const override;

  // The step of point i as the dialog sees it: its own below PointCount,
  // else LineAngle (the step a point placed now takes).
  double StepOf(int i) const;
  // The number of rays a step draws round its point (0: none).
  static int RayCount(double step);
  // The placed handles of the page's on-canvas control, in handle order,
  // each with its step, become the points; with dropGrabbed the grabbed ones
  // are unplaced and left out. Answers how many were left out.
  int TakePlacedPoints(PKFilterControl& control, int dropGrabbed);
};

}  // namespace PKTOOL
