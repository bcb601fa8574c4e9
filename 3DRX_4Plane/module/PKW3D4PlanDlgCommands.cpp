// The dialog's commands and settings: OK, drag and camera modes, the object tree buttons,
// reset, hiding objects, the display settings behind the check boxes, the camera and
// projection settings, the magnification with its reduced page images, and the layout.
#include <algorithm>
#include <cmath>

#include "PKW3D4PlanDlg.h"
#include "KxVOffscreen.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

// ---- OK -------------------------------------------------------------------------------------------

int PKW3D4PlanDlg::OnOK() {
  // The space bar is the views' pan key: a click while it is held is no confirmation.
  if (GetAsyncKeyState(VK_SPACE) & 0x8000) return 0;
  // The camera values come from the scene, the display settings from members and the rest straight
  // from the controls, so everything is gathered before EndDialog. Heading and elevation are in
  // radians here, while the bank stays in degrees.
  Result& r = m_result;
  double heading = 0, pitch = 0;
  m_scene.GetViewAngles(heading, pitch);
  r.heading = heading;
  r.elevation = pitch;
  r.bank = m_scene.bank;
  r.target[0] = m_scene.target.x, r.target[1] = m_scene.target.y, r.target[2] = m_scene.target.z;
  // A focal equal to k4PlanFocal with a coefficient of 1 gives 100; doubling either one gives 200.
  r.distance = m_scene.focal / k4PlanFocal * m_scene.distanceCoef * 100.0;
  r.viewAngle = GetTrackPos(m_trackbar[kViewAngle]);
  r.distanceCoef = m_scene.distanceCoef;
  r.outlineWidth = GetTrackPos(m_trkOutline);
  r.panX = m_panX;
  r.panY = m_panY;
  double lightHeading = 0, lightPitch = 0;
  m_lightWnd.GetLightAngles(lightHeading, lightPitch);
  // The light window works in degrees; the result keeps radians.
  r.lightPitch = lightPitch * k4PlanDegToRad;
  r.lightHeading = lightHeading * k4PlanDegToRad;
  // This order fixes the meaning of sliderOn: entries 0 to 2 are the move axes and entry 3 is the
  // size row.
  const int checks[4] = {kMoveX, kMoveY, kMoveZ, kSize};
  for (int i = 0; i < 4; ++i) r.sliderOn[i] = m_rowCheck[checks[i]].GetCheck() ? 1 : 0;
  r.shade = m_shade;
  r.wireframe = m_wireframe;
  r.showCamera = m_showCamera;
  r.showCameraFrame = m_showCameraFrame;
  r.perspectiveGrid = m_perspGrid;
  r.planGrid = m_planGrid;
  r.magnification = GetTrackPos(m_trkMagnification);
  r.cameraMode = m_cameraMode;
  // These codes are not those of m_dragMode: move is 0 here but 4 there, rotate 1 against 2, and
  // scale 2 against 1.
  r.editMode = m_btnMove.GetCheck() ? 0 : m_btnRotate.GetCheck() ? 1 : 2;
  r.treeView = m_btnTreeOff.GetCheck() ? 0 : m_btnTreeTop.GetCheck() ? 1 : m_btnTreeFront.GetCheck() ? 2 : 3;
  RECT w{};
  ::GetWindowRect(m_hWnd, &w);
  r.windowRect[0] = w.left, r.windowRect[1] = w.top, r.windowRect[2] = w.right, r.windowRect[3] = w.bottom;
  r.splitX = m_split.m_splitX;
  r.splitY = m_split.m_splitY;
  WINDOWPLACEMENT wp{};
  // GetWindowPlacement needs the length set beforehand. If the call fails, showCmd keeps its
  // earlier value.
  wp.length = sizeof wp;
  if (GetWindowPlacement(m_hWnd, &wp)) r.showCmd = int32_t(wp.showCmd);
  r.showBackground = m_chkBackground.GetCheck() ? 1 : 0;
  EndDialog(1);
  return 1;
}

// ---- Layout ---------------------------------------------------------------------------------------

