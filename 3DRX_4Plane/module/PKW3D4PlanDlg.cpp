// The dialog's life: construction, the block in and out, initialisation, the message map
// and the control binding.
#include "PKW3D4PlanDlg.h"

#include <cmath>
#include <cstring>
#include <new>

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PK3DSceneObj.h"
#include "PKCaughtException.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "KxVOffscreen.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkw3DRX4);

namespace PKTOOL {

namespace {

// Flat buttons: control, bitmap, hint string.
struct FlatButtonSpec {
  // A pointer to member, so one static table can serve whichever dialog runs the loop:
  // this->*b.button picks that dialog's own button.
  KxWFlatButton PKW3D4PlanDlg::*button;
  int id;
  uint16_t bitmap;
  // The resource may hold two parts divided by a newline; OnInitDialog shows the part after it.
  unsigned hint;
};
// SubclassControls binds from this table and OnInitDialog sets bitmap and hint from it, so a flat
// tool button left out here gets none of the three. The popup buttons of the value rows are bound
// through kRows instead.
const FlatButtonSpec kFlatButtons[] = {
    {&PKW3D4PlanDlg::m_btnCameraMode, PKW3D4PlanDlg::kBtnCameraMode, 164, 784},
    {&PKW3D4PlanDlg::m_btnScale, PKW3D4PlanDlg::kBtnScale, 156, 785},
    {&PKW3D4PlanDlg::m_btnRotate, PKW3D4PlanDlg::kBtnRotate, 157, 786},
    {&PKW3D4PlanDlg::m_btnMove, PKW3D4PlanDlg::kBtnMove, 158, 787},
    {&PKW3D4PlanDlg::m_btnUndo, PKW3D4PlanDlg::kBtnUndo, 154, 775},
    {&PKW3D4PlanDlg::m_btnRedo, PKW3D4PlanDlg::kBtnRedo, 159, 776},
    {&PKW3D4PlanDlg::m_btnReset, PKW3D4PlanDlg::kBtnReset, 162, 777},
    {&PKW3D4PlanDlg::m_btnAutoFit, PKW3D4PlanDlg::kBtnAutoFit, 996, 782},
    {&PKW3D4PlanDlg::m_btnTreeOff, PKW3D4PlanDlg::kBtnTreeOff, 167, 778},
    {&PKW3D4PlanDlg::m_btnTreeTop, PKW3D4PlanDlg::kBtnTreeTop, 165, 779},
    {&PKW3D4PlanDlg::m_btnTreeFront, PKW3D4PlanDlg::kBtnTreeFront, 166, 780},
    {&PKW3D4PlanDlg::m_btnTreeSide, PKW3D4PlanDlg::kBtnTreeSide, 168, 781},
};

// Edit limits of the rows: minimum, maximum, decimals of the popup slider.
struct RowLimits {
  // The order here is minimum first, while SetRealFormat is called with the maximum first; keep
  // the two apart when editing either.
  double minimum, maximum;
  int decimals;
};
// Indexed by Row, so the order must follow that enum. The fourth entry is the distance row; on the
// scale the constructor uses for m_shownDistance, 100 times the decimal logarithm of the
// coefficient, its ends -150 and 50 stand for coefficients of about 0.032 and 3.16.
constexpr RowLimits kRowLimits[PKW3D4PlanDlg::kRowCount] = {
    {-1000, 1000, 0}, {-1000, 1000, 0}, {-1000, 1000, 0}, {-150, 50, 0}, {-180, 180, 1},
    {-180, 180, 1},   {-180, 180, 1},   {-500, 500, 0},   {5, 175, 1},
};

}  // namespace

PKW3D4PlanDlg::PKW3D4PlanDlg() {
  // The previous instance handle is kept for the destructor to put back. Two dialogs alive at once
  // must therefore go in reverse order of construction, or the wrong handle stays set.
  m_prevInstance = kxwSetInstanceHandle(pkResourceModule(pk_resources_pkw3DRX4()));
  // Gives m_lightDir a usable direction before the light window exists; OnInitDialog replaces it
  // with the one computed from the block's angles.
  CZrLightWnd::LightFromAngles(CZrLightWnd::kInitialAngles, m_lightDir, nullptr);
  // The split view asks the dialog for its data through the owner interface, and ReadParam already
  // calls into the split before any window is created, so the owner is set this early.
  m_split.SetOwner(this);
  m_undo = new PK3D4PlanUndo;
  // The distance is shown on a logarithmic scale: the default coefficient 0.5 gives log10(0.5) *
  // 100, about -30.1, and a coefficient of 1 would give 0.
  m_shownDistance = std::log10(0.5) * 100.0;
}

PKW3D4PlanDlg::~PKW3D4PlanDlg() {
  kxwSetInstanceHandle(m_prevInstance);
  // Only the five view images are released here. m_memory and m_pagePreview, which belong to the
  // page preview, are left alone. Levels that were never built are null and skipped.
  for (KxVOffscreen*& image : m_viewImages) {
    if (!image) continue;
    image->Destroy();
    KxVOffscreen::DeleteOffscreen(image);
    image = nullptr;
  }
  delete m_undo;
  // Still null when the dialog was never shown or its initialisation stopped early.
  if (m_labelBrush) DeleteObject(m_labelBrush);
}

// ---- The block ------------------------------------------------------------------------------------

int PKW3D4PlanDlg::ReadParam(const PK3D4PlanParam& p) {
  // Most values go to two places: m_result, which WriteParam hands back, and the working member
  // that the running dialog draws and edits with. A new setting needs both, or it is either
  // ignored on screen or lost on return.
  m_result.outlineWidth = p.outlineWidth;
  m_outlineWidth = m_outlineSteps = p.outlineWidth;
  m_result.bank = p.bank;
  m_scene.bank = p.bank;
  m_scene.viewsDirty = 1;
  m_redrawFlags = kRedrawEdit;
  m_split.Invalidate(m_redrawFlags);
  SetViewAngle(p.viewAngle);
  m_result.distanceCoef = p.distanceCoef;
  SetDistanceCoef(&p.distanceCoef);
  // The camera goes to the split view as an eye point and a target point, with the distance beside
  // them; the block's heading and elevation are not read here.
  m_split.SetCamera({p.eye[0], p.eye[1], p.eye[2]}, {p.target[0], p.target[1], p.target[2]}, &p.distance);
  m_panX = m_result.panX = p.panX;
  m_panY = m_result.panY = p.panY;
  m_result.lightPitch = p.lightPitch;
  m_result.lightHeading = p.lightHeading;
  m_result.pageWidth = m_paperWidth = p.pageWidth;
  m_result.pageHeight = m_paperHeight = p.pageHeight;
  // The copy length comes from the destination, so the block's array must be at least as large;
  // the same holds for windowRect below.
  std::memcpy(m_result.frameRect, p.frameRect, sizeof m_result.frameRect);
  // The slot order is X, Y, Z, size. OnInitDialog relies on it when it sends slot 3 to the kSize
  // row.
  m_result.sliderOn[0] = p.sliderOnX, m_result.sliderOn[1] = p.sliderOnY;
  m_result.sliderOn[2] = p.sliderOnZ, m_result.sliderOn[3] = p.sliderOnSize;
  m_result.shade = m_shade = p.shade;
  m_result.wireframe = m_wireframe = p.wireframe;
  m_result.showCamera = m_showCamera = p.showCamera;
  m_result.showCameraFrame = m_showCameraFrame = p.showCameraFrame;
  m_result.perspectiveGrid = m_perspGrid = p.perspectiveGrid;
  m_result.planGrid = m_planGrid = p.planGrid;
  m_result.magnification = p.magnification;
  m_result.cameraMode = m_cameraMode = p.cameraMode;
  m_result.editMode = p.editMode;
  m_result.treeView = p.treeView;
  std::memcpy(m_result.windowRect, p.windowRect, sizeof m_result.windowRect);
  m_result.splitX = p.splitX;
  m_result.splitY = p.splitY;
  m_result.showCmd = p.showCmd;
  // The caller gets the outcome of the preview setup, the last step; by then the settings above
  // have already been taken over.
  return SetPagePreview(p.memory, p.pagePreview);
}

void PKW3D4PlanDlg::WriteParam(PK3D4PlanParam& p, int result) {
  // Only OK (1) changes the settings. After Cancel (2) the block keeps the values it came in with,
  // but the scene description below is still made, with the result passed along to the export.
  if (result == 1) {
    const Result& r = m_result;
    p.heading = r.heading;
    p.elevation = r.elevation;
    p.bank = r.bank;
    p.distance = r.distance;
    std::memcpy(p.target, r.target, sizeof p.target);
    p.viewAngle = r.viewAngle;
    p.distanceCoef = r.distanceCoef;
    p.outlineWidth = r.outlineWidth;
    p.panX = r.panX;
    p.panY = r.panY;
    p.lightPitch = r.lightPitch;
    p.lightHeading = r.lightHeading;
    p.pageWidth = r.pageWidth;
    p.pageHeight = r.pageHeight;
    std::memcpy(p.frameRect, r.frameRect, sizeof p.frameRect);
    p.sliderOnX = r.sliderOn[0], p.sliderOnY = r.sliderOn[1];
    p.sliderOnZ = r.sliderOn[2], p.sliderOnSize = r.sliderOn[3];
    p.shade = r.shade;
    p.wireframe = r.wireframe;
    p.showCamera = r.showCamera;
    p.showCameraFrame = r.showCameraFrame;
    p.perspectiveGrid = r.perspectiveGrid;
    p.planGrid = r.planGrid;
    p.magnification = r.magnification;
    p.cameraMode = r.cameraMode;
    p.editMode = r.editMode;
    p.treeView = r.treeView;
    std::memcpy(p.windowRect, r.windowRect, sizeof p.windowRect);
    p.splitX = r.splitX;
    p.splitY = r.splitY;
    p.showCmd = r.showCmd;
    p.showBackground = r.showBackground;
  }
  // With the nothrow form, running out of memory here leaves p.scene as it was instead of
  // throwing. An exception inside the export is different: it deletes the description and travels
  // on to the caller.
  if (PK3DSceneObj* description = new (std::nothrow) PK3DSceneObj) {
    try {
      ExportScene(description, result);
    } catch (...) {
      delete description;  // a half-made description is never handed back
      throw;
    }
    // Stored only once the export has finished. The dialog keeps no pointer to the description, so
    // releasing it is up to whoever holds the block.
    p.scene = description;
  }
}

void PKW3D4PlanDlg::ImportScene(PK3DSceneObj* description) { ImportSceneDescription(m_scene, description); }

void PKW3D4PlanDlg::ExportScene(PK3DSceneObj* description, int result) {
  ExportSceneDescription(m_scene, description, result);
}

INT_PTR PKW3D4PlanDlg::RunModal(HWND owner) { return DoModal(owner, 0); }

// ---- Initialisation -------------------------------------------------------------------------------

void PKW3D4PlanDlg::SubclassControls() {
  for (const FlatButtonSpec& b : kFlatButtons) RegisterControl(&(this->*b.button), b.id);
  // This array and checkIds are matched by position, and the loop below counts to a literal 9. A
  // new check box needs an entry at the same place in both and a higher count.
  KxWButton* checks[] = {&m_chkWireframe, &m_chkShade, &m_chkCamera, &m_chkCameraFrame, &m_chkPerspGrid,
                         &m_chkPlanGrid, &m_chkHideObjects, &m_chkChildren, &m_chkBackground};
  const int checkIds[] = {kChkWireframe, kChkShade,      kChkCamera,   kChkCameraFrame, kChkPerspGrid,
                          kChkPlanGrid,  kChkHideObjects, kChkChildren, kChkBackground};
  for (int i = 0; i < 9; ++i) RegisterControl(checks[i], checkIds[i]);
  for (int r = 0; r < kRowCount; ++r) {
    RegisterControl(&m_edit[r], kRows[r].edit);
    RegisterControl(&m_trackbar[r], kRows[r].trackbar);
    RegisterControl(&m_popupButton[r], kRows[r].popup);
    // A check id of 0 marks a row without a check box (distance, the rotations, view angle);
    // m_rowCheck of such a row stays unbound.
    if (kRows[r].check) RegisterControl(&m_rowCheck[r], kRows[r].check);
  }
  RegisterControl(&m_trkOutline, kTrkOutline);
  RegisterControl(&m_trkMagnification, kTrkMagnification);
  RegisterControl(&m_btnCancel, kBtnCancel);
  RegisterControl(&m_btnOK, kBtnOK);
}

// Runs a handler so that no C++ exception escapes into the window procedure's caller. The
// exception ends here after the alert, so the code after the call still runs: a WM_SIZE whose
// handler threw is answered as handled all the same. The body sits in this source file, so the
// handlers that use it must be here too.
template <class F>
void PKW3D4PlanDlg::Guarded(F&& handler) {
  // Clears an error left by earlier work, so that it cannot be taken for one raised by this
  // handler.
  qzSetLastError(0);
  try {
    handler();
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
  }
}

int PKW3D4PlanDlg::OnInitDialog() {
  m_panelDirty = 1;
  qzSetLastError(0);
  try {
    // Greys the Close entry of the system menu, which leaves the dialog's own buttons and Esc as
    // the ways out.
    if (HMENU menu = GetSystemMenu(m_hWnd, FALSE)) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    // A failed window creation is thrown as bad_alloc so that it ends in the same catch as every
    // other failure of the initialisation.
    if (!m_lightWnd.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0x208, (HMENU)(INT_PTR)kLightWnd, "", 80, 26, 70, 70))
      throw std::bad_alloc();
    const double angles[3] = {m_result.lightPitch, m_result.lightHeading, 1.0};
    m_lightWnd.SetLightAngles(angles);
    std::memcpy(m_lightDir, m_lightWnd.m_light, sizeof m_lightDir);

    if (!m_split.Create(m_hWnd, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, (HMENU)(INT_PTR)kSplitView, "", 170, 30,
                        763, 650))
      throw std::bad_alloc();

    for (const FlatButtonSpec& b : kFlatButtons) {
      KxWFlatButton& button = this->*b.button;
      button.AddBitmapResource(b.bitmap, 0, 0, RGB(255, 0, 255));
      KxString text;
      text.LoadStringA(b.hint);
      // A string such as "A\nB" gives the hint "B"; without a newline the whole string is used.
      const char* hint = std::strchr(text.GetStr(), '\n');
      button.SetItemHint(hint ? hint + 1 : text.GetStr(), 0, button.GetHintWindow(), 1);
      button.SetCheck(0, 1);
    }
    // Follows the loop because the loop clears the check state of every button in the table.
    m_btnCameraMode.SetCheck(m_cameraMode, 1);
    m_btnTreeOff.SetCheck(1, 1);
    const int e = m_result.editMode;
    // The stored editMode has its own numbering: 1 is rotate, 2 is scale, anything else is move.
    // SetDragMode uses 1 for scale, 2 for rotate and 4 for move, so the two values must not be
    // passed for one another.
    OnDragModeCommand(e == 1 ? kBtnRotate : e == 2 ? kBtnScale : kBtnMove);
    const int t = m_result.treeView;
    OnTreeButton(t == 1 ? kBtnTreeTop : t == 2 ? kBtnTreeFront : t == 3 ? kBtnTreeSide : kBtnTreeOff);

    m_chkShade.SetCheck(m_result.shade ? 1 : 0);
    m_chkWireframe.SetCheck(m_result.wireframe ? 1 : 0);
    m_chkCamera.SetCheck(m_result.showCamera ? 1 : 0);
    m_chkCameraFrame.SetCheck(m_result.showCameraFrame ? 1 : 0);
    m_chkPerspGrid.SetCheck(m_result.perspectiveGrid ? 1 : 0);
    m_chkPlanGrid.SetCheck(m_result.planGrid ? 1 : 0);

    // Value rows: real edits with their popup sliders, trackbars from the sliders' ranges.
    for (int r = 0; r < kRowCount; ++r) {
      const RowLimits& l = kRowLimits[r];
      if (r == kViewAngle)
        m_edit[r].SetRealFormat(0, l.maximum, l.minimum, 5, 1, nullptr);
      else
        m_edit[r].SetRealFormat(1, l.maximum, l.minimum, 0, 1, "%.3f");
      // Comes after the edit's limits are set, and before GetRange is asked for the slider's range
      // in the trackbar loop further down.
      m_slider[r].BindEdit(&m_edit[r], l.decimals);
      m_slider[r].m_nPageStep = 10;
      m_popupButton[r].ModifyStyle(0, KxWFlatButton::kPopup | KxWFlatButton::kArrowFace, 0);
      m_popupButton[r].SetPopup(&m_slider[r]);
      if (r <= kMoveZ || r == kSize) m_slider[r].SetStyle(KxWPopupSlider::kArrows | KxWPopupSlider::kCompact, 0);
    }
    // Slots 0 to 2 are also the row numbers of move X, Y and Z; slot 3 is the size row, whose row
    // number is 7.
    for (int i = 0; i < 4; ++i) m_rowCheck[i == 3 ? kSize : i].SetCheck(m_result.sliderOn[i] ? 1 : 0);
    for (int r = 0; r < kRowCount; ++r) {
      int maximum = 0, minimum = 0;
      m_slider[r].GetRange(&maximum, &minimum);
      if (r == kViewAngle) {
        SetTrackRange(m_trackbar[r], 5, 175);
        SetTrackPos(m_trackbar[r], int(m_result.viewAngle));
      } else {
        // These trackbars start at 0 and span the whole width of the slider's range: limits of
        // -150 and 50 give 0 to 200. That presumes a minimum at or below zero. The view angle,
        // with its minimum of 5, is set directly above.
        SetTrackRange(m_trackbar[r], 0, std::abs(minimum) + maximum);
      }
    }
    // Positions are 100 times the decimal logarithm of the percentage, so 31 is about 2 % and 260
    // about 398 %.
    SetTrackRange(m_trkMagnification, 31, 260);
    SetTrackPos(m_trkMagnification, m_result.magnification);
    SetTrackRange(m_trkOutline, 0, 20);
    SetTrackPos(m_trkOutline, m_result.outlineWidth);

    UpdateSliderRanges();
    // Set before MoveWindow, because the resizing sends WM_SIZE into OnSize while this method is
    // still running.
    m_initialised = 1;

    RECT rc;
    ::GetClientRect(m_hWnd, &m_clientRect);
    const int32_t* w = m_result.windowRect;
    // An empty or inverted rectangle, such as the default of four zeros, means that no position is
    // stored; the window then stays where the template put it.
    if (w[0] < w[2] && w[1] < w[3]) {
      MoveWindow(w[0], w[1], w[2] - w[0], w[3] - w[1], 0);
      if (m_result.showCmd == SW_SHOWMAXIMIZED) {
        WINDOWPLACEMENT wp{};
        // Windows requires the length to be filled in before the placement is read or set.
        wp.length = sizeof wp;
        GetWindowPlacement(m_hWnd, &wp);
        wp.flags = 0x0002;  // restore to maximised
        wp.showCmd = SW_SHOWMAXIMIZED;
        // The stored rectangle is given as the normal position, so that leaving the maximised
        // state brings back the earlier size.
        wp.rcNormalPosition = RECT{w[0], w[1], w[2], w[3]};
        SetWindowPlacement(m_hWnd, &wp);
      }
    }
    ::GetWindowRect(m_hWnd, &rc);
    // Taken after the stored placement has been applied, so it holds the size the user actually
    // starts with.
    m_initialWindowRect = rc;
    ::GetClientRect(m_hWnd, &m_clientRect);
    // A negative splitX means that no split position is stored, and splitY is then ignored too.
    // This waits until the window has its final size, since the layout divides that area.
    if (m_result.splitX >= 0) {
      m_split.m_splitX = m_result.splitX;
      m_split.m_splitY = m_result.splitY;
      m_split.Layout();
    }
    m_chkBackground.SetCheck(m_result.showBackground ? 1 : 0);

    // The view: the perspective target, the magnification and the frame in view.
    RebuildPerspectiveTarget();
    // Turns the trackbar position back into a factor: position 200 gives 10^2 * 0.01 = 1.0, that
    // is 100 %.
    const double zoom = std::pow(10.0, GetTrackPos(m_trkMagnification) * 0.01) * 0.01;
    SetMagnification(&zoom, 0);
    CentreOnFrame();

    m_redrawFlags = kRedrawEdit;
    m_split.Invalidate(m_redrawFlags);
    if (m_initialised) RefreshPanel();
    UpdateHideChecks();
    if (!m_labelBrush) m_labelBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    return 1;
  } catch (...) {
    // The alert's answer decides what is returned: 0 when it is non-zero, otherwise 1. Windows
    // created before the failure are not destroyed here.
    return pkAlertCaughtException(m_hWnd) ? 0 : 1;
  }
}

