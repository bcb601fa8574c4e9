// Stream lines: a row of parallel tapered strokes drawn into a raster layer as
// an effect line. Every stroke is one pressure-scaled quadratic curve drawn
// by the vector drawer; the lag table pushes each stroke along its own
// direction by the millimetre of the row it stands on, and the user draws
// that table as a curve on the page (edit mode 2).
#pragma once

#include <cstdint>
#include <vector>

#include "PKEffectLineFilter.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKLayer;

// The settings of one stream-line effect, copied as a whole between the
// filter, the last-used settings, the saved sets and the command's record.
// Lengths in millimetres, angles in degrees, the centre in pixels of the
// page's base resolution.
struct _STREAMLINE_DATA {
  enum : int32_t { kLagCount = 512, kNameSize = 260 };
  // Paste modes (Color).
  enum : int32_t { kBlack = 0, kWhite = 1, kTransparent = 2, kBlackBackground = 3, kWhiteBackground = 4 };

  int32_t LineCount;
  double LineLength, DisturbLength, LineWidth, DisturbLineWidth, Curve, DisturbCurve, CenterLength,
      DisturbCenterLength, LineLag;
  double LagTable[kLagCount];
  int32_t ArrangeType;
  double Angle, DisturbAngle;
  int32_t InLineRate, OutLineRate;
  int32_t LengthCheck, WidthCheck, AngleCheck, CurveCheck, CenterLengthCheck, LagCheck, InLineCheck, OutLineCheck;
  int32_t Color;
  int32_t CenterX, CenterY;
  uint32_t RandomBase;
  int32_t OverSampling;
  char Name[kNameSize];
};
static_assert(sizeof(_STREAMLINE_DATA) == 4520, "the stream-line settings block is 4520 bytes");

void SetStreamLineDefaults(_STREAMLINE_DATA& record);
// The record's preference-file keys ("SLFilter..."), the lag table as a blob
// of big-endian doubles. Reading starts from the defaults, keeps them for
// missing keys and answers 0 with the defaults when a read throws.
void WriteStreamLineKeys(KxPreferenceFile& file, const _STREAMLINE_DATA& record);
int ReadStreamLineKeys(KxPreferenceFile& file, _STREAMLINE_DATA& record);

// The process's last-used settings (new filters start from them) and its
// list of saved sets (index 0 first). User-interface thread only.
_STREAMLINE_DATA& GetLastUsedStreamLine();
std::vector<_STREAMLINE_DATA>& GetStreamLineSets();
void WriteLastUsedStreamLine(KxPreferenceFile& file);
int ReadLastUsedStreamLine(KxPreferenceFile& file);
void ResetLastUsedStreamLine();
// Writes set index; 0 when there is no such set.
int WriteStreamLineSet(KxPreferenceFile& file, int index);
// Appends the set the file holds; 0 (nothing appended) when it cannot be read.
int ReadStreamLineSet(KxPreferenceFile& file);
// The record as layer files and command settings carry it: one archive
// section with the lag table in a nested one. Reading checks the table's count
// against the section and leaves the record unchanged when it throws.
void SerializeStreamLine(KxArchive& ar, _STREAMLINE_DATA& record);

// The stream-line settings as the effect-line filter and command share them.
struct PKStreamLineTraits {
  using Data = _STREAMLINE_DATA;
  static constexpr uint32_t kKind = PKFilter::kStreamLine;
  static void SetDefaults(Data& data) { SetStreamLineDefaults(data); }
  static Data& LastUsed() { return GetLastUsedStreamLine(); }
  static void Remember(const Data& data) { GetLastUsedStreamLine() = data; }
  static std::vector<Data>& Sets() { return GetStreamLineSets(); }
  static void Serialize(KxArchive& ar, Data& data) { SerializeStreamLine(ar, data); }
  template <typename F>
  static void ForEachPoint(Data& data, F&& f) { f(data.CenterX, data.CenterY); }
};

class PKFilterStreamLine : public PKEffectLineFilter<PKStreamLineTraits> {
public:
  enum EditMode : int32_t { kEditHand = 0, kEditMove = 1, kEditMoveDrawing = 2 };

  int GetBitmapId() const override { return 666; }
  void CopyFrom(const PKFilter& source) override;
  // "流线".
  void GetName(KxString& out) const override;
  // Draws the strokes again from the image Begin kept; oversampled when the
  // settings ask for it and this is not a preview.
  void Render(int preview, int flag) override;
  // As Render; with a view the centre first follows handle 0 of its page's
  // on-canvas control.
  void Regenerate(PKPageViewBase* view, int preview) override;
  // Draws every stroke into the target layer (no image restored first).
  void Generate(int preview);
  uint32_t GetRandomState() const { return m_nRandomState; }

  // ---- Reshaping the row on the page (edit mode 2) ----
  // The lag table drawn as a blue curve over an editing view; a press and
  // drag draws it freehand (Shift: straight from where Shift went down) and
  // the release draws the strokes again. The handlers answer 1 in mode 2,
  // else 0 (the on-canvas control takes the pointer).
  int DrawOverlay(KxVOffscreen* bitmap, PKPageViewBase* view, int flag) override;
  int OnButtonDown(int x, int y, PKPageViewBase* view) override;
  int OnPointerMove(int x, int y, PKPageViewBase* view) override;
  int OnButtonUp(int x, int y, PKPageViewBase* view) override;
  int GetCursor(int x, int y, int& cursorId, PKPageViewBase* view) override;
  // The page segment p1-p2 written into the lag table: the millimetres
  // across the row it covers take the distance along the strokes on the
  // straight line between its ends. Nothing without a view (the settings'
  // resolution comes from it), unless the filter has a coordinate resolution.
  void SetLagFromDrag(const KxPoint& p1, const KxPoint& p2, PKPageViewBase* view);

  // The paste mode as it applies to the layer: a 2-bit layer takes every
  // mode; other layers have no white, so white becomes black, white
  // background becomes black background and an unknown mode black.
  int32_t GetPasteModeForLayer() const;

  // The raster layer the effect is drawn into (not owned).
  PKLayer* GetLayer() const { return m_pLayer; }
  void SetLayer(PKLayer* layer) { m_pLayer = layer; }
  int32_t GetEditMode() const { return m_nEditMode; }
  void SetEditMode(int32_t mode) { m_nEditMode = mode; }

private:
  PKLayer* m_pLayer = nullptr;
  void DragStep(const KxPoint& point, PKPageViewBase* view);

  uint32_t m_nRandomState = 0;
  int32_t m_nEditMode = kEditHand;
  // The reshaping drag: Shift at the last step, the last point, where the
  // straight segment starts and the table as it was then.
  int32_t m_nDragging = 0;
  int32_t m_nShiftState = 0;
  KxPoint m_lastPoint, m_anchorPoint;
  double m_savedLag[_STREAMLINE_DATA::kLagCount] = {};
};

}  // namespace PKTOOL
