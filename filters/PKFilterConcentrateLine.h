// Concentration lines: tapered strokes radiating from a centre at a regular
// angular interval, each starting at a distance from the centre that may vary
// with the direction, with optional random variation of length, width,
// direction, start distance and bend. Every line is one pressure-scaled
// quadratic curve drawn by the vector drawer into the filter's target layer.
#pragma once

#include <cstdint>
#include <vector>

#include "PKEffectLineFilter.h"

class KxPreferenceFile;

namespace PKTOOL {

// The settings of one concentration-line effect. Lengths in millimetres,
// angles in degrees, the centre in pixels of the page's base resolution.
struct _CONCENTRATELINE_DATA {
  enum : int32_t { kLagCount = 512, kNameSize = 260 };

  double LineLength, DisturbLength, LineWidth, DisturbLineWidth, Curve, DisturbCurve, CenterLength,
      DisturbCenterLength, LineLag;
  // Start distance per direction: entry k for k x 360/512 degrees, turning
  // from +x towards +y of the page.
  double LagTable[kLagCount];
  double Angle, DisturbAngle;
  int32_t InLineRate, OutLineRate;
  int32_t LengthCheck, WidthCheck, AngleCheck, CurveCheck, CenterLengthCheck, LagCheck, InLineCheck, OutLineCheck;
  int32_t Color;
  int32_t CenterX, CenterY;
  uint32_t RandomBase;
  int32_t OverSampling;
  char Name[kNameSize];
};

void SetConcentrateLineDefaults(_CONCENTRATELINE_DATA& record);
// The settings new filters start from, kept for the whole run.
_CONCENTRATELINE_DATA& ConcentrateLineLastUsed();

// The record section of layer files and recorded actions. Reading empties
// Name, takes an older record (ending after RandomBase) with its one common
// variation factor, fills the table with LineLag and then reads at most 512
// stored entries. A damaged record throws and leaves the record unchanged.
void ReadConcentrateLineRecord(KxArchive& ar, _CONCENTRATELINE_DATA& record);
void WriteConcentrateLineRecord(KxArchive& ar, const _CONCENTRATELINE_DATA& record);

// The preference-file form (one record per file: the last-used settings and
// each saved set). Reading starts from the defaults, takes every key present,
// fills the table with LineLag and then, with LagCheck clear, the stored
// big-endian table (at most 512 entries). Any failure gives the defaults and
// answers 0. Writing stores the table only with LagCheck clear.
int ReadConcentrateLinePreferences(KxPreferenceFile& file, _CONCENTRATELINE_DATA& record);
void WriteConcentrateLinePreferences(KxPreferenceFile& file, const _CONCENTRATELINE_DATA& record);
// The saved sets, in index order, kept for the whole run.
std::vector<_CONCENTRATELINE_DATA>& ConcentrateLineSets();

// The concentration-line settings as the effect-line filter and command share
// them.
struct PKConcentrateLineTraits {
  using Data = _CONCENTRATELINE_DATA;
  static constexpr uint32_t kKind = PKFilter::kConcentrateLine;
  static void SetDefaults(Data& data) { SetConcentrateLineDefaults(data); }
  static Data& LastUsed() { return ConcentrateLineLastUsed(); }
  static void Remember(const Data& data) { ConcentrateLineLastUsed() = data; }
  static std::vector<Data>& Sets() { return ConcentrateLineSets(); }
  static void Serialize(KxArchive& ar, Data& data) {
    if (ar.IsSaving()) WriteConcentrateLineRecord(ar, data);
    else ReadConcentrateLineRecord(ar, data);
  }
  template <typename F>
  static void ForEachPoint(Data& data, F&& f) { f(data.CenterX, data.CenterY); }
};

class PKFilterConcentrateLine : public PKEffectLineFilter<PKConcentrateLineTraits> {
public:
  // Edit modes of the on-canvas control: drag the centre, place the centre,
  // draw the start-distance outline, rotate and scale it.
  enum EditMode : int32_t { kEditHand = 1, kEditMove = 2, kEditDrawLag = 3, kEditShapeLag = 4 };

  int GetBitmapId() const override { return 606; }
  void Regenerate(PKPageViewBase* view, int flag) override;
  void Render(int preview, int flag) override;
  void CopyFrom(const PKFilter& source) override;
  // "集中线".
  void GetName(KxString& out) const override;

  // Draws every line into the target layer; oversampled when the settings
  // ask for it and this is not a preview. An interval of 0 or below draws
  // nothing (the loop would never end).
  void Generate(int preview, int flag);
  // The paste mode as the target layer can hold it: a 2-bit layer takes the
  // stored mode; other layers have no white (2 stays, 3 and 4 give 3, every
  // other mode 0).
  int GetPasteMode() const;
  int GetEffectiveDrawMode() const { return GetPasteMode(); }
  // The dialog's regenerate button: the next pattern of the generator.
  void NewRandomPattern();
  void SetLineLag(double mm);
  void SetLagCheck(int flag);

  int32_t GetEditMode() const { return m_editMode; }
  void SetEditMode(int32_t mode) { m_editMode = mode; }
  uint32_t GetRandomState() const { return m_random; }

  // ---- The start-distance outline on the page (edit modes 3 and 4) ----
  // Drawn as a blue line over an editing view while the outline, not the
  // fixed distance, gives the start of the lines. A press and drag draws
  // it freehand (mode 3; Shift: straight from where Shift went down) or
  // reshapes it (mode 4; Shift rotates, Ctrl or Alt scales, neither
  // stretches along the drag); the release redraws the lines. The handlers
  // answer 1 in modes 3 and 4, else 0.
  int DrawOverlay(KxVOffscreen* bitmap, PKPageViewBase* view, int flag) override;
  int OnButtonDown(int x, int y, PKPageViewBase* view) override;
  int OnPointerMove(int x, int y, PKPageViewBase* view) override;
  int OnButtonUp(int x, int y, PKPageViewBase* view) override;
  int GetCursor(int x, int y, int& cursorId, PKPageViewBase* view) override;
  // Modifier bits of the outline editing.
  enum : uint32_t { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };
  // The segment between two page points drawn into the start distances:
  // each direction it covers starts where its ray meets the segment.
  void DrawLagSegment(const KxPoint& from, const KxPoint& to);
  // The outline kept at the press reshaped from the anchor to the point.
  void ReshapeLag(const KxPoint& anchor, const KxPoint& point, uint32_t modifiers);
  // The direction index (0..511) and distance (mm, 0 to 150) of a page point.
  int LagIndexOf(const KxPoint& point) const;
  double LagDistanceOf(const KxPoint& point) const;


private:
  bool EditsOutline() const;
  void DragStep(const KxPoint& point, uint32_t modifiers);

  uint32_t m_random = 0;
  int32_t m_editMode = kEditHand;
  // The outline drag: the press point, the last point, whether Shift was
  // down at the last step and the table as it was when the drag started.
  int32_t m_dragging = 0;
  int32_t m_shiftDown = 0;
  KxPoint m_anchor, m_last;
  double m_lagBackup[_CONCENTRATELINE_DATA::kLagCount] = {};
};

}  // namespace PKTOOL
