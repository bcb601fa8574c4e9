// The four panes of the four-plane view: a child window of the dialog split around a
// movable point into a perspective pane (top right, with two scroll bars) and three plan
// panes (top left looking down y, bottom left along z, bottom right along x). It keeps
// one software canvas per pane, the object tree, the manipulation control drawn over the
// selected object in the perspective pane and the axis-marker bitmaps; it turns redraw
// masks into invalidation, paints the panes with their overlays, and edits the camera
// and the objects with the mouse.
//
// Panes: 0 perspective, 1 top, 2 front, 3 side. Redraw mask bits: 0x1 perspective pane;
// 0x2/0x4/0x8 one plan pane; 0x10/0x20/0x40 a plan pane's scale (all plan panes);
// 0x80 all panes; 0x100 the whole window; 0x10000 the camera overlays in the plan panes;
// 0x20000/0x40000/0x80000 render one plan pane again; 0x100000 render all plan panes.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PK3DCanvas.h"
#include "PK3DManipulateCtrl.h"
#include "PK3D4PlanPaneRender.h"
#include "PK4PlaneViewOwner.h"
#include "PKWMultipleTreeView.h"
#include "win32/commctrl.h"

namespace PKTOOL {

// The three axis handles of one object in one pane.
struct tagAXISHANDLES {
  int valid = 0;
  int object = -1;
  double origin[3] = {0, 0, 0};     // world
  double projected[3] = {0, 0, 0};  // the pane's view coordinates
  int visible[3] = {0, 0, 0};
  POINT start[3] = {};  // client pixels, clipped to the pane
  POINT end[3] = {};
  double direction[3][3] = {};  // a unit step along the axis in view units, not normalised
};

class PKW4PlaneViewSplit : public KxWWindowImplT<KxWindow>, public PKWMultipleTreeOwner {
 public:
  enum { kIdVScroll = 9001, kIdHScroll = 9002, kIdTree = 9004 };
  enum { kMarkerCount = 18 };

  PKW4PlaneViewSplit();
  ~PKW4PlaneViewSplit() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The owning dialog.
  void SetOwner(PK4PlaneViewOwner* owner) { m_owner = owner; }
  PK4PlaneViewOwner* GetOwner() const { return m_owner; }
  PK3D4PlanScene* GetScene() const { return m_owner ? m_owner->GetScene() : nullptr; }
  void SetCamera(const PK3D4PlanVector& eye, const PK3D4PlanVector& target, const double* distance);
  // Forgets the four pane rectangles.
  void ClearPanes();

  // Redraw masks into invalidation (first matching rule only, no erasing).
  void Invalidate(int mask);
  void SetPaper(const double* zoom, int paperWidth, int paperHeight, int redrawScrollBars);
  void RebuildPerspectiveTarget();
  void ShowScrollBars(int show);
  void ShowObjectTree(int show);
  void Layout();
  void ScrollBy(int dx, int dy);
  // Sets both scroll positions (the bars clamp them) and redraws the bars.
  void SetPerspectiveScroll(int x, int y);

  // Projection parameters of a pane, relative to the pane or to the client area.
  void GetPaneView(int pane, tagPANEVIEW* view, bool clientRelative) const;
  static POINT ProjectToPane(const tagPANEVIEW* view, const PK3D4PlanVector& p);
  void PaneToView(int pane, POINT client, PK3D4PlanVector* out) const;
  bool ClipToPane(int pane, POINT* a, POINT* b) const;
  int HitSplitter(POINT p) const;
  int HitPane(POINT p) const;
  void GetPaperRects(RECT* inPane, RECT* onPaper, int* bothScrolled) const;

  // Object tree.
  void BuildObjectTree();
  void InsertChildItems(PK3D4PlanObject* object, HTREEITEM parent);
  void OnTreeSelChanged();
  void OnTreeMultiSelChanged();
  void OnTreeSelectionChanged() override { OnTreeMultiSelChanged(); }
  // The item image of an object: 1 hidden, 0 shown.
  void SetObjectImage(int index, int hidden);
  PKWMultipleTreeView& GetTree() { return m_tree; }
  HTREEITEM GetObjectItem(int index) const;
  HTREEITEM GetCameraItem() const { return m_cameraItem; }