void PKW3D4PlanDlg::OnSize(int type, int width, int height) {
  // The splitter is resized by the change in client size, not to an absolute size: going from 800
  // to 900 wide gives dw 100. Before initialisation both differences stay 0, so sizes sent during
  // creation move nothing.
  int dw = 0, dh = 0;
  if (m_initialised && m_hWnd) {
    dw = width - m_clientRect.right;
    dh = height - m_clientRect.bottom;
    ::GetClientRect(m_hWnd, &m_clientRect);
  }
  if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && (dw || dh) && m_split.GetHandle()) {
    RECT rc;
    ::GetWindowRect(m_split.GetHandle(), &rc);
    m_split.MoveWindow(0, 0, rc.right - rc.left + dw, rc.bottom - rc.top + dh, SWP_NOMOVE);
  }
}

// The window can shrink neither below 565 by 500 nor below its initial size, taken per axis: an
// initial 700 by 480 gives a minimum of 700 by 500.
void PKW3D4PlanDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  const RECT& r = m_initialWindowRect;
  info->ptMinTrackSize.x = std::max<LONG>(565, r.right - r.left);
  info->ptMinTrackSize.y = std::max<LONG>(500, r.bottom - r.top);
}

// The tree is hidden while the user sizes or moves the window. The earlier state is saved so that
// OnExitSizeMove brings back only a tree that was showing.
void PKW3D4PlanDlg::OnEnterSizeMove() {
  m_treeShownBeforeSizing = m_treeShown;
  if (m_treeShown) {
    m_treeShown = 0;
    m_split.ShowObjectTree(0);
  }
}

void PKW3D4PlanDlg::OnExitSizeMove() {
  if (!m_treeShownBeforeSizing) return;
  m_treeShown = 1;
  m_split.ShowObjectTree(1);
}

void PKW3D4PlanDlg::OnSysColorChange() {
  // The brush holds the old system colour, so it is freed and remade; without the delete a GDI
  // object would leak on each colour change.
  if (m_labelBrush) DeleteObject(m_labelBrush);
  m_labelBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

// Gives six labels their own text colour on the button face background. The returned brush belongs
// to the dialog and is reused from call to call, so it must not be deleted by whoever receives it.
HBRUSH PKW3D4PlanDlg::OnCtlColorStatic(HWND control, HDC dc) {
  const int id = GetDlgCtrlID(control);
  COLORREF colour;
  switch (id) {
    case 1042: case 1057: colour = RGB(0, 210, 0); break;
    case 1051: case 1065: colour = RGB(230, 0, 0); break;
    case 1054: case 1068: colour = RGB(0, 0, 255); break;
    default: return nullptr;
  }
  if (!m_labelBrush) m_labelBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, colour);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return m_labelBrush;
}

// ---- Buttons --------------------------------------------------------------------------------------

void PKW3D4PlanDlg::OnTreeButton(int id) {
  // The array follows the order of the ids from kBtnTreeOff on, so the index serves both as button
  // position and as pane number, with 0 for no tree.
  KxWFlatButton* buttons[4] = {&m_btnTreeOff, &m_btnTreeTop, &m_btnTreeFront, &m_btnTreeSide};
  const int index = id - kBtnTreeOff;
  if (index < 0 || index > 3) return;
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->GetHandle()) buttons[i]->SetCheck(i == index ? 1 : 0, 1);
  if (index == 0) {
    m_treeShown = 0;
    m_split.ShowObjectTree(0);
  } else {
    m_treeShown = 1;
    // Turning the tree off leaves m_treePane alone, so code that uses the pane has to look at
    // m_treeShown first, as SetMagnification does.
    m_treePane = index;
    m_split.ShowObjectTree(1);
  }
}

void PKW3D4PlanDlg::OnDragModeCommand(int id) {
  int mode;
  if (id == kBtnScale) mode = 1;
  else if (id == kBtnRotate) mode = 2;
  else if (id == kBtnMove) mode = 4;
  else return;
  m_dragMode = mode;
  if (m_btnScale.GetHandle()) m_btnScale.SetCheck(mode == 1, 1);
  if (m_btnRotate.GetHandle()) m_btnRotate.SetCheck(mode == 2, 1);
  if (m_btnMove.GetHandle()) m_btnMove.SetCheck(mode == 4, 1);
  // No panel refresh here: BeginValueChange comes through this method before the new value has
  // been read, and a refresh would put the old value back into the edit and the trackbar.
  SetRedraw(kRedrawEdit, 0);
}

void PKW3D4PlanDlg::OnCameraModeCommand() {
  SetCameraMode(!m_cameraMode);
  SetRedraw(kRedrawEdit, 1);
  UpdateHideChecks();
}

