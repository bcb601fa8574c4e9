// The control that edits the outline of a polygon brush head: its vertices,
// in logical units over an extent, are dragged with the mouse on a grid. A
// vertex never crosses the horizontal middle line and the outline stays
// convex where a move would fold it; the end of a drag tells the parent
// (WM_COMMAND code 2). User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxTArray.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

namespace PKTOOL {

class PKWPenHeadEditCtrl : public KxWWindowImplT<KxWindow> {
public:
  enum { kCodeChanged = 2 };
  enum { kDragCursorId = 162, kHitDistance = 10 };

  PKWPenHeadEditCtrl();
  ~PKWPenHeadEditCtrl() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Copies at most capacity vertices; how many.
  int GetPolygon(POINT* out, int capacity) const;
  // Replaces the vertices; the extent becomes x in [-a, a], y in [-b, b].
  void SetPolygon(const POINT* points, int count, int a, int b);
  // A regular polygon of n vertices (3 to 16) over the extent; 0 for other n.
  int MakeRegularPolygon(int n);
  // Whether vertex i may move to the logical point (a, b).
  int CanMoveVertex(int i, int a, int b) const;

  // Between logical units and client pixels of a client rectangle.
  KxPoint LogicalToClient(const KxPoint& p, const RECT& client) const;
  KxPoint ClientToLogical(int x, int y, const RECT& client) const;
  // The vertex shown within 10 pixels of a client point (the first of equals); -1 none.
  int HitTest(int x, int y, const RECT& client) const;
  void Paint(KxGdi* gdi, const RECT& client);
  // The pointer input with the client rectangle given (the window's in use).
  void OnButtonDown(int x, int y, const RECT& client);
  void OnMouseMove(int x, int y, const RECT& client);
  void OnButtonUp();

  KxTArray<KxPoint> points;
  int32_t draggedVertex = -1;
  int32_t hoveredVertex = -1;
  int32_t gridColumns = 1;
  int32_t gridRows = 1;
  int32_t handleRadius = 3;
  int32_t xMinimum = -30, xMaximum = 30;
  int32_t yMinimum = -30, yMaximum = 30;

private:
  RECT EditArea(const RECT& client) const;
  void PaintPolygonNow();
  LRESULT OnEraseBkgnd(HDC dc);
  void SetPointerCursor(int drag);
};

}  // namespace PKTOOL
