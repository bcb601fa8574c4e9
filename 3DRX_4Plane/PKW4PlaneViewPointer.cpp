// The split view's mouse handling and its object tree.
#include <algorithm>
#include <cmath>

#include "PKW4PlaneViewInternal.h"
#include "PKW4PlaneViewSplit.h"
#include "win32/resources.h"

namespace PKTOOL {

namespace {

// Shift and Ctrl count alike for extending the selection.
bool Shifted(WPARAM keys) { return (keys & (MK_SHIFT | MK_CONTROL)) != 0; }

}  // namespace

// The control's origin lies 100 pixels left of and above the start of the first handle: a start at
// (300, 250) gives (200, 150). m_handles must be current, so callers run GetArrowHandles first.
int PKW4PlaneViewSplit::ManipOriginX() const { return m_handles.start[0].x - 100; }
int PKW4PlaneViewSplit::ManipOriginY() const { return m_handles.start[0].y - 100; }

// Keeps the state a view drag is measured from. RightDrag works out the zoom from m_dragStart and
// m_startZoom, so both must be set before the first move. Panes 1 to 3 store their scales at
// indexes 0 to 2.
void PKW4PlaneViewSplit::BeginViewDrag(POINT p) {
  m_dragStart = m_last = p;
  SetCapture(m_hWnd);
  m_dragPane = HitPane(p);
  PK3D4PlanScene* s = GetScene();
  for (int i = 0; i < 3; ++i) m_startScale[i] = s->paneScale[i + 1];
  m_startZoom = m_zoom;
  m_owner->StoreDragStartPosition(s->eye);
}

// Decides what the whole drag will do, in a fixed order: splitter, panning with the space bar,
// camera or axis marker, extending the selection, handles in panes 1 to 3, and last the
// manipulator in pane 0. LeftDrag and OnLeftUp read the fields set here. A press during another
// drag is ignored.
void PKW4PlaneViewSplit::OnLeftDown(WPARAM keys, POINT p) {
  if (!m_owner || m_dragState) return;
  PK3D4PlanScene* s = GetScene();
  // -1 tells OnLeftUp that there is no drag mode to put back.
  m_savedDragMode = -1;
  m_dragStart = m_last = p;
  m_pickedDepth = 0.0;
  m_splitterPart = m_dragPane = m_marker = -1;
  m_panFlag = 0;
  m_dragState = 1;
  SetCapture(m_hWnd);
  // Cleared here and set again further down where an object drag begins, so OnLeftUp records no
  // object undo for other presses.
  m_owner->SetDragPending(0);
  const int part = HitSplitter(p);
  if (part >= 0) {
    m_splitterPart = part;
    ShowScrollBars(0);
    if (m_tree.GetHandle()) ::ShowWindow(m_tree, SW_HIDE);
    return;
  }
  m_dragPane = HitPane(p);
  if (GetKeyState(VK_SPACE) < 0) {
    m_panFlag = 1;
    return;
  }
  const bool cameraMode = m_owner->GetCameraMode() != 0;
  const bool haveObject = m_selected >= 0 && size_t(m_selected) < s->objects.size();
  // With no valid selection, or in camera mode, the press works on the view instead of on an
  // object.
  if (!haveObject || cameraMode) {
    POINT mp;
    const int marker = m_dragPane == 0 ? HitAxisMarker(p, &mp) : -1;
    if (marker >= 0) {
      m_marker = marker;
      m_markerPoint = mp;
    } else if (!cameraMode && m_dragPane >= 0 && PickObject(p, m_dragPane, &m_pickedDepth) >= 0) {
      // m_viewDrag stays 0 and m_marker stays -1, which leads OnLeftUp to its picking branch.
      // Moving the mouse meanwhile does not turn the camera.
      if (m_tree.GetHandle()) ::ShowWindow(m_tree, SW_HIDE);
      return;  // the click selects it at button-up
    } else {
      // Makes LeftDrag hand its steps to RightDrag, so the left button then moves the view as the
      // right one does.
      m_viewDrag = 1;
    }
    BeginViewDrag(p);
  } else if (Shifted(keys)) {
    if (m_handle < 0 && m_dragPane >= 0) {
      const int hit = PickObject(p, m_dragPane, &m_pickedDepth);
      if (hit >= 0) ToggleSelection(hit);
    }
    return;
  } else if (m_dragPane >= 1) {
    tagAXISHANDLES h;
    const int hit = HitHandle(p, &h);
    // A different handle, or none, replaces the active one and needs a redraw. With the same
    // handle the geometry alone is refreshed.
    if (hit != m_handle) {
      m_handle = hit;
      m_handles = h;
      Redraw(0x10080);
    } else if (!s->objects[m_selected]->m_selected) {
      // The primary object's flag can be off while m_selected still names it, since
      // ToggleSelection changes the flag alone. Such an object is not dragged.
      return;
    } else if (hit >= 0) {
      m_handles = h;
    }
    // Every drag starts from the scales the objects have now.
    s->KeepScales();
    // Tells OnLeftUp that an undo step is due. The start value stored below is that of the primary
    // object, and the drag mode decides which one: 1 scale, 2 rotation, 4 position.
    m_owner->SetDragPending(1);
    const PK3D4PlanObject& o = *s->objects[m_selected];
    switch (m_owner->GetDragMode()) {
      case 1: m_owner->StoreDragStartScale(o.m_scale.x); break;
      case 2: m_owner->StoreDragStartRotation(o.m_rotation); break;
      case 4: m_owner->StoreDragStartPosition(o.m_position); break;
      default: break;
    }
  } else if (m_dragPane == 0) {
    int mode = -1;
    // GetArrowHandles must come first: it fills m_handles, from which the two origin arguments are
    // computed.
    if (GetArrowHandles(0, m_selected, &m_handles, 1) &&
        m_manipulator.OnButtonDown(m_hWnd, p.x, p.y, ManipOriginX(), ManipOriginY(), &mode)) {
      Redraw(0x10080);
      s->KeepScales();
      // The grabbed part of the manipulator overrides the drag mode for this drag. OnLeftUp
      // restores the kept mode if the drag changed something.
      m_savedDragMode = m_owner->GetDragMode();
      m_owner->SetDragPending(1);
      const PK3D4PlanObject& o = *s->objects[m_selected];
      if (mode == PK3DManipulateCtrl::kModeScale) {
        m_owner->SetDragMode(1);
        m_owner->StoreDragStartScale(o.m_scale.x);
      } else if (mode == PK3DManipulateCtrl::kModeRotate) {
        m_owner->SetDragMode(2);
        m_owner->StoreDragStartRotation(o.m_rotation);
      } else {
        m_owner->SetDragMode(4);
        m_owner->StoreDragStartPosition(o.m_position);
      }
    }
  }
  if (m_tree.GetHandle()) ::ShowWindow(m_tree, SW_HIDE);
}

// Without the capture a move no longer counts as dragging and just updates the cursor. m_last
// advances after each handled move, so step is the distance since the previous one.
void PKW4PlaneViewSplit::OnMouseMove(WPARAM keys, POINT p) {
  if (m_dragState && GetCapture() == m_hWnd) {
    const POINT step = {p.x - m_last.x, p.y - m_last.y};
    if (m_dragState == 1) LeftDrag(keys, step, p);
    else RightDrag(keys, step, p);
    m_last = p;
    return;
  }
  SetCursorFor(p);
}

// Tests the splitter before the space bar and the markers, in the same order as OnLeftDown, so the
// cursor announces what a press would do.
void PKW4PlaneViewSplit::SetCursorFor(POINT p) {
  HCURSOR cursor;
  const int part = HitSplitter(p);
  if (part == 0) cursor = LoadCursorA(nullptr, IDC_SIZEALL);
  else if (part == 1) cursor = LoadCursorA(nullptr, IDC_SIZEWE);
  else if (part == 2) cursor = LoadCursorA(nullptr, IDC_SIZENS);
  else if (GetKeyState(VK_SPACE) < 0) cursor = LoadCursorA(FourPlaneResources(), MAKEINTRESOURCEA(152));
  else if (HitAxisMarker(p, nullptr) >= 0) cursor = LoadCursorA(FourPlaneResources(), MAKEINTRESOURCEA(151));
  else cursor = LoadCursorA(nullptr, IDC_ARROW);
  // A cursor missing from the resources falls back to the arrow.
  if (!cursor) cursor = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(cursor);
  // Windows restores the class cursor on mouse moves by default, so setting the cursor alone would
  // not last.
  SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, LONG_PTR(cursor));
}

