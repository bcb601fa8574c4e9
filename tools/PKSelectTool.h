// The base of the area-selection tools (rectangle, ellipse, polyline, lasso,
// magic wand): the combine mode of a gesture from the modifier keys or the
// option, dragging the existing selection when a press in mode "new" lands
// on it, deselecting, the undo item around every change of the selection,
// shrinking a new area to the drawn pixels of the current layer, growing it
// and combining it with the one before, and the option commands of the
// selection tools' shortcut menu.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "PKCommandTable.h"
#include "PKSelectStepRecorder.h"
#include "PKTool.h"

class KxVOffscreen;

namespace PKTOOL {

class PKDoItemMoveSelectArea;
class PKSelectParam;

class PKSelectTool : public PKTool {
public:
  enum { kModeNew = 0, kModeAdd = 1, kModeSubtract = 2, kModeIntersect = 3 };
  // Option commands of the shortcut menu.
  enum {
    kCmdRotateAfterSizing = kCmdToolCheckDecideRotate,
    kCmdAllLayers = kCmdToolCheckTargetAllLayer,
    kCmdNormal = kCmdToolShrinkNo,
    kCmdShapeSelection = kCmdToolShrinkBlack,
    kCmdNew = kCmdToolSelectNew,
    kCmdIntersect = kCmdToolSelectMultiply,
    kCmdCloseGaps = kCmdToolCheckSelectCloseGap,
  };

  explicit PKSelectTool(uint32_t optionFlags = kOptAutoScroll);
  ~PKSelectTool() override;

  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnToolCommand(int command) override;
  void SetCursor(KxCursor& cursor, int x, int y) override;
  int IsMovingSelection() const override { return moving; }

  // Shift and Alt: intersect; Shift: add; Alt: subtract; else the option's
  // mode when it is 1 to 3, else new.
  int GetCombineMode();
  int HitSelection(KxPoint pagePoint);
  // Clears the selection as one undoable step, recorded as the tool's clear
  // step while an action is recorded; the views are refreshed either way.
  void DeselectAll();
  // Runs apply (the selection and the mode to apply the shape with) inside one
  // undo item named after the tool, and records step while an action is
  // recorded. With a shrink type, the shape goes in as a new selection, is
  // shrunk to the current layer's drawn pixels, grows when expansion is on,
  // and is then combined with the selection before. A failure leaves the
  // selection as it was and passes on.
  void CommitSelection(const std::function<void(PKSelectArea& area, int mode)>& apply,
                       const PKSelectStep& step = PKSelectStep());
  // Applies the polygon of page points through CommitSelection when its
  // bounds cover at least 40 square window pixels and meet the selection
  // layer's area, recorded as a step of that number and shape; 0 when
  // nothing was committed.
  int CommitPolygon(const std::vector<KxPoint>& pagePoints, int32_t stepNumber = PKSelectStep::kPolygon,
                    int32_t stepShape = PKSelectStep::kShapePolygon);
  PKSelectParam* GetSelectParam();
  int GetGestureMode() const { return combineMode; }

protected:
  // The step a clear by this tool records.
  virtual PKSelectStep ClearStep() const { return PKSelectStep{PKSelectStep::kRect, PKSelectStep::kShapeRect, {}, {}}; }
  // Cursor of a combine mode (the lasso uses its own resources).
  virtual int CursorForMode(int mode, int overSelection) const;
  void SaveSelectionForCombine();
  void ApplyShrinkAndCombine();
  // Keeps of the selection only what the closed-area search of the shrink
  // type finds in the current layer; 0 when it found nothing.
  int ShrinkToLayer(int shrinkType);

public:
  // The same for the selection of the view's page and a layer: 1 to the
  // drawn lines, 2 inside, 3 the black shape; 0 when nothing was kept (the
  // selection is then as it was).
  static int ShrinkSelection(PKPageEditView* view, PKLayer* layer, int shrinkType);

protected:
  void RefreshViews();
  // The selection layer's area in its own pixels: the canvas, less its position.
  KxRect SelectionLayerArea();

  int32_t combineMode = kModeNew;
  int32_t moving = 0;
  std::unique_ptr<PKDoItemMoveSelectArea> moveItem;
  KxVOffscreen* savedSelection = nullptr;  // owned
};

}  // namespace PKTOOL
