// The vanishing-point (perspective) ruler, kind 6: up to ten vanishing points,
// each a real point on which its guide lines converge or a point at infinity
// whose guide lines run parallel, each with its own through lines (a through
// point and two rotation handles on the line). It tells the brush tools which
// vanishing point a stroke follows and carries the edits of the selection
// tool's context menu. Ruler units of 1/9600 inch.
//
// Vertex numbering: the points in use in order, each owning 1 + 3 x its line
// count indices: the point itself, then per line its through point, handle A
// and handle B. An index past the end stands for the centre.
//
// Some operations need the size of a screen pixel in ruler units: k = zoom x
// page base resolution / 600, so that 100 / k ruler units is a hit half-size
// of 6.25 screen pixels and 1200 / k a handle distance of 75. Each drawing
// takes k from the view it draws on, and drags between drawings use the k of
// the last one; until the first drawing k is 1.
// User-interface thread only.
#pragma once

#include "PKRulerSpecialObject.h"

namespace PKTOOL {

class PKRulerVanishV3 : public PKRulerSpecialObject {
public:
  static constexpr int kMaxPoints = 10;

  struct _VANISHPOINTINFO2 {
    KxPointD position{0, 0};
    uint32_t infinite = 0;  // 1: the guide lines are parallel
    int32_t selected = 0;
    int32_t snap = 1;        // 0: strokes are not guided to this point
    int32_t showAssist = 0;  // 1: degree lines around the point
    int32_t applyToAll = 0;
    double assistInterval = 5.0;  // degrees
    uint32_t assistColor = 0xFFC0C0C0;
    KxTArray<_THROUGHPOINTINFO2> lines;
  };

  // The canvas the layout operations place points around: its centre and the
  // radius R they keep from it (ruler units).
  struct Canvas {
    KxPointD centre{0, 0};
    double radius = 0;
    // An opened frame: centre = origin + size / 2 in whole halves, R the larger half side.
    static Canvas OfFrame(const KxPointD& origin, const KxPointD& size);
    // The whole page: centre = (width / 2, height / 2), R the larger of the two.
    static Canvas OfPage(double width, double height);
    // The view's: its opened frame when it shows one, else its page; false
    // (out untouched) for a view without a page.
    static bool OfView(const PKPageViewBase* view, Canvas& out);
  };

  PKRulerVanishV3();
  ~PKRulerVanishV3() override;

  int IsSelected() const override;
  // Copies the base part, the horizon flag, the count and all ten entries.
  void CopyFrom(const PKRulerObject& other) override;
  int GetVertexCount() const override;
  KxPointD GetVertex(int index) const override;
  const double* GetVertexData(int index) const override;
  void SetVertex(int index, double x, double y) override;
  int GetVertexSelection(int index) const override;
  int IsVertexSelected(int index) const override;
  int IsSegmentSelected(int index) const override;
  int GetVertexAttribute(int index) const override;
  int GetSegmentStamp(int index) const override;
  void SelectVertex(int index, int value) override;
  void SelectSegment(int index, int flag) override;
  void Move(const PKRulerMove& move) override;
  // Also ends a drag gesture: the drag members go back to -1.
  int UpdateBounds() override;
  // The three-point layout around the view's canvas; nothing without one.
  void ResetPlacement(const PKPageViewBase* view) override;
  int MakeHorizontal() override;
  int MakeVertical() override;
  // Counts and coordinates are checked: a count outside 0 to 10, a line count
  // that does not fit its section, a coordinate or interval that is not a
  // finite number (or an interval not above 0) is the format error.
  void Read(KxArchive& ar) override;
  void Write(KxArchive& ar) const override;
  void Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int mode, int alpha,
            uint32_t selectedColor, uint32_t segmentColor, uint32_t markColor, uint32_t normalColor) override;
  void DrawPreview(KxVOffscreen* offscreen, const PKPageInfo* pageInfo, uint32_t color) override;

  virtual int GetVanishPointCount() const { return m_count; }
  // The points in use, kept within 0 to 10; entries beyond keep their data.
  void SetVanishPointCount(int count) { m_count = count < 0 ? 0 : count > kMaxPoints ? kMaxPoints : count; }
  // Points in use whose snapping is on.
  virtual int CountSnappingPoints() const;
  // Appends a line through the midpoint of lines 0 and 1 (else (0, 0)); 1.
  virtual int AddThroughLine(int point);
  // Removes every line with a selected point while at least two lines without
  // one stay: 1 when done or nothing to do; 0 (and, with alert, the message
  // that fewer than two lines would stay) when refused.
  virtual int DeleteSelectedThroughLines(int point, int alert);
  // Removes a selected point from 3 on: the last point in use takes its place
  // and the count drops by one. 1 when removed, 0 when refused.
  virtual int RemoveVanishPoint(int point);
  virtual void ResetVanishPoint(int point);