// Carries out what OnLeftDown chose. The splitter, pan and view cases return early, so m_modified
// is set just for changes to objects.
void PKW4PlaneViewSplit::LeftDrag(WPARAM keys, POINT step, POINT p) {
  if (step.x == 0 && step.y == 0) return;
  PK3D4PlanScene* s = GetScene();
  if (m_splitterPart >= 0) {
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    // Part 0 moves both splitters, part 1 the x position, part 2 the y position. In a client area
    // 800 wide, x stays within 1 to 798. The inner max keeps the upper bound from falling below 1,
    // which std::clamp requires in a tiny window.
    if (m_splitterPart != 2) m_splitX = std::clamp<int>(m_splitX + step.x, 1, std::max<int>(1, c.right - 2));
    if (m_splitterPart != 1) m_splitY = std::clamp<int>(m_splitY + step.y, 1, std::max<int>(1, c.bottom - 2));
    Layout();
    if (m_tree.GetHandle()) ::ShowWindow(m_tree, SW_HIDE);
    Redraw(0x110100);
    return;
  }
  if (m_panFlag) {
    // A press outside the panes leaves -1, which must not index the mask table below.
    if (m_dragPane < 0) return;
    SetCursor(LoadCursorA(FourPlaneResources(), MAKEINTRESOURCEA(152)));
    PanPane(m_dragPane, step);
    static const int kMask[4] = {0x10080, 0x30002, 0x50004, 0x90008};
    Redraw(kMask[m_dragPane]);
    return;
  }
  if (m_viewDrag) {
    RightDrag(keys, step, p);
    return;
  }
  bool changed = false;
  if (m_dragPane == 0) {
    if (m_marker >= 0) {
      // The marker point moves by the steps instead of jumping to the mouse position. Markers 2
      // and 3, the +Y and -Y directions, keep their x and follow vertical movement alone.
      m_markerPoint.y += step.y;
      if (m_marker != 2 && m_marker != 3) m_markerPoint.x += step.x;
      PK3D4PlanVector v;
      PaneToView(0, m_markerPoint, &v);
      const double point[2] = {v.x, v.y};
      s->TurnTo(m_marker, point);
      Redraw(0x10080, 1);
      return;
    }
    PK3DManipulateCtrl::Result r;
    // The handles are fetched again on each move, because the manipulator's origin is derived from
    // them.
    if (m_selected < 0 || !GetArrowHandles(0, m_selected, &m_handles, 1) ||
        !m_manipulator.OnDrag(m_hWnd, p.x, p.y, ManipOriginX(), ManipOriginY(), &r))
      return;
    m_manipResult = r;
    if (r.mode == PK3DManipulateCtrl::kModeScale) {
      changed = ScaleSelection(p);
    } else if (r.mode == PK3DManipulateCtrl::kModeMove) {
      // The axis is read from which amount is non-zero, with 1 tested before 2. Amounts of (0, 0,
      // 5) give axis 2; if neither is set, axis 0 is taken.
      const int axis = r.amount[1] != 0 ? 1 : r.amount[2] != 0 ? 2 : 0;
      changed = MoveSelection(0, axis, p, step);
    } else if (r.mode == PK3DManipulateCtrl::kModeRotate) {
      // The same rotation amounts are added to each selected object, so a group turns together
      // while every object keeps its own difference in angles.
      for (PK3D4PlanObject* o : s->objects) {
        if (!o->m_selected) continue;
        o->m_rotation = o->m_rotation + PK3D4PlanVector(r.amount[0], r.amount[1], r.amount[2]);
        o->SetTransform(o->m_scale, o->m_rotation, o->m_position);
        if (o->m_parent) o->SetLocalMatrix(o->m_world);
        o->UpdateWorldMatrices();
        changed = true;
      }
      const PK3D4PlanVector& rot = s->objects[m_selected]->m_rotation;
      // The manipulator follows the primary object's angles, whichever other objects turned with
      // it.
      m_manipulator.SetAngles(float(rot.x), float(rot.y), float(rot.z), 1);
    }
  } else if (m_dragPane > 0) {
    switch (m_owner->GetDragMode()) {
      case 1: changed = ScaleSelection(p); break;
      case 2: changed = RotateSelection(m_dragPane, m_handle, step); break;
      case 4: changed = MoveSelection(m_dragPane, m_handle, p, step); break;
      default: break;
    }
  }
  if (changed) {
    // OnLeftUp reads this to tell a drag that changed objects from a plain click.
    m_modified = 1;
    Redraw(0x110080);
  }
}