// ---- Messages -------------------------------------------------------------------------------------

void PKW3D4PlanDlg::OnDialogCommand(HWND dialog, UINT id, HWND control, UINT code) {
  // Enter (IDOK) never ends the dialog; Esc (IDCANCEL) ends it with 2.
  if (code == 0 && id == IDOK) return;
  KxWDialogImplT<KxWindow>::OnDialogCommand(dialog, id, control, code);
}

int PKW3D4PlanDlg::RowOfControl(HWND control) const {
  // Needed because a control without a window has a null handle: a null argument would match the
  // first unbound one and return its row.
  if (!control) return -1;
  for (int r = 0; r < kRowCount; ++r)
    if (m_trackbar[r].GetHandle() == control || m_slider[r].GetHandle() == control ||
        m_edit[r].GetHandle() == control)
      return r;
  return -1;
}

// Works in two passes. The first switch gives the dialog's own handlers their turn and returns 1
// with *result filled in. What they decline goes back to the control that sent it, and only the
// rest reaches the base class.
int PKW3D4PlanDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  switch (message) {
    case WM_SIZE:
      Guarded([&] { OnSize(int(wParam), LOWORD(lParam), HIWORD(lParam)); });
      *result = 0;
      return 1;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      *result = 0;
      return 1;
    case WM_ENTERSIZEMOVE:
      OnEnterSizeMove();
      *result = 0;
      return 1;
    case WM_EXITSIZEMOVE:
      OnExitSizeMove();
      *result = 0;
      return 1;
    case WM_SYSCOLORCHANGE:
      OnSysColorChange();
      *result = 0;
      return 1;
    case WM_CTLCOLORSTATIC:
      // Without a brush the message falls through to the base class, which then chooses the
      // colours.
      if (HBRUSH brush = OnCtlColorStatic((HWND)lParam, (HDC)wParam)) {
        *result = (LRESULT)brush;
        return 1;
      }
      break;
    case WM_HSCROLL:
      // lParam is the trackbar's handle; it is null when the message comes from a scroll bar of
      // the window itself.
      if (lParam) {
        OnTrackbarScroll((HWND)lParam, LOWORD(wParam));
        *result = 0;
        return 1;
      }
      break;
    case KxWPopupSlider::kNotify: {
      const int code = HIWORD(wParam);
      if (code == 1 || code == 2 || code == 16 || code == 4) {
        Guarded([&] { OnSliderNotify((HWND)lParam, code); });
        *result = 0;
        return 1;
      }
      break;
    }
    case WM_COMMAND:
      // A return of 0 is not the end of the command: it goes on to the second switch and can still
      // be reflected to the control.
      if (OnCommand(LOWORD(wParam), HIWORD(wParam), (HWND)lParam)) {
        *result = 0;
        return 1;
      }
      break;
    default: break;
  }
  // Anything else a bound control sent goes back to it (flat buttons draw themselves, a
  // popup button opens its slider).
  HWND child = nullptr;
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN: child = (HWND)lParam; break;
    case WM_NOTIFY: child = lParam ? ((NMHDR*)lParam)->hwndFrom : nullptr; break;
    case WM_DRAWITEM: child = lParam ? ((DRAWITEMSTRUCT*)lParam)->hwndItem : nullptr; break;
    default: break;
  }
  // Only children in m_controls get their messages reflected; any other child's go to the base
  // class.
  if (child) {
    for (int i = 0; i < m_controls.GetCount(); ++i)
      if (m_controls[i]->GetHandle() == child) return ReflectToChildControl(m_hWnd, child, message, wParam, lParam, result);
  }
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKW3D4PlanDlg::OnCommand(int id, int code, HWND control) {
  // Edits: focus picks the drag mode, a value entered (code 1) applies it.
  for (int r = 0; r < kRowCount; ++r) {
    if (id != kRows[r].edit) continue;
    // Rows up to kDistance are the three positions and the distance, so all four select the move
    // mode.
    if (code == EN_SETFOCUS && (r <= kDistance)) {
      OnMoveEditFocus();
      return 1;
    }
    if (code == EN_SETFOCUS && r >= kRotateX && r <= kRotateZ) {
      OnRotateEditFocus();
      return 1;
    }
    // The view angle is left out because it is committed on every EN_CHANGE below, not when the
    // entry is finished.
    if (code == 1 && r != kViewAngle) {
      Guarded([&] { OnEditEntered(id); });
      return 1;
    }
    if (code == EN_CHANGE && r == kViewAngle) {
      Guarded([&] { CommitViewAngle(); });
      return 1;
    }
    // The id belonged to this edit, so no other row can match; the notification is left to be
    // reflected.
    return 0;
  }
  if (code == 1) {
    for (int r = 0; r < kRowCount; ++r)
      if (id == kRows[r].trackbar && r != kViewAngle) {
        Guarded([&] { OnTrackbarReleased(control); });
        return 1;
      }
  }
  // Tested before the click filter below, because the light window reports with codes 1 and 2,
  // which that filter would drop.
  if (id == kLightWnd) {
    if (code == 1 || code == 2) {
      Guarded([&] { OnLightChanged(); });
      return 1;
    }
    return 0;
  }
  if (code != 0) return 0;  // the remaining controls answer clicks only
  switch (id) {
    // These are the check ids of move X, Y, Z and size in kRows, written out as numbers; a change
    // there must be repeated here.
    case 1061: case 1062: case 1063: case 1074: OnSliderCheck(id); return 1;
    case kChkShade: case kChkWireframe: case kChkCamera: case kChkCameraFrame: case kChkPerspGrid:
    case kChkPlanGrid:
      Guarded([&] { OnDisplayCheck(id); });
      return 1;
    case kChkHideObjects: Guarded([&] { OnHideObjects(); }); return 1;
    case kChkBackground: Guarded([&] { OnBackground(); }); return 1;
    case kBtnUndo: Guarded([&] { OnUndo(); }); return 1;
    case kBtnRedo: Guarded([&] { OnRedo(); }); return 1;
    case kBtnReset: Guarded([&] { OnReset(); }); return 1;
    case kBtnCameraMode: Guarded([&] { OnCameraModeCommand(); }); return 1;
    case kBtnRotate: case kBtnMove: case kBtnScale: OnDragModeCommand(id); return 1;
    case kBtnTreeOff: case kBtnTreeTop: case kBtnTreeFront: case kBtnTreeSide: OnTreeButton(id); return 1;
    case kBtnAutoFit: Guarded([&] { OnAutoFit(); }); return 1;
    case kBtnOK: {
      // Starts at 1 so that an OnOK that throws still counts as handled and the click is not
      // passed on after the alert.
      int handled = 1;
      Guarded([&] { handled = OnOK(); });
      return handled;
    }
    case kBtnCancel: EndDialog(2); return 1;
    default: return 0;
  }
}