  void GetVanishPoint(_VANISHPOINTINFO2& out, int point) const;
  void SetVanishPoint(const _VANISHPOINTINFO2& info, int point);
  void ToggleInfinity(int point);
  // Kind 1, 2 or 3 point perspective: 1 when something changed, 0 when the
  // ruler had the kind already, the case is not handled or there is no canvas.
  int SetPerspectiveKind(const Canvas* canvas, int kind);
  int CountPointsWithLines() const;
  // Places points 0 to 2 on a triangle around the canvas with two fanned lines
  // each; kind 1 and 2 then make points infinite. Nothing without a canvas.
  void SetupLayout(const Canvas* canvas, int kind);
  // The page point a stroke from start in direction degrees should head for
  // (integer pixels at resolution); (0, 0) when no point snaps.
  void ChooseGuideTarget(KxPoint& out, const KxPoint& start, double direction, double resolution) const;
  void PlaceHandles(int point, int line);

  int GetHorizonShown() const { return m_horizon; }
  void SetHorizonShown(int shown) { m_horizon = shown; }
  double GetScreenScale() const { return m_screenScale; }
  // k of a view at a page base resolution; 0 without a view.
  static double ScreenScaleOf(const PKPageViewBase* view, double baseResolution);
  // One marker at a display-bitmap point: 0 a vanishing point, 1 a through
  // point, 2 and 3 the handles.
  static void DrawMarker(PKBitmap* bitmap, double x, double y, int kind, uint32_t color);
  // The part of the ray from a through b drawn on a view of that size: from a,
  // or from where the ray reaches the view's border when a lies outside, on
  // for twice the larger side. False for a ray without direction or one
  // running along outside the view.
  static bool ClipGuideRay(const KxPointD& a, const KxPointD& b, int width, int height, KxPointD& from,
                           KxPointD& to);
  // k as above; values not above 0 are ignored.
  void SetScreenScale(double k) {
    if (k > 0) m_screenScale = k;
  }
  // The entry itself (0 to 9), for reading.
  const _VANISHPOINTINFO2& GetEntry(int point) const { return m_points[point]; }
  int32_t GetDraggedPoint() const { return m_dragPoint; }
  int32_t GetHitLine() const { return m_hitLine; }

private:
  bool InUse(int point) const { return point >= 0 && point < m_count; }
  bool InTable(int point) const { return point >= 0 && point < kMaxPoints; }
  // The entry and local index of a vertex; false past the end.
  bool Locate(int index, int& point, int& local) const;
  KxPointD* VertexPoint(int point, int local);
  KxPointD EffectiveVanishPoint(int point, int line) const;
  void RotateThroughPoints(int point, const PKRulerMove& move);
  void DragHandle(int point, const PKRulerMove& move);
  void MakeInfinite(int point, bool infinite);
  void AppendFannedLines(int point, double angle, double radius);
  int Straighten(bool horizontal);

  // The steps of Draw, in its order, on one view.
  struct DrawTarget;
  // The points' markers, with their through points and handles while the
  // selection tool (or a brush with Ctrl) is chosen.
  void DrawMarkers(const DrawTarget& out);
  // The guide rays of every line, each recorded with its point and line.
  void DrawGuideRays(const DrawTarget& out);
  void DrawGuideRay(const DrawTarget& out, const KxPointD& from, const KxPointD& through, uint32_t color, int point,
                    int line);
  // The horizon through points 1 and 2 and the perpendicular from point 0, recorded.
  void DrawHorizon(const DrawTarget& out, uint32_t horizon, uint32_t perpendicular);
  // Degree lines around real points, towards the canvas (not recorded).
  void DrawDegreeLines(const DrawTarget& out, const KxRect& rect, int alpha) const;

  int32_t m_count = 3;
  _VANISHPOINTINFO2 m_points[kMaxPoints];
  int32_t m_horizon = 1;
  int32_t m_dragPoint = -1;
  int32_t m_dragLine = -1;
  int32_t m_dragHandle = -1;
  int32_t m_hitLine = -1;
  double m_screenScale = 1.0;
};

}  // namespace PKTOOL