// Moves the view according to the drag mode: 1 zooms, 2 orbits, 4 moves the camera. It serves the
// right button and also left drags with m_viewDrag set, so the fields stored at the press must be
// valid for both.
void PKW4PlaneViewSplit::RightDrag(WPARAM, POINT step, POINT p) {
  if ((step.x == 0 && step.y == 0) || m_dragPane < 0) return;
  PK3D4PlanScene* s = GetScene();
  const int mode = m_owner->GetDragMode();
  bool camera = false;
  if (mode == 1) {
    if (m_dragPane == 0) {
      // Zoom depends on the total distance from the press, not on the step, so returning to the
      // start height restores the start zoom. Moving up 500 pixels gives 10 to the power 1, ten
      // times the start zoom; moving down 500 gives a tenth.
      const double z = std::pow(10.0, -0.002 * (p.y - m_dragStart.y)) * m_startZoom;
      m_owner->SetMagnification(&z, 1);
    } else {
      ZoomOrthoPane(m_dragPane, p);
      // Entry 0 is a filler, as pane 0 takes the other branch.
      static const int kMask[4] = {0, 0x110010, 0x110020, 0x110040};
      Redraw(kMask[m_dragPane]);
    }
  } else if (mode == 2) {
    // Both signs are reversed in panes 1 to 3 compared with the perspective pane; the camera move
    // below does the same.
    if (m_dragPane == 0) s->Orbit(0, step.x, -step.y);
    else s->Orbit(m_dragPane, -step.x, step.y);
    camera = true;
  } else if (mode == 4) {
    camera = m_dragPane == 0 ? MoveCamera(0, step) : MoveCamera(m_dragPane, {-step.x, -step.y});
  }
  if (camera) {
    // The wider redraw is needed when the camera or its frame is shown, since a camera move then
    // changes those drawings too.
    const bool overlays = m_owner->GetShowCamera() || m_owner->GetShowCameraFrame();
    Redraw(overlays ? 0x10080 : 1, 1);
  }
}

