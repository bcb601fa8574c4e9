// The four-plane view dialog (template 154, "4面图"): the camera and the scene's objects
// edited in four panes (PKW4PlaneViewSplit), with value rows for position, distance,
// rotation, size and view angle on the left, display options, the light sphere, the
// magnification and outline trackbars, and tool buttons for camera mode, drag mode, undo,
// redo, reset, auto-fit and the object tree. Runs modally for one call of the module's
// export; the parameter block fills it (ReadParam) and receives its result (WriteParam).
#pragma once

#include <cstdint>
#include <vector>

#include "CZrLightWnd.h"
#include "KxWButton.h"
#include "KxWControl.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PK3D4PlanParam.h"
#include "PK3D4PlanScene.h"
#include "PK3D4PlanUndo.h"
#include "PK4PlaneViewOwner.h"
#include "PKW4PlaneViewSplit.h"

class KxVirtualMemory;
class KxVOffscreen;

namespace PKTOOL {

class PK3DSceneObj;

// The block is read into the dialog, the dialog runs, and WriteParam returns the outcome. Two sets
// of state exist throughout: the working members, which the split view reads through the
// PK4PlaneViewOwner methods, and m_result, which goes back to the caller. Messages arrive in
// ProcessWindowMessage and go from there to the On... handlers, many of them inside Guarded.
class PKW3D4PlanDlg : public KxWDialogImplT<KxWindow>, public PK4PlaneViewOwner {
public:
  enum : UINT { kTemplate = 154 };
  // These must match the control ids in the dialog template. The ids of the value rows are not
  // here but in kRows, among them the four check boxes 1061, 1062, 1063 and 1074. The light window
  // and the split view are created in code with their ids.
  enum : int {
    kBtnCameraMode = 1196, kBtnScale = 1194, kBtnRotate = 1192, kBtnMove = 1193,
    kBtnUndo = 1049, kBtnRedo = 1050, kBtnReset = 1195, kBtnAutoFit = 1210,
    kBtnTreeOff = 1197, kBtnTreeTop = 1198, kBtnTreeFront = 1199, kBtnTreeSide = 1200,
    kChkWireframe = 1060, kChkShade = 1059, kChkCamera = 1027, kChkCameraFrame = 1028,
    kChkPerspGrid = 1029, kChkPlanGrid = 1030, kChkHideObjects = 1075, kChkChildren = 1076,
    kChkBackground = 1077, kTrkMagnification = 1041, kTrkOutline = 1043,
    kBtnCancel = 1046, kBtnOK = 1047, kLightWnd = 9011, kSplitView = 9003,
  };
  // The value rows.
  enum Row : int { kMoveX, kMoveY, kMoveZ, kDistance, kRotateX, kRotateY, kRotateZ, kSize, kViewAngle, kRowCount };
  // The label is the only one of the five that SubclassControls does not bind. A check of 0 means
  // that the row has no check box.
  struct RowIds {
    int label, edit, trackbar, popup, check;
  };
  // Indexed by Row and therefore in the order of that enum. The first entry, for example, is move
  // X: label 1042, edit 1044, trackbar 1045, popup button 1201, check box 1061.
  static constexpr RowIds kRows[kRowCount] = {
      {1042, 1044, 1045, 1201, 1061}, {1051, 1052, 1053, 1202, 1062}, {1054, 1055, 1056, 1203, 1063},
      {1037, 1039, 1038, 1204, 0},    {1057, 1058, 1064, 1205, 0},    {1065, 1066, 1067, 1206, 0},
      {1068, 1069, 1070, 1207, 0},    {1071, 1073, 1072, 1208, 1074}, {1035, 1036, 1034, 1209, 0},
  };
  // Redraw masks of the split view.
  enum : int { kRedrawPerspective = 1, kRedrawEdit = 0x110080, kRedrawCamera = 0x10080, kRedrawAll = 0x110100 };

  // The result record: the block from heading to showCmd, the dialog's state to hand back.
  struct Result {
    double heading = 0, elevation = 0, target[3] = {0, 0, 0}, distance = 0, bank = 0;
    double distanceCoef = 0.5, viewAngle = 45.0, focal = k4PlanFocal;
    int32_t outlineWidth = 0;
    double panX = 0, panY = 0, lightPitch = 0, lightHeading = 0;
    int32_t pageWidth = 4960, pageHeight = 7015, frameRect[4] = {0, 0, 0, 0};
    // Slots 0 to 2 are move X, Y and Z, slot 3 is size; not indexed by Row.
    int32_t sliderOn[4] = {0, 0, 0, 0};
    int32_t showBackground = 1, shade = 0, wireframe = 1, showCamera = 1, showCameraFrame = 1;
    // The magnification is a trackbar position, not a percentage: 200 means 10^(200 / 100) = 100
    // %. editMode 1 is rotate, 2 scale, otherwise move; treeView 1 is top, 2 front, 3 side,
    // otherwise off.
    int32_t perspectiveGrid = 1, planGrid = 1, magnification = 200, cameraMode = 0, editMode = 0, treeView = 0;
    // All zeros is an empty rectangle, for which OnInitDialog leaves the window at its template
    // position.
    int32_t windowRect[4] = {0, 0, 0, 0};
    // A negative splitX keeps the split view's own layout. showCmd matters to OnInitDialog only
    // when it is SW_SHOWMAXIMIZED.
    int32_t splitX = -1, splitY = -1, showCmd = 1;
  };

