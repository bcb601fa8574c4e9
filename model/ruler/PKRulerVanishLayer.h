// The older special-ruler layers (kLayerRulerVanish, kLayerRulerRadial,
// kLayerRulerParallel): a ruler layer carrying one fixed ruler of its own
// besides the ruler set it inherits (which its overlay does not show): a
// three-point perspective (three vanishing points, each with its through
// points), a concentration centre, or a parallel direction. The kind code
// decides which members matter; all of them are stored for every kind.
// Positions are in ruler units (1/9600 inch); page pixels are at the page's
// base resolution. The vanishing-point ruler object (PKRulerVanishV3) offers
// the same perspective inside ordinary ruler layers.
#pragma once

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKRulerLayer.h"

namespace PKTOOL {

class PKBitmap;
class PKPageViewBase;

class PKRulerVanishLayer : public PKRulerLayer {
public:
  struct _THROUGHPOINTINFO {
    KxPointD point{0, 0};
    int32_t selected = 0;
  };
  struct _VANISHPOINTINFO {
    KxPointD position{0, 0};
    uint32_t infinite = 0;  // 1: the guide lines are parallel
    int32_t selected = 0;
    int32_t snap = 0;  // 1: strokes may be guided to the point
    KxTArray<_THROUGHPOINTINFO> throughs;
  };
  static constexpr int kPoints = 3;