// State 2 marks a right drag: OnLeftDown refuses to start while it lasts, and OnLeftUp ignores it.
// The start values match those of BeginViewDrag, because RightDrag reads them in both cases.
void PKW4PlaneViewSplit::OnRightDown(POINT p) {
  if (!m_owner || m_dragState) return;
  m_dragStart = m_last = p;
  m_dragState = 2;
  SetCapture(m_hWnd);
  m_dragPane = HitPane(p);
  PK3D4PlanScene* s = GetScene();
  for (int i = 0; i < 3; ++i) m_startScale[i] = s->paneScale[i + 1];
  m_startZoom = m_zoom;
  m_owner->StoreDragStartPosition(s->eye);
  if (m_tree.GetHandle()) ::ShowWindow(m_tree, SW_HIDE);
}

void PKW4PlaneViewSplit::OnRightUp() {
  if (GetCapture() == m_hWnd && m_dragState == 2) {
    // -1 stands for no axis marker. The pane is still the one from the press.
    if (m_owner) m_owner->RecordCameraUndo(m_dragPane, -1);
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a handler for it
    // already finds no drag running.
    m_dragState = 0;
    ReleaseCapture();
  }
  ShowObjectTree(1);
}

// Ends the manipulator drag, then either records the change or treats the press as a click, and
// finally resets the drag fields. The reset must stay last, because the steps before it decide by
// those fields.
void PKW4PlaneViewSplit::OnLeftUp(WPARAM keys, POINT p) {
  if (m_dragState != 1 || !m_owner) return;
  PK3D4PlanScene* s = GetScene();
  const bool cameraMode = m_owner->GetCameraMode() != 0;
  // Leaves out camera mode, view drags and axis markers, since such presses never reached the
  // manipulator.
  if (m_dragPane == 0 && m_selected >= 0 && !cameraMode && !m_viewDrag && m_marker < 0 &&
      GetArrowHandles(0, m_selected, &m_handles, 1)) {
    PK3DManipulateCtrl::Result r;
    if (m_manipulator.OnButtonUp(m_hWnd, p.x, p.y, ManipOriginX(), ManipOriginY(), &r)) {
      Redraw(0x10080);
      s->KeepScales();
      // The mode follows the part that was used. It remains in force after a mere click; after a
      // change, the mode kept at the press replaces it further down.
      if (r.mode == PK3DManipulateCtrl::kModeRotate) m_owner->SetDragMode(2);
      else if (r.mode == PK3DManipulateCtrl::kModeMove) m_owner->SetDragMode(4);
      else if (r.mode == PK3DManipulateCtrl::kModeScale) m_owner->SetDragMode(1);
    }
  }
  if (GetCapture() == m_hWnd) ReleaseCapture();
  // An active handle counts even without movement, so clicking a handle does not select the object
  // behind it.
  if (m_modified || m_handle >= 0) {
    if (m_owner->GetDragPending()) {
      m_owner->RecordObjectUndo(m_selected, m_handle);
      m_owner->SetDragPending(0);
    }
    if (m_savedDragMode >= 0) m_owner->SetDragMode(m_savedDragMode);
  } else if (m_splitterPart < 0 && !m_panFlag && m_dragPane >= 0) {
    // An object is already selected: a plain click on another replaces it, and a click on nothing
    // keeps the selection. With Shift or Ctrl, OnLeftDown has already toggled the object.
    if (m_selected >= 0 && !cameraMode && m_marker < 0) {
      if (!Shifted(keys)) {
        const int hit = PickObject(p, m_dragPane, nullptr);
        if (hit >= 0) SelectOnly(hit);
      }
    } else if (m_marker >= 0 || m_viewDrag) {
      m_owner->RecordCameraUndo(m_dragPane, m_marker);
    } else {
      // Reached when nothing was selected and the press hit an object. It is picked again at the
      // release point, so letting go over empty space selects nothing.
      const int hit = PickObject(p, m_dragPane, nullptr);
      if (hit >= 0) {
        s->objects[hit]->m_selected = 1;
        m_selected = hit;
        if (HTREEITEM item = GetObjectItem(hit)) m_tree.SelectItem(item);
        if (m_owner->GetCameraMode()) m_owner->SetCameraMode(0);
        Redraw(0x110080);
      }
    }
  }
  if (m_handle >= 0) {
    m_handle = -1;
    Redraw(0x10080);
  }
  // Undoes the hiding of the scroll bars at the press, then applies the unchanged zoom and paper
  // size to the new pane layout.
  if (m_splitterPart >= 0) {
    ShowScrollBars(1);
    SetPaper(&m_zoom, m_paperWidth, m_paperHeight, 1);
  }
  m_splitterPart = m_marker = m_dragPane = -1;
  m_dragState = m_modified = m_panFlag = m_viewDrag = 0;
  ShowObjectTree(1);
}