  PKW3D4PlanDlg();
  ~PKW3D4PlanDlg() override;
  // The dialog deletes m_undo, the view images and the label brush through raw pointers and
  // handles, so a copy would release them twice.
  PKW3D4PlanDlg(const PKW3D4PlanDlg&) = delete;
  PKW3D4PlanDlg& operator=(const PKW3D4PlanDlg&) = delete;

  // ---- The block (entry) ----
  int ReadParam(const PK3D4PlanParam& param);
  // Copies the settings back only for result 1, but tries to attach a scene description for any
  // result.
  void WriteParam(PK3D4PlanParam& param, int result);
  void ImportScene(PK3DSceneObj* description);
  void ExportScene(PK3DSceneObj* description, int result);
  // Runs the dialog modally over owner (the main window when null): 1 OK, 2 Cancel.
  INT_PTR RunModal(HWND owner);

  // ---- Framework slots ----
  UINT GetTemplateId() override { return kTemplate; }
  int OnInitDialog() override;
  int OnOK() override;  // button 1047; Enter (IDOK) never ends the dialog
  // Does not end the dialog by itself; the Cancel button calls EndDialog(2) directly in OnCommand.
  int OnCancel() override { return 1; }
  // OnInitDialog sets checks, ranges and positions on these controls, so they have to be bound by
  // then.
  void BindControls() override { SubclassControls(); }
  void OnDialogCommand(HWND dialog, UINT id, HWND control, UINT code) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void SubclassControls();

  // ---- Value rows (changes, undo records) ----
  void BeginValueChange(HWND control);
  void EndValueChange(HWND control);
  // Takes the control id, whereas the trackbar and slider handlers take the window handle;
  // RowOfControl turns such a handle into a row.
  void OnEditEntered(int editId);
  void OnTrackbarScroll(HWND trackbar, int code);
  // Receives only the codes 1, 2, 4 and 16; ProcessWindowMessage lets the others pass.
  void OnSliderNotify(HWND slider, int code);
  void OnTrackbarReleased(HWND trackbar);
  void OnMoveEditFocus();
  void OnRotateEditFocus();
  // Called for codes 1 and 2 of the light window.
  void OnLightChanged();
  void TakeLightDirection(const double light[3]);
  void OnDisplayCheck(int id);
  void ApplyRowValue(int row);
  void ApplyViewAngle(int degrees, int fromSlider);
  int OnCommand(int id, int code, HWND control);

  // ---- Value panel ----
  int AnyObjectSelected() const;
  int ReadEditValue(KxWEdit& edit, double* value);
  void UpdateSliderRanges();
  void ShowSize();
  void ShowPosition();
  void ShowRotation();
  void EnableValueRows();
  void RefreshPanel() override;
  void FlushPanelRefresh() override;
  void SetRedraw(int flags, int refresh) override;
  int ApplyCameraPosition(KxWEdit& edit, int axis, int onlyIfEnabled);
  int ApplyCameraRotation(KxWEdit& edit, int axis, int onlyIfEnabled);
  int ApplyObjectPosition(KxWEdit& edit, int axis, int onlyIfEnabled);
  int ApplyObjectRotation(KxWEdit& edit, int axis, int onlyIfEnabled);
  int ApplyObjectSize(int onlyIfEnabled);
  void CommitPosition(KxWEdit& edit, int row);
  void CommitRotation(KxWEdit& edit, int axis);
  void CommitSize();
  // Runs on every EN_CHANGE of the view angle edit, so it also meets half-typed values.
  void CommitViewAngle();
  void OnSliderCheck(int id);
  void UpdateHideChecks() override;
  int ApplyTransformStep(int index, int undo);
  // The three Store methods let the split view leave the values from the start of a drag with the
  // dialog; each call overwrites the one before.
  void StoreDragStartPosition(const PK3D4PlanVector& position) override { m_dragStartPos = position; }
  void StoreDragStartRotation(const PK3D4PlanVector& rotation) override { m_dragStartRot = rotation; }
  void StoreDragStartScale(double scale) override { m_dragStartScale = scale; }
  int SetItemReal(int id, double value, const char* format);