  // Handles, picking and the drag operations.
  bool GetArrowHandles(int pane, int object, tagAXISHANDLES* out, int forManipulation) const;
  bool GetSegmentHandles(int pane, int object, tagAXISHANDLES* out) const;
  int PickObject(POINT client, int pane, double* pickedDepth) const;
  int HitHandle(POINT client, tagAXISHANDLES* out) const;
  int HitAxisMarker(POINT client, POINT* markerPoint) const;
  void PanPane(int pane, POINT step);
  void ZoomOrthoPane(int pane, POINT pointer);
  bool MoveCamera(int pane, POINT step);
  bool RotateSelection(int pane, int handle, POINT step);
  bool MoveSelection(int pane, int handle, POINT pointer, POINT step);
  bool ScaleSelection(POINT pointer);

  int GetSelected() const { return m_selected; }
  void SetSelected(int index) { m_selected = index; }
  const RECT& GetPaneRect(int pane) const { return m_pane[pane]; }
  PK3DCanvas& GetCanvas(int pane) { return m_canvas[pane]; }
  // Renders the panes the mask asks for and composes the whole client area with its
  // overlays into dc (the paint message's work without the window).
  void DrawClient(HDC dc, int mask, bool allOverlays);

  // Layout and paper.
  int m_splitX = 0, m_splitY = 0;
  RECT m_prevClient = {0, 0, 0, 0};
  RECT m_pane[4] = {};
  int m_paperWidth = 0, m_paperHeight = 0;
  double m_zoom = 1.0;
  double m_perspCentreX = -1.0, m_perspCentreY = -1.0;
  int m_scrollX = 0, m_scrollY = 0;  // mirror of the bars' positions

  // Pointer state.
  int m_dragState = 0;  // 0 none, 1 left, 2 right
  POINT m_last = {0, 0};
  POINT m_dragStart = {0, 0};
  int m_splitterPart = -1;
  int m_dragPane = -1;
  int m_panFlag = 0;
  int m_viewDrag = 0;
  int m_marker = -1;
  POINT m_markerPoint = {0, 0};
  int m_handle = -1;
  double m_pickedDepth = 0.0;
  int m_modified = 0;
  int m_savedDragMode = -1;
  int m_selected = -1;
  int m_startScale[3] = {320, 320, 320};
  double m_startZoom = 1.0;
  tagAXISHANDLES m_handles;
  PK3DManipulateCtrl::Result m_manipResult;

  // Children and drawing resources.
  KxWindow m_vbar, m_hbar;
  PKWMultipleTreeView m_tree;
  HIMAGELIST m_treeImages = nullptr;
  HTREEITEM m_cameraItem = nullptr;
  std::vector<HTREEITEM> m_items;  // per scene object
  PK3DCanvas m_canvas[4];
  PK3DManipulateCtrl m_manipulator;
  HBITMAP m_markers[kMarkerCount] = {};
  PK4PlaneViewOwner* m_owner = nullptr;

 private:
  // The handles of an object at `origin`: axis k points from the origin's pane point
  // toward the projected tips[k]; its line runs `behind` pixels back and `ahead` on.
  bool AxisHandles(int pane, int index, const PK3D4PlanVector& origin, const PK3D4PlanVector tips[3], int behind,
                   int ahead, tagAXISHANDLES* out) const;
  void OnSize(int w, int h);
  void OnPaint();
  LRESULT OnEraseBackground(HDC dc);
  void OnScroll(HWND bar, int code, int thumb, bool vertical);
  void OnLeftDown(WPARAM keys, POINT p);
  void OnLeftUp(WPARAM keys, POINT p);
  void OnRightDown(POINT p);
  void OnRightUp();
  void OnMouseMove(WPARAM keys, POINT p);
  void LeftDrag(WPARAM keys, POINT step, POINT p);
  void RightDrag(WPARAM keys, POINT step, POINT p);
  void SetCursorFor(POINT p);
  void BeginViewDrag(POINT p);
  int CreateChildren();
  // Perspective pane: render, then compose with the paper into dc.
  void RenderPerspective();
  void ComposePerspective(HDC dc);
  void SamplePagePicture(uint8_t* rows, int stride, const RECT& inPane, const RECT& onPaper);
  void CopyCanvas(HDC dc, int pane);
  void DrawOverlays(HDC dc, int mask, bool allOverlays);
  void DrawCameraOverlays(HDC dc, int pane, int mask);
  void DrawHandles(HDC dc);
  void DrawMarkers(HDC dc);
  void DrawSplitterAndCorner(HDC dc);
  void SelectOnly(int index);
  void ToggleSelection(int index);
  int ManipOriginX() const;
  int ManipOriginY() const;
  PK3D4PlanPaneStyle Style() const;
  void Redraw(int mask, int refresh = 0);
};

}  // namespace PKTOOL