// ---- The split view's questions -------------------------------------------------------------------

int PKW3D4PlanDlg::GetShowBackground() {
  // The check box decides once it has a window; before that the stored setting answers.
  return m_chkBackground.GetHandle() ? m_chkBackground.GetCheck() : m_result.showBackground;
}

void PKW3D4PlanDlg::GetLightDirection(double out[3]) { std::memcpy(out, m_lightDir, sizeof m_lightDir); }

RECT PKW3D4PlanDlg::GetFrameRect() {
  const int32_t* f = m_result.frameRect;
  return RECT{f[0], f[1], f[2], f[3]};
}

void PKW3D4PlanDlg::SetDragMode(int mode) {
  // Modes 1, 2 and 4 take the same path as a click on the tool button. Any other value is only
  // stored, and no button changes.
  if (mode == 1) OnDragModeCommand(kBtnScale);
  else if (mode == 2) OnDragModeCommand(kBtnRotate);
  else if (mode == 4) OnDragModeCommand(kBtnMove);
  else m_dragMode = mode;
}

void PKW3D4PlanDlg::SetCameraMode(int on) {
  m_cameraMode = on ? 1 : 0;
  // The split view may call this before the button has a window; the state is kept, and
  // OnInitDialog sets the button from it.
  if (m_btnCameraMode.GetHandle()) m_btnCameraMode.SetCheck(m_cameraMode, 1);
}

