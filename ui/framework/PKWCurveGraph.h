// The curve graph: a child window in which the user edits a short list of
// control points (kept sorted by x, the first and last at the ends of the x
// range) and sees the resulting curve. Clicking empty space adds a point,
// dragging moves one, dragging an inner point out of the control removes it.
// The parent hears WM_COMMAND code 3 on every added point and drag step and
// code 2 when the button is released after catching a point.
#pragma once

#include "KxRecords.h"
#include "KxTArray.h"
#include "PKWTrackingCtrl.h"

class KxGdi;

class PKWCurveGraph : public PKWTrackingCtrl {
 public:
  enum { kCodeReleased = 2, kCodeChanged = 3 };

  PKWCurveGraph() = default;
  ~PKWCurveGraph() override = default;

  void GetWndClassName(KxString* out) override;

  // Adds the two end points of the range, then creates the bordered child window; 1 on success.
  int Create(HWND parent, int id, const RECT& rect);
  int Create(HWND parent, int id, int x, int y, int width, int height);
  // Takes the points as given (not sorted or clamped); a null array or a count
  // of 0 resets to the two end points. Does not redraw.
  void SetPoints(const tagPOINT* points, int count);
  // Copies up to capacity points; answers the number copied.
  int GetPoints(tagPOINT* out, int capacity) const;
  // The curve resampled into table; an end entry is pinned to yMin or yMax
  // when its end point lies at or beyond that limit. 0 without points or entries.
  int ComputeTable(int* table, int size) const;

  // Geometry, in window coordinates.
  RECT GetPlotRect() const;
  POINT LogicalToWindow(const tagPOINT& p) const;
  tagPOINT WindowToLogical(int x, int y) const;
  // The point within 10 pixels of (x, y) in both axes, nearest in both; -1 when none.
  int HitTest(int x, int y) const;
  // Inside the client rectangle grown by 20 pixels on every side.
  int IsInKeepArea(int x, int y) const;
  // Selection sort by x; among equal x the last in the array comes first.
  static void SortPoints(KxTArray<tagPOINT>& points);

  void DrawAll(KxGdi* gdi) const;
  void DrawGrid(KxGdi* gdi) const;
  void DrawPoints(KxGdi* gdi) const;
  void DrawCurve(KxGdi* gdi) const;

  KxTArray<tagPOINT> points;
  int32_t dragIndex = -1;
  int32_t hotIndex = -1;
  // Public settings, written by the owner after construction and before SetPoints.
  uint32_t verticalLines = 1;
  uint32_t horizontalLines = 1;
  uint32_t markerRadius = 3;  // half side of a marker; half of it insets the plot rectangle
  uint32_t maxPoints = 2;     // a click adds a point only below this count
  int32_t xMin = 0;
  int32_t xMax = 255;
  int32_t yMin = 0;
  int32_t yMax = 255;

 private:
  LRESULT OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void Notify(int code);
  void Redraw();
  void SetPointerCursor(int resource);
  void SetEndPoints();
};