  // ---- Undo, redo, auto-fit ----
  void RecordObjectUndo(int current, int axis) override;
  void RecordCameraUndo(int source, int marker) override;
  void OnUndo();
  void OnRedo();
  void ApplyStep(int index, int mode, char kind, double value, int undo);
  void ApplyMoveStep(int index, char kind, double value, int undo);
  void ApplyRotateStep(int index, char kind, double value, int undo);
  void ApplySizeStep(int index, char kind, double value, int undo);
  void ApplyCameraMoveStep(char kind, double value, int undo);
  void ApplyCameraTurnStep(char kind, double value, int undo);
  void OnAutoFit();

  // ---- Commands, display settings, magnification, layout ----
  void OnSize(int type, int width, int height);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnEnterSizeMove();
  void OnExitSizeMove();
  void OnSysColorChange();
  HBRUSH OnCtlColorStatic(HWND control, HDC dc);
  // Takes a button id, not a treeView number; OnInitDialog translates the stored number first.
  void OnTreeButton(int id);
  // Shared by clicks, the stored edit mode at start-up and SetDragMode, so a change here affects
  // all three.
  void OnDragModeCommand(int id);
  void OnCameraModeCommand();
  void OnReset();
  void OnHideObjects();
  void OnBackground();
  void SetHiddenRecursive(PK3D4PlanObject* object);
  // The argument is a factor, where 1.0 is 100 %, and not the trackbar position. OnInitDialog
  // passes 0 as the second argument, as its value already comes from the trackbar.
  void SetMagnification(const double* magnification, int clampAndShow) override;
  void ShowMagnification(const double* magnification);
  void PickPreviewLevel(int pageWidth, int pageHeight, int* levelWidth, int* levelHeight, double* reduction);
  static int PreviewLevelIndex(const double* reduction);
  void CentreOnFrame();
  // Its return value is also that of ReadParam.
  int SetPagePreview(KxVirtualMemory* memory, KxVOffscreen* pagePreview);
  void RebuildPerspectiveTarget();
  void SetBank(const double* degrees);
  void SetFocal(const double* focal);
  void SetViewAngle(double degrees);
  void SetDistanceCoef(const double* coefficient);
  void SetOutlineWidth(int steps);
  void SetShowCamera(int on);
  void SetShowCameraFrame(int on);
  void SetWireframe(int on);
  void SetPerspectiveGrid(int on);
  void SetPlanGrid(int on);
  void SetShade(int on);

  // ---- The split view's questions (PK4PlaneViewOwner) ----
  PK3D4PlanScene* GetScene() override { return &m_scene; }
  int GetPaperWidth() override { return m_paperWidth; }
  int GetPaperHeight() override { return m_paperHeight; }
  // Hands out the address of the member itself, so the split view sees later changes, and writing
  // through the pointer skips SetMagnification.
  double* GetMagnification() override { return &m_magnification; }
  int GetShowCamera() override { return m_showCamera; }
  int GetShowCameraFrame() override { return m_showCameraFrame; }
  int GetWireframe() override { return m_wireframe; }
  int GetShade() override { return m_shade; }
  int GetPerspectiveGrid() override { return m_perspGrid; }
  int GetPlanGrid() override { return m_planGrid; }
  int GetShowBackground() override;
  void GetLightDirection(double out[3]) override;
  RECT GetFrameRect() override;
  int GetRedrawFlags() override { return m_redrawFlags; }
  // Replaces the whole mask. To add a flag, read GetRedrawFlags first and combine the two.
  void SetRedrawFlags(int mask) override { m_redrawFlags = mask; }
  int GetDragMode() override { return m_dragMode; }
  void SetDragMode(int mode) override;
  int GetCameraMode() override { return m_cameraMode; }
  void SetCameraMode(int on) override;
  int GetDragPending() override { return m_dragPending; }
  void SetDragPending(int pending) override { m_dragPending = pending; }
  int GetTreeShown() override { return m_treeShown; }
  int GetTreePane() override { return m_treePane; }
  KxVOffscreen* GetPagePreview() override { return m_pagePreview; }
  KxVOffscreen* GetViewImage(int level) override;
  std::vector<int>* GetViewImageBlocks(int level) override;
  int GetPreviewLevel() override { return m_previewLevel; }
  double GetPreviewLevelPercent() override { return m_previewLevelPercent; }