// Makes one object the whole selection, in the scene, the tree and the manipulator. The index must
// be valid, as it is used unchecked.
void PKW4PlaneViewSplit::SelectOnly(int index) {
  PK3D4PlanScene* s = GetScene();
  for (PK3D4PlanObject* o : s->objects) o->m_selected = 0;
  s->objects[index]->m_selected = 1;
  m_selected = index;
  m_tree.ClearMarks();
  if (HTREEITEM item = GetObjectItem(index)) {
    m_tree.SelectItem(item);
    m_tree.SetMark(item, true);
  }
  // The caret's notification may have run the tree's own update; the click decides.
  for (PK3D4PlanObject* o : s->objects) o->m_selected = 0;
  // SelectItem notifies during the call, and OnTreeSelChanged or OnTreeMultiSelChanged may rewrite
  // the flags and m_selected. Setting them again keeps the clicked object selected.
  s->objects[index]->m_selected = 1;
  m_selected = index;
  if (m_owner->GetCameraMode()) m_owner->SetCameraMode(0);
  const PK3D4PlanVector& rot = s->objects[index]->m_rotation;
  m_manipulator.SetAngles(float(rot.x), float(rot.y), float(rot.z), 1);
  Redraw(0x110080);
}

// Flips one object and leaves the others alone. m_selected is not touched here; it can change
// through the tree's update. An object without a tree item just has its flag flipped.
void PKW4PlaneViewSplit::ToggleSelection(int index) {
  PK3D4PlanScene* s = GetScene();
  PK3D4PlanObject& o = *s->objects[index];
  o.m_selected = !o.m_selected;
  if (HTREEITEM item = GetObjectItem(index)) {
    // The tree's own rule toggles the mark and runs the multiple-selection update.
    if (m_tree.IsMarked(item) != (o.m_selected != 0)) m_tree.ToggleItem(item);
  }
  if (m_owner->GetCameraMode()) m_owner->SetCameraMode(0);
  Redraw(0x110080);
}