// Puts back the light, the camera and the view angle held in m_result, but keeps the
// magnification, which is read again from its trackbar.
void PKW3D4PlanDlg::OnReset() {
  CZrLightWnd::LightFromAngles(CZrLightWnd::kInitialAngles, m_lightDir, nullptr);
  m_scene.ResetCamera();
  m_viewAngle = int(m_result.viewAngle);
  // RefreshPanel does not clear this flag, so the next FlushPanelRefresh fills the rows once more.
  m_panelDirty = 1;
  RefreshPanel();
  // The trackbar is logarithmic: position 200 gives 10^2 * 0.01 = 1.0, and position 100 gives 0.1.
  const double zoom = std::pow(10.0, GetTrackPos(m_trkMagnification) * 0.01) * 0.01;
  SetMagnification(&zoom, 0);
  // The frame is scaled by m_magnification, so this has to follow SetMagnification.
  CentreOnFrame();
  SetRedraw(kRedrawAll, 1);
  m_undo->Reset();
}

void PKW3D4PlanDlg::OnHideObjects() {
  if (CurrentIndex() < 0) return;
  const int hidden = m_chkHideObjects.GetCheck() ? 1 : 0;
  const int children = m_chkChildren.GetCheck() ? 1 : 0;
  for (size_t i = 0; i < m_scene.objects.size(); ++i) {
    PK3D4PlanObject* o = m_scene.objects[i];
    // Only selected objects are changed directly; with the children box set, their descendants
    // follow whether selected or not.
    if (!o->m_selected) continue;
    o->m_hidden = hidden;
    m_split.SetObjectImage(int(i), hidden);
    if (children) SetHiddenRecursive(o);
  }
  SetRedraw(kRedrawEdit, 1);
}

void PKW3D4PlanDlg::OnBackground() { SetRedraw(kRedrawEdit, 1); }

void PKW3D4PlanDlg::SetHiddenRecursive(PK3D4PlanObject* object) {
  // Depth-first over the descendants; the hierarchy has no loops (it is linked with that
  // check), and the depth is bounded by the number of objects all the same.
  std::vector<std::pair<PK3D4PlanObject*, size_t>> stack{{object, 0}};
  while (!stack.empty() && stack.size() <= m_scene.objects.size() + 1) {
    // These are references into the vector. They must not be used after the push_back below, which
    // may move the elements.
    auto& [parent, next] = stack.back();
    if (next >= parent->m_children.size()) {
      stack.pop_back();
      continue;
    }
    // Advancing the stored index first lets the loop go on with the next sibling once this child's
    // subtree is done.
    PK3D4PlanObject* child = parent->m_children[next++];
    // The parent already has its final state when its children are visited, so the starting
    // object's state spreads down level by level.
    child->m_hidden = parent->m_hidden;
    m_split.SetObjectImage(m_scene.IndexOfObject(child), child->m_hidden);
    if (!child->m_children.empty()) stack.push_back({child, 0});
  }
}

// ---- Magnification and page images ----------------------------------------------------------------

void PKW3D4PlanDlg::SetMagnification(const double* magnification, int clampAndShow) {
  double m = *magnification;
  if (clampAndShow) {
    // The limits correspond to trackbar positions 32 and 259, as ShowMagnification computes them.
    m = std::clamp(m, 0.021, 3.981);
    ShowMagnification(&m);
  }
  m_magnification = m;
  // PickPreviewLevel reads m_zoomPercent, so it must be up to date before that call.
  m_zoomPercent = m * 100.0;
  int lw = 0, lh = 0;
  double reduction = 100.0;
  PickPreviewLevel(m_paperWidth, m_paperHeight, &lw, &lh, &reduction);
  if (reduction != m_previewLevelPercent) {
    m_previewLevel = PreviewLevelIndex(&reduction);
    if (reduction != 100.0 && m_previewLevel >= 0) {
      KxVOffscreen* image = m_viewImages[m_previewLevel];
      // A width of 0 marks an image that has not been given its size yet. It is created on first
      // use of its level and kept afterwards.
      if (image && image->GetWidth() == 0 && m_pagePreview) {
        image->Create(m_memory, lw, lh, m_pagePreview->GetResolution());
        KxTArray<RECT> blocks;
        const int n = image->GetBlockArea(KxRect(0, 0, lw, lh), blocks, 1);
        std::vector<int>& table = m_viewImageBlocks[m_previewLevel];
        table.clear();
        // One zero entry per block of the image; with no blocks the table stays empty.
        if (n > 0) table.assign(size_t(n), 0);
      }
    }
    m_previewLevelPercent = reduction;
  }
  if (m_split.GetHandle()) m_split.SetPaper(&m_magnification, m_paperWidth, m_paperHeight, 1);
  int mask = 1;
  // Pane p adds bit p to bit 0: pane 1 gives 3, pane 2 gives 5, pane 3 gives 9. With the tree
  // shown but no such pane the mask is 0 and nothing is invalidated.
  if (m_treeShown) mask = m_treePane == 1 ? 3 : m_treePane == 2 ? 5 : m_treePane == 3 ? 9 : 0;
  if (mask) {
    m_redrawFlags = mask;
    if (m_split.GetHandle()) m_split.Invalidate(mask);
  }
  // The ranges of the move trackbars depend on the magnification, so the rows have to be worked
  // out again.
  if (m_initialised) RefreshPanel();
}