  PKRulerVanishLayer();
  ~PKRulerVanishLayer() override;

  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKLayer::CloneForDocument;
  // A duplicate at the target page's base resolution.
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                            const char* nameSuffix) override;
  // The ruler layer's class data, then this layer's section. Counts and
  // coordinates read are checked; a bad section is the format error.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  // The layer never draws into page images.
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase* view) override;
  void DrawThumbnailInto(KxVOffscreen* offscreen) override;
  // A marker of the perspective on the view's bitmap: a cross of arms 5
  // pixels, 2 pixels wide, at the position of point (ruler units).
  void DrawCross(PKBitmap* bitmap, PKPageViewBase* view, const KxPointD& point, uint32_t colour) const;
  // offset in pixels of the page's high resolution.
  void MoveBy(KxPoint offset) override;
  int CountSelectedObjects() const override { return CountSelectedVertices(); }
  // Perspective kind: selected points plus selected through points; others 0.
  int CountSelectedVertices() const override;

  // ---- Editing by the ruler tools and the manipulator ----
  // 0 when a selected element lies in the polygon (ruler units), else 1; an
  // empty bounding box: 0 when anything is selected. Other kinds answer 1.
  int TestSelectionHitInPolygon(const KxPointD* points, int count) const;
  // The rectangle in page pixels, as a closed polygon.
  int TestSelectionHitInRect(const KxRect& rect) const;
  // The ruler layer's hit tests ask the perspective's points, not the ruler set.
  int TestSelectionHitInRect(const KxRect& pageRect, const PKPageViewBase* view) override;
  int TestSelectionHitInPolygon(const KxPoint* points, int count, const PKPageViewBase* view) override;
  // offset in pixels of the page's high resolution.
  void MoveSelection(const KxPoint& offset, int whole) override;
  // The perspective's points move as by MoveSelection; the pointer plays no part.
  void MoveSelectionWithPoint(const KxPoint& offset, int whole, const KxPoint&) override {
    MoveSelection(offset, whole);
  }
  // Degrees, counter-clockwise on screen about centre; results truncated to whole ruler units.
  void RotateAll(double degrees, const KxPointD& centre) override;
  void RotateSelected(double degrees, const KxPointD& centre) override;
  // mode 1 enlarges by (100 + percent) %, any other mode reduces by as much.
  int ScaleAll(int mode, double percent, const KxPointD& centre) override;
  int ScaleSelected(int mode, double percent, const KxPointD& centre) override;
  // Both answer 0 (the layer keeps no undo of its own for them).
  int StraightenHorizontally() override;
  int StraightenVertically() override;

  // ---- Members ----
  void GetCentre(KxPointD& centre, int32_t& word) const {
    centre = m_centre;
    word = m_centreWord;
  }
  void GetCentrePoint(KxPointD& centre) const { centre = m_centre; }
  void SetCentre(const KxPointD& centre, int32_t word) {
    m_centre = centre;
    m_centreWord = word;
  }
  void SetCentrePoint(const KxPointD& centre) { m_centre = centre; }
  // Index 0 to 2; out of range leaves out untouched / changes nothing.
  void GetVanishPoint(_VANISHPOINTINFO& out, int index) const;
  void SetVanishPoint(const _VANISHPOINTINFO& info, int index);
  double GetParallelAngle() const { return m_angle; }
  void SetParallelAngle(double degrees) { m_angle = degrees; }
  // A fresh layer of the kind: resolution 9600, kind and name, a new ruler
  // set at the page's base resolution, centre at the middle of the view's
  // opened frame (view may be null) or of the page; the perspective kind's
  // three points placed around it.
  void InitializeKind(uint32_t kind, const char* name, const PKPageViewBase* view = nullptr);
  // Degrees between the directions from the view's middle to the window
  // points of page points a and b; 0 without a view.
  static double AngleDeltaInView(const PKPageViewBase* view, const KxPoint& a, const KxPoint& b);

  // ---- Guiding strokes (page pixels at the base resolution) ----
  // Appends the two directions (degrees in [0, 360)) a stroke through q may
  // take for point index.
  void AddGuideDirections(const KxPointD& q, KxTArray<double>& out, int index) const;
  // Where a stroke from start in direction degrees heads; (0, 0) when no point snaps.
  void ChooseGuideTarget(KxPoint& out, const KxPoint& start, double direction) const;
  void ToggleInfinity(int index);
  void ToggleSnap(int index);
  int IsSnapEnabled(int index) const;
  int CountSnappingPoints() const;
  // Appends an unselected through point at the page centre.
  void AddThroughPoint(int index);
  // Removes the selected through points while two unselected ones stay; else
  // removes nothing and shows the alert that fewer than two would stay. 1 when removed.
  int DeleteSelectedThroughPoints(int index);

  // ---- Selecting (perspective kind only; others answer 0) ----
  // mode 0 replaces, 1 adds, 2 removes; the rectangle form stops at its first
  // hit, the polygon form takes everything inside. 1 when the selection changed.
  // These select the perspective's points; the ruler layer's forms (which
  // select the objects of the ruler set) stay callable beside them.
  using PKRulerLayer::SelectInPolygon;
  using PKRulerLayer::SelectInPolygonAdd;
  using PKRulerLayer::SelectInPolygonRemove;
  using PKRulerLayer::SelectInPolygonReplace;
  using PKRulerLayer::SelectInRect;
  using PKRulerLayer::SelectInRectAdd;
  using PKRulerLayer::SelectInRectRemove;
  using PKRulerLayer::SelectInRectReplace;
  int SelectInRect(const KxRect& pageRect, int mode, int whole);
  int SelectInPolygon(const KxPointD* points, int count, int mode, int whole);
  int GetSelectMode() const { return m_selectMode; }
  void SetSelectMode(int mode) { m_selectMode = mode; }
  int SelectInRectReplace(const KxRectD& rect, int whole);
  int SelectInRectAdd(const KxRectD& rect, int whole);
  int SelectInRectRemove(const KxRectD& rect, int whole);
  int SelectInPolygonReplace(const KxPointD* points, int count, int whole);
  int SelectInPolygonAdd(const KxPointD* points, int count, int whole);
  int SelectInPolygonRemove(const KxPointD* points, int count, int whole);

  // The colour words of the last overlay drawing: selected, layer, disabled.
  uint32_t GetDrawColor(int index) const { return index >= 0 && index < 8 ? m_colors[index] : 0; }
  bool IsPerspective() const { return m_typeCode == kLayerRulerVanish; }
  bool IsConcentration() const { return m_typeCode == kLayerRulerRadial; }
  bool IsParallel() const { return m_typeCode == kLayerRulerParallel; }

private:
  double BaseResolution() const;
  // A point (ruler units) on the view's bitmap.
  KxPointD ToViewBitmap(PKPageViewBase* view, const KxPointD& point) const;
  KxPointD PageCentre() const;  // ruler units
  template <typename Fn>
  void ForEachPoint(bool selectedOnly, Fn fn);
  int SelectWalk(const KxPointD* points, int count, int whole, bool select);
  int ClearSelection();

  KxPointD m_centre{0, 0};
  int32_t m_centreWord = 0;
  _VANISHPOINTINFO m_points[kPoints];
  double m_angle = 0;
  int32_t m_selectMode = 0;
  uint32_t m_colors[8] = {};
};

}  // namespace PKTOOL