// ---- The object tree ---------------------------------------------------------------------

HTREEITEM PKW4PlaneViewSplit::GetObjectItem(int index) const {
  // Null covers an index of -1, a tree not yet built and an object whose item could not be
  // inserted. Callers test for it.
  return index >= 0 && size_t(index) < m_items.size() ? m_items[index] : nullptr;
}

// Fills the tree with the camera item first and then the object hierarchy. m_items runs parallel
// to the scene's object list, so an item's position there is also its object's index.
void PKW4PlaneViewSplit::BuildObjectTree() {
  // The window is created once, with no size; ShowObjectTree gives it the rectangle of its pane.
  if (!m_tree.GetHandle()) {
    HWND t = CreateWindowExA(0, WC_TREEVIEWA, "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0,
                             0, 0, m_hWnd, (HMENU)(INT_PTR)kIdTree, kxwGetInstanceHandle(), nullptr);
    if (!t) return;
    m_tree.SubclassWindow(t);
    m_treeImages = ImageList_LoadImageA(FourPlaneResources(), MAKEINTRESOURCEA(161), 20, 0, RGB(255, 255, 255),
                                        IMAGE_BITMAP, 0);
    if (m_treeImages) m_tree.SetImageList(m_treeImages, TVSIL_NORMAL);
    m_tree.SetOwner(this);
  }
  PK3D4PlanScene* s = GetScene();
  char word[64] = "";
  // LoadStringA returns 0 on failure, and the camera item then has an empty label.
  if (!LoadStringA(FourPlaneResources(), 129, word, sizeof word)) word[0] = 0;
  TVINSERTSTRUCTA ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = word;
  ins.item.iImage = ins.item.iSelectedImage = 2;
  m_cameraItem = m_tree.InsertItem(&ins);
  if (m_cameraItem) m_tree.SelectItem(m_cameraItem);
  if (!s) return;
  // Sized before any object item is selected, because OnTreeSelChanged searches this list for the
  // caret.
  m_items.assign(s->objects.size(), nullptr);
  for (PK3D4PlanObject* o : s->objects) {
    // Objects with a parent are inserted below it by InsertChildItems; taking them here too would
    // show them twice.
    if (o->m_parent) continue;
    TVINSERTSTRUCTA root{};
    root.hParent = TVI_ROOT;
    root.hInsertAfter = TVI_LAST;
    root.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    root.item.pszText = o->m_displayName;
    if (!o->m_children.empty()) {
      root.item.mask |= TVIF_STATE | TVIF_CHILDREN;
      root.item.state = root.item.stateMask = TVIS_EXPANDED;
      root.item.cChildren = 1;
    }
    HTREEITEM item = m_tree.InsertItem(&root);
    if (!item) break;
    const int index = s->IndexOfObject(o);
    // Stored before SelectItem, so a selection notification can already match the item to its
    // object.
    m_items[index] = item;
    m_tree.SelectItem(item);
    if (!o->m_children.empty()) InsertChildItems(o, item);
  }
  // Items were inserted without an image index, which means image 0; this pass gives hidden
  // objects their own picture.
  for (size_t i = 0; i < s->objects.size(); ++i) SetObjectImage(int(i), s->objects[i]->m_hidden);
}

// Inserts the children depth first, each followed by its whole subtree. If an insertion fails, the
// remaining siblings are left out.
void PKW4PlaneViewSplit::InsertChildItems(PK3D4PlanObject* object, HTREEITEM parent) {
  PK3D4PlanScene* s = GetScene();
  for (PK3D4PlanObject* child : object->m_children) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
    ins.item.pszText = child->m_displayName;
    ins.item.state = ins.item.stateMask = TVIS_EXPANDED;
    ins.item.cChildren = child->m_children.empty() ? 0 : 1;
    HTREEITEM item = m_tree.InsertItem(&ins);
    if (!item) return;
    const int index = s->IndexOfObject(child);
    // A child not in the scene's list gets an item but no entry, so its index of -1 never reaches
    // m_items.
    if (index >= 0) m_items[index] = item;
    m_tree.SelectItem(item);
    if (!child->m_children.empty()) InsertChildItems(child, item);
    // A tree view item can be expanded only once it has a child, so this follows the insertion.
    m_tree.Expand(parent, TVE_EXPAND);
  }
}

