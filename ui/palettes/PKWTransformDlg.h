// The numeric page of a free transform ("移动与变形"): the frame's position in
// millimetres, its width and height in percent and its angle, each relative to
// the start of the current change and absolute, with undo and redo of the
// page's own changes, reset, flips, the transform kind and the keep-aspect
// switch. It transforms nothing itself: every change goes to the free transform
// tool, which moves the frame and renders the preview; the tool reports its
// frame back (RecordUndoState, SyncFromFrame) so the fields follow the mouse.
// The placement operations (PlaceCorners, FitToPaper, ScaleAboutCentre) put
// the frame by a rule for the placing of read images.
//
// A size of 0 % is never handed on: the frame would collapse to a line that no
// later change can widen again. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxWButton.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKCommandDialogHost.h"
#include "PKWPropertyChildDlg.h"

namespace PKTOOL {

class PKPageDocument;
class PKSelectArea;
class PKToolTransform;

class PKWTransformDlg : public PKWPropertyChildDlg, public PKPlacementTarget {
public:
  enum : UINT { kTemplate = 886 };
  enum : int {
    kUndo = 1459, kRedo = 1460, kFlipVertical = 1462, kFlipHorizontal = 1463, kKind = 1461,
    kKeepAspect = 1272, kAutoAdjust = 1375, kReset = 1034
  };
  // The ten numeric fields, in the order of their edit groups.
  enum Field : int {
    kWidthRel, kHeightRel, kWidthAbs, kHeightAbs, kLeftRel, kTopRel, kLeftAbs, kTopAbs, kAngleRel, kAngleAbs,
    kFieldCount
  };
  static constexpr int kEditIds[kFieldCount] = {1077, 1078, 1079, 1086, 1153, 1154, 1156, 1157, 1159, 1160};
  static constexpr int kButtonIds[kFieldCount] = {1190, 1191, 1192, 1193, 1150, 1155, 1151, 1158, 1152, 1161};
  // The placement popup's flags (FitToPaper).
  enum : uint16_t {
    kPaper = 0x0001, kOuterCrop = 0x0002, kInnerCrop = 0x0004, kBasicFrame = 0x0008, kPanel = 0x0400,
    kAlignTop = 0x0010, kAlignLeft = 0x0020, kAlignRight = 0x0040, kAlignBottom = 0x0080,
    kLeftPage = 0x0100, kRightPage = 0x0200
  };

  // One state of the frame: corners in the tool's order (page pixels), the
  // five absolute values and the transform's reference point and mode.
  struct _UNDOINFO {
    KxPoint corners[4];
    double width = 100, height = 100, left = 0, top = 0, angle = 0;
    int32_t refX = 0, refY = 0, refMode = 1;
  };

  PKWTransformDlg();
  ~PKWTransformDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int IsModified() override { return !undoStates.empty(); }
  // Only the first call acts: result 1 keeps the transform, any other drops
  // it. Always 1 (the page may close).
  int OnClose(int result) override;
  // Enter in one of the ten fields commits it.
  void OnEditReturn(HWND edit) override { OnEditReturn(FieldOfEdit(edit)); }
  // The transform ended elsewhere: closing the page acts on nothing.
  void Release() { closed = 1; }
  int IsKeepAspect() const { return KeepsAspect(); }

  void SetTarget(PKSelectArea* area);
  // Fills record with the frame's state; null appends it to the undo list
  // (the redo list is emptied).
  void RecordUndoState(_UNDOINFO* record);
  // Reads the tool's frame into the flagged fields (width, height, left, top,
  // angle).
  void SyncFromFrame(int width, int height, int left, int top, int angle);
  void Apply();
  void Discard();
  void SetKeepAspect(int state);
  void ShowAutoAdjust(int on);

  // ---- Placement ----
  // corners: four points in page pixels, in corner order; record 1 records
  // a place step while a scan or an action is recorded.
  void PlaceCorners(const KxPointD corners[4], int record) override;
  void FitToPaper(uint16_t flags) override;
  // ratio 1, 2, 4 or 8 of the import job's pixel ratio; needs an import job.
  void ScaleAboutCentre(int ratio) override;
  HWND GetPlacementWindow() override { return m_hWnd; }
  // "自动调整...": the placement popup, made on first use, shown unless it
  // is open already.
  void OnAutoAdjust();
  PKWModelessDlgBase* GetAdjustPopup() const { return adjustPopup.get(); }

  // ---- Handlers (also driven by the tests) ----
  void OnEditNotify(int field, int code);
  void OnSliderNotify(int field, int code);
  void CommitEdit(int field);
  void OnEditReturn(int field);
  void OnUndo();
  void OnRedo();
  void OnResetClicked();
  void OnKeepAspectClicked();
  void OnKindChanged();
  void OnFlip(int vertical);

  KxWEdit& Edit(int field) { return edits[field]; }
  PKSelectArea* GetTarget() const { return target; }
  int IsIdle() const { return idle; }
  int GetUndoCount() const { return static_cast<int>(undoStates.size()); }
  int GetRedoCount() const { return static_cast<int>(redoStates.size()); }
  double GetAbsWidth() const { return absWidth; }
  double GetAbsHeight() const { return absHeight; }
  double GetAbsAngle() const { return absAngle; }
  double GetAbsLeft() const { return absLeft; }
  double GetAbsTop() const { return absTop; }

private:
  PKToolTransform* Tool() const;
  double PageResolution() const;
  double ToPixels(double millimetres) const;
  double ToMillimetres(double pixels) const;
  int KeepsAspect() const;
  double ReadField(int field);
  // 0 for a size field holding no number or one of 0 or less.
  int HasSize(int field);
  void WriteField(int field, double value);
  // Starts the change with the tool when idle (the tool has this page record
  // the state before it).
  void StartChange();
  int FieldOfEdit(HWND edit) const;
  int FieldOfSlider(HWND slider) const;
  int FocusIsOn(int field, int orSlider) const;
  void EnableAbsolute(int on);
  void RestoreState(const _UNDOINFO& state);
  void ShowState(const _UNDOINFO& state);
  // Undo or redo: the state now goes on the other list, the last of from
  // comes back, and the tool's step history follows.
  void StepHistory(std::vector<_UNDOINFO>& from, std::vector<_UNDOINFO>& to, KxWFlatButton& button, bool redo);
  void UpdateUndoButtons();
  void LiveChange(int field, double value);
  void RecordPlacement(int kind, const double* values, uint16_t flags);

  KxWFlatButton undoButton, redoButton, flipVButton, flipHButton;
  KxWButton keepAspect;
  KxWButton autoAdjust;
  std::unique_ptr<PKWModelessDlgBase> adjustPopup;
  KxWEdit edits[kFieldCount];
  KxWFlatButton sliderButtons[kFieldCount];
  KxWPopupSlider sliders[kFieldCount];
  std::vector<_UNDOINFO> undoStates;
  std::vector<_UNDOINFO> redoStates;
  PKSelectArea* target = nullptr;
  int32_t idle = 1;
  int32_t updating = 0;
  int32_t closed = 0;
  int32_t refused = -1;  // the size field last given a size of nothing
  double absLeft = 0, absTop = 0, absWidth = 100, absHeight = 100, absAngle = 0;
  int32_t baseWidth = 0, baseHeight = 0;
};

}  // namespace PKTOOL