// Levels run from 0 to 4. The initial preview level of -1 therefore yields null, which callers
// must expect.
KxVOffscreen* PKW3D4PlanDlg::GetViewImage(int level) { return level >= 0 && level < 5 ? m_viewImages[level] : nullptr; }

std::vector<int>* PKW3D4PlanDlg::GetViewImageBlocks(int level) {
  return level >= 0 && level < 5 ? &m_viewImageBlocks[level] : nullptr;
}

// ---- Small helpers --------------------------------------------------------------------------------

int PKW3D4PlanDlg::CurrentIndex() const { return m_split.GetSelected(); }

PK3D4PlanObject* PKW3D4PlanDlg::CurrentObject() const {
  const int i = CurrentIndex();
  // The sign is tested before the cast, since a selection of -1 would otherwise turn into a huge
  // unsigned index.
  return i >= 0 && size_t(i) < m_scene.objects.size() ? m_scene.objects[size_t(i)] : nullptr;
}

void PKW3D4PlanDlg::SetTrackPos(KxWControl& trackbar, int position) {
  if (trackbar.GetHandle()) SendMessageA(trackbar.GetHandle(), TBM_SETPOS, TRUE, position);
}

int PKW3D4PlanDlg::GetTrackPos(KxWControl& trackbar) const {
  // Without a window the answer is 0, which cannot be told apart from a real position 0.
  return trackbar.GetHandle() ? int(SendMessageA(trackbar.GetHandle(), TBM_GETPOS, 0, 0)) : 0;
}

void PKW3D4PlanDlg::SetTrackRange(KxWControl& trackbar, int minimum, int maximum) {
  if (!trackbar.GetHandle()) return;
  // The first message asks for no redraw and the second for one, so the trackbar is repainted once
  // with both ends in place.
  SendMessageA(trackbar.GetHandle(), TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageA(trackbar.GetHandle(), TBM_SETRANGEMAX, TRUE, maximum);
}

void PKW3D4PlanDlg::ApplyTransform(PK3D4PlanObject* o, const PK3D4PlanVector& scale,
                                   const PK3D4PlanVector& rotation, const PK3D4PlanVector& position) {
  o->SetTransform(scale, rotation, position);
  // For a child, the matrix that SetTransform left in m_world is given to SetLocalMatrix first;
  // UpdateWorldMatrices runs afterwards, so swapping the two would update from the old local
  // matrix.
  if (o->m_parent) o->SetLocalMatrix(o->m_world);
  o->UpdateWorldMatrices();
}

}  // namespace PKTOOL