void PKW4PlaneViewSplit::SetObjectImage(int index, int hidden) {
  HTREEITEM item = GetObjectItem(index);
  if (!item) return;
  TVITEMA it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = item;
  // Both images are the same, so selecting an item does not change its picture.
  it.iImage = it.iSelectedImage = hidden ? 1 : 0;
  m_tree.SetItem(&it);
}

// Lays the tree over one of panes 1 to 3, filling it. Any other pane number, a missing owner or a
// tree switched off hides it, so callers can ask for it after any drag.
void PKW4PlaneViewSplit::ShowObjectTree(int show) {
  if (!m_tree.GetHandle()) return;
  const int pane = m_owner ? m_owner->GetTreePane() : 0;
  if (show && m_owner && m_owner->GetTreeShown() && pane >= 1 && pane <= 3) {
    const RECT& r = m_pane[pane];
    // The lower limit of 0 keeps a pane squeezed by the splitter from yielding a negative size.
    SetWindowPos(m_tree, nullptr, r.left, r.top, std::max<LONG>(0, r.right - r.left),
                 std::max<LONG>(0, r.bottom - r.top), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    ::ShowWindow(m_tree, SW_HIDE);
  }
}

// Carries a single selection from the tree to the scene: the caret's object becomes the primary
// and sole selected one. The camera item means camera mode with no object selected.
void PKW4PlaneViewSplit::OnTreeSelChanged() {
  PK3D4PlanScene* s = GetScene();
  if (!s || !m_owner) return;
  for (PK3D4PlanObject* o : s->objects) o->m_selected = 0;
  HTREEITEM caret = m_tree.GetSelectedItem();
  if (!caret) {
    if (m_cameraItem) m_tree.SetMark(m_cameraItem, true);
    m_selected = -1;
  } else if (caret == m_cameraItem) {
    m_selected = -1;
    m_owner->SetRedraw(0x110080, 1);
    m_owner->UpdateHideChecks();
    m_owner->SetCameraMode(1);
    return;
  } else {
    int index = -1;
    // The position found is the object's index in the scene, since both lists have the same order.
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i] == caret) index = int(i);
    if (index < 0) return;
    if (m_owner->GetCameraMode()) m_owner->SetCameraMode(0);
    m_selected = index;
    s->objects[index]->m_selected = 1;
  }
  m_owner->SetRedraw(0x110080, 1);
  m_owner->UpdateHideChecks();
}

// Carries the tree's marks to the object flags. The camera and objects are never selected
// together: the camera alone switches to camera mode, while the camera with objects loses its mark
// and leaves that mode.
void PKW4PlaneViewSplit::OnTreeMultiSelChanged() {
  PK3D4PlanScene* s = GetScene();
  if (!s || !m_owner) return;
  for (PK3D4PlanObject* o : s->objects) o->m_selected = 0;
  HTREEITEM first = m_tree.GetFirstMarkedItem();
  if (!first) {
    if (m_cameraItem) m_tree.SetMark(m_cameraItem, true);
    m_selected = -1;
  } else {
    if (first == m_cameraItem) {
      // Looked up before the camera's mark is removed, as the search starts from that item.
      HTREEITEM next = m_tree.GetNextMarkedItem(first);
      if (!next) {
        m_selected = -1;
        m_owner->SetRedraw(0x110080, 1);
        m_owner->UpdateHideChecks();
        m_owner->SetCameraMode(1);
        return;
      }
      m_tree.SetMark(m_cameraItem, false);
      if (m_owner->GetCameraMode()) m_owner->SetCameraMode(0);
    }
    // The caret's object becomes the primary one, to which the handles and the manipulator attach;
    // without a caret the first marked item serves.
    HTREEITEM reference = m_tree.GetSelectedItem();
    if (!reference) reference = m_tree.GetFirstMarkedItem();
    int primary = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
      // Objects whose item was never inserted have a null entry, which the tree must not be asked
      // about.
      if (!m_items[i]) continue;
      if (m_tree.IsMarked(m_items[i])) s->objects[i]->m_selected = 1;
      if (m_items[i] == reference) primary = int(i);
    }
    if (primary < 0) return;
    m_selected = primary;
  }
  m_owner->SetRedraw(0x110080, 1);
  m_owner->UpdateHideChecks();
}

}  // namespace PKTOOL