void PKW3D4PlanDlg::ShowMagnification(const double* magnification) {
  const double m = *magnification;
  // Inverse of the trackbar formula, cut to a whole step: 0.5 gives 100 * log10(50) = 169.9, so
  // position 169. Zero or less has no logarithm and leaves the trackbar alone.
  if (m > 0) SetTrackPos(m_trkMagnification, int(std::trunc(100.0 * std::log10(m * 100.0))));
}

// Picks the smallest reduction that is not below the zoom, so a view shrinks the image instead of
// enlarging it. At 20 percent it takes 25, and paper of 1000 by 700 gives 250 by 175.
void PKW3D4PlanDlg::PickPreviewLevel(int w, int h, int* lw, int* lh, double* reduction) {
  static const double kPercent[5] = {3.125, 6.25, 12.5, 25, 50};
  static const int kShift[5] = {32, 16, 8, 4, 2};
  if (m_zoomPercent <= 50.0) {
    int first = 0;
    while (first < 5 && kPercent[first] < m_zoomPercent) ++first;
    for (int i = first; i < 5; ++i) {
      // Halves rounded up.
      const int x = int(std::floor(double(w) / kShift[i] + 0.5)), y = int(std::floor(double(h) / kShift[i] + 0.5));
      // A side that rounds to 0 rules the level out and the next larger one is tried: 1 pixel is 0
      // at a quarter but 1 at a half.
      if (x > 0 && y > 0) {
        *lw = x, *lh = y;
        if (reduction) *reduction = kPercent[i];
        return;
      }
    }
  }
  *lw = w, *lh = h;
  if (reduction) *reduction = 100.0;
}

int PKW3D4PlanDlg::PreviewLevelIndex(const double* reduction) {
  const double r = *reduction;
  // Exact comparison works because these percentages have exact binary values. The numbering runs
  // opposite to kPercent, and 100 gives -1, meaning no reduced image.
  return r == 50 ? 0 : r == 25 ? 1 : r == 12.5 ? 2 : r == 6.25 ? 3 : r == 3.125 ? 4 : -1;
}

void PKW3D4PlanDlg::CentreOnFrame() {
  const int32_t* f = m_result.frameRect;
  // An empty or inverted frame leaves the scroll position as it is.
  if (!(f[0] < f[2] && f[1] < f[3]) || !m_split.GetHandle()) return;
  auto s = [&](double v) { return int(std::trunc(v * m_magnification + 0.5)); };
  const int l = s(f[0]), t = s(f[1]), r = s(f[2]), b = s(f[3]);
  const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
  const int hw = s(m_paperWidth) / 2, hh = s(m_paperHeight) / 2;
  // The scroll is the distance between the two centres. At 0.5, a frame from 100 to 300 has its
  // centre at 100; paper 400 wide has its centre there too, so the scroll is 0.
  m_split.SetPerspectiveScroll(cx - hw, cy - hh);
}