  // ---- State ----
  // Controls.
  KxWFlatButton m_btnCameraMode{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWFlatButton m_btnScale{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWFlatButton m_btnRotate{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWFlatButton m_btnMove{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  // Made without the check style of their neighbours, as they trigger an action and hold no state.
  KxWFlatButton m_btnUndo, m_btnRedo, m_btnReset, m_btnAutoFit;
  KxWFlatButton m_btnTreeOff{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWFlatButton m_btnTreeTop{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWFlatButton m_btnTreeFront{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWFlatButton m_btnTreeSide{KxWFlatButton::kCheck | KxWFlatButton::kImageLeft};
  KxWEdit m_edit[kRowCount];
  KxWPopupSlider m_slider[kRowCount];
  KxWControl m_trackbar[kRowCount];
  KxWFlatButton m_popupButton[kRowCount];
  KxWButton m_rowCheck[kRowCount];  // move X, Y, Z and size only
  KxWControl m_trkMagnification, m_trkOutline;
  KxWButton m_chkWireframe, m_chkShade, m_chkCamera, m_chkCameraFrame, m_chkPerspGrid, m_chkPlanGrid;
  KxWButton m_chkHideObjects, m_chkChildren, m_chkBackground;
  KxWButton m_btnCancel, m_btnOK;
  CZrLightWnd m_lightWnd;
  PKW4PlaneViewSplit m_split;

  // Working state.
  PK3D4PlanScene m_scene;
  PK3D4PlanUndo* m_undo = nullptr;
  // The constructor overwrites this with the light window's initial direction.
  double m_lightDir[3] = {0, 0, 1};
  int m_wireframe = 1, m_shade = 0, m_showCamera = 1, m_showCameraFrame = 1, m_perspGrid = 1, m_planGrid = 1;
  int m_cameraMode = 0;
  // Counted as in SetDragMode, so 1 is scale; OnInitDialog then selects the mode stored in the
  // block.
  int m_dragMode = 1;
  int m_outlineWidth = 0;
  double m_panX = 0, m_panY = 0;
  int m_paperWidth = 4960, m_paperHeight = 7015;
  KxVirtualMemory* m_memory = nullptr;
  KxVOffscreen* m_pagePreview = nullptr;
  // One image per preview level, owned by the dialog and freed in its destructor; a null entry is
  // a level without an image.
  KxVOffscreen* m_viewImages[5] = {};
  // Uses the same level index as m_viewImages, so both must be kept in step.
  std::vector<int> m_viewImageBlocks[5];
  int m_redrawFlags = 0x110100;
  // Becomes 1 in the middle of OnInitDialog, once the rows and trackbars are set up but before the
  // window is moved to its stored place.
  int m_initialised = 0;
  Result m_result;
  // The handle that was set before this dialog was constructed; the destructor restores it.
  HMODULE m_prevInstance = nullptr;
  HBRUSH m_labelBrush = nullptr;
  PK3D4PlanVector m_dragStartPos, m_dragStartRot;
  double m_dragStartCoef = 0.5;
  double m_dragStartScale = 1.0;
  int m_dragPending = 0;
  int m_inChange = 0;
  int m_treeShownBeforeChange = 0;
  int m_treeShown = 0, m_treeShownBeforeSizing = 0, m_treePane = 3;
  double m_magnification = 1.0, m_zoomPercent = 100.0, m_previewLevelPercent = 100.0;
  // At -1 no level is chosen, and GetViewImage and GetViewImageBlocks return null for it.
  int m_previewLevel = -1;
  PK3D4PlanVector m_shownObjectPos, m_shownObjectRot, m_shownCameraPos, m_shownCameraRot;
  // m_shownDistance is on the logarithmic scale, so the default coefficient 0.5 appears as about
  // -30.1.
  double m_shownSize = 0, m_shownDistance = 0;
  int m_viewAngle = 45;
  int m_sliderScale[4] = {1, 1, 1, 1};
  double m_sliderRange[8] = {};
  // Set from the same block value as m_outlineWidth in ReadParam.
  int m_outlineSteps = 0;
  int m_panelDirty = 0;
  RECT m_initialWindowRect = {0, 0, 0, 0};
  // Read twice in OnInitDialog, first at the template size and again after the stored placement
  // has changed it.
  RECT m_clientRect = {0, 0, 0, 0};

private:
  int RowOfControl(HWND control) const;
  int CurrentIndex() const;
  PK3D4PlanObject* CurrentObject() const;
  // True when values apply to the selected object. Camera mode wins: while it is on this is false
  // even with an object selected, and with nothing selected it is false as well.
  bool ObjectBranch() const { return !m_cameraMode && AnyObjectSelected(); }
  void SetTrackPos(KxWControl& trackbar, int position);
  int GetTrackPos(KxWControl& trackbar) const;
  void SetTrackRange(KxWControl& trackbar, int minimum, int maximum);
  void PressDragButton(int id);
  // Applies scale, rotation and position to an object and updates its world matrices.
  void ApplyTransform(PK3D4PlanObject* object, const PK3D4PlanVector& scale, const PK3D4PlanVector& rotation,
                      const PK3D4PlanVector& position);
  // Defined in the .cpp; a call from another source file would compile but find no body to link.
  template <class F>
  void Guarded(F&& handler);
};

}  // namespace PKTOOL