// Keeps both pointers for SetMagnification and prepares the five reduced images without a size.
// Null pointers are accepted and count as success.
int PKW3D4PlanDlg::SetPagePreview(KxVirtualMemory* memory, KxVOffscreen* page) {
  m_memory = memory;
  m_pagePreview = page;
  if (!memory || !page) return 1;
  const int depth = page->GetBitCount() == 24 || page->GetBitCount() == 32 ? 32 : 16;
  for (int i = 0; i < 5; ++i) {
    if (m_viewImages[i]) continue;
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
    // Images made before the failure stay in the array, and a later call skips them and continues
    // with the empty entries.
    if (!image) return 0;
    image->SetClearColor(uint32_t(0xFFFFFF));
    m_viewImages[i] = image;
    m_viewImageBlocks[i].clear();
  }
  return 1;
}

void PKW3D4PlanDlg::RebuildPerspectiveTarget() {
  if (m_split.GetHandle()) m_split.RebuildPerspectiveTarget();
  SetRedraw(kRedrawEdit, 1);
}

// ---- Camera, projection and display settings ------------------------------------------------------

void PKW3D4PlanDlg::SetBank(const double* degrees) {
  m_scene.viewsDirty = 1;
  m_scene.bank = *degrees;
  SetRedraw(kRedrawEdit, 0);
}

void PKW3D4PlanDlg::SetFocal(const double* focal) {
  m_scene.viewsDirty = 1;
  m_scene.focal = *focal;
  // Must follow the new focal. The view angle row is not updated by this method.
  m_scene.ApplyDistanceCoef();
  SetRedraw(kRedrawEdit, 0);
}

void PKW3D4PlanDlg::SetViewAngle(double degrees) {
  m_result.viewAngle = degrees;
  // The focal is the cotangent of half the angle: 90 degrees gives 1 / tan(45) = 1. The angle must
  // lie strictly between 0 and 180, since 0 would divide by zero.
  m_result.focal = 1.0 / std::tan(degrees * k4PlanPi / 360.0);
  m_viewAngle = int(degrees);
  m_scene.focal = m_result.focal;
  m_scene.viewsDirty = 1;
  m_scene.UpdateViews();
  m_redrawFlags = kRedrawEdit;
  if (m_split.GetHandle()) m_split.Invalidate(m_redrawFlags);
}

void PKW3D4PlanDlg::SetDistanceCoef(const double* coefficient) {
  const double k = *coefficient;
  m_scene.viewsDirty = 1;
  m_scene.distanceCoef = k;
  m_scene.ApplyDistanceCoef();
  // The outline distance grows with the distance coefficient, so it is recomputed when either
  // changes: 5 steps at a coefficient of 2 give 1.0.
  const double outline = m_outlineSteps * 0.1 * k;
  m_scene.SetOutlineDistance(&outline, m_shade);
  m_scene.InvalidateHulls();
  SetRedraw(kRedrawCamera, 0);
}

void PKW3D4PlanDlg::SetOutlineWidth(int steps) {
  m_outlineSteps = m_outlineWidth = steps;
  const double outline = steps * 0.1 * m_scene.distanceCoef;
  m_scene.SetOutlineDistance(&outline, m_shade);
  m_scene.InvalidateHulls();
  SetRedraw(kRedrawPerspective, 0);
}

void PKW3D4PlanDlg::SetShowCamera(int on) {
  m_showCamera = on;
  SetRedraw(0x10010, 1);
}

void PKW3D4PlanDlg::SetShowCameraFrame(int on) {
  m_showCameraFrame = on;
  SetRedraw(0x10010, 1);
}

void PKW3D4PlanDlg::SetWireframe(int on) {
  m_wireframe = on;
  SetRedraw(kRedrawPerspective, 1);
}

void PKW3D4PlanDlg::SetPerspectiveGrid(int on) {
  m_perspGrid = on;
  SetRedraw(kRedrawPerspective, 1);
}

void PKW3D4PlanDlg::SetPlanGrid(int on) {
  m_planGrid = on;
  SetRedraw(0x110010, 1);
}

void PKW3D4PlanDlg::SetShade(int on) {
  // Outline flags need a positive outline distance; with a width of 0 shading is still recorded as
  // on, but the flags are cleared.
  if (on && m_scene.outlineDistance > 0) {
    m_scene.SetOutlineFlags(1);
    m_scene.viewsDirty = 1;
  } else {
    m_scene.SetOutlineFlags(0);
  }
  m_shade = on;
  SetRedraw(kRedrawPerspective, 1);
}

}  // namespace PKTOOL
