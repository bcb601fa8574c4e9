// The base of the tools that change a page: it opens the undo item of a
// drawing (raster pixels or vector strokes; the ruler item is the tool
// base's), lets the tool report each area before it changes it, and closes
// the item. A raster item stays
// open after a brush stroke for the preference "PrefUndoTime" (view timer
// 16003), so that strokes following quickly form one undo step; while open
// the tool is the page undo manager's pending drawing tool. It also answers
// whether the current layer can be drawn on, handles the option commands
// that step brush size, spray size, density and opacity, and offers the
// segment drawing of strokes into raster layers.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKPendingDrawTool.h"
#include "PKStrokeSegmentDrawer.h"
#include "PKTool.h"

class KxLength;

namespace PKTOOL {

class PKDoItemBitmapLayer;
class PKDoItemVectorLayer;
class PKUndoManager;
class PKVectorData;

class PKDrawTool : public PKTool, public PKPendingDrawTool {
public:
  enum : unsigned { kTimerPendingDraw = 16003 };

  explicit PKDrawTool(uint32_t optionFlags);
  ~PKDrawTool() override;

  // ---- PKTool ----
  int CanStart() override;
  // Says why the current layer takes no drawing when that is why the press
  // was refused (RefusalAlert); nothing for a refusal of a tool's own.
  void ExplainRefusal() override;
  // The alert that says why a drawing tool cannot draw on the layer: a group
  // or folder, hidden, locked, or a kind that takes no drawing; 0 when it
  // can, or when there is nothing to tell (no layer, an inactive one).
  static uint32_t RefusalAlert(const PKLayer* layer);
  static constexpr uint32_t kAlertGroupLayer = 0x8000087Du, kAlertHiddenLayer = 0x8000087Eu,
                            kAlertLockedLayer = 0x8000087Fu, kAlertNoDrawingLayer = 0x80000880u;
  void OnButtonUp(PKToolEvent* event) override;
  int OnToolCommand(int command) override;
  // Takes the stroke settings from the parameter record before a stroke.
  virtual void PrepareStroke(PKToolEvent*) {}
  // Segments are drawn by the vector line engine; collected points go to the
  // point list.
  KxTArray<POINT>* GetCollectedPointList() override { return &pointList; }

  // ---- Raster item ----
  void BeginDraw();
  // A page rectangle the drawing is about to change.
  void AddChangedRect(const KxRect& pageRect);
  // Closes the raster item (at once with force 1, else possibly deferred);
  // 1 when closed or nothing was open, 0 when deferred.
  int FinishPendingDraw(int force) override;

  // ---- Vector item ----
  void BeginVectorDraw();
  void SaveVectorBefore(const KxRect& layerRect);
  void SaveVectorAfter(const KxRect& layerRect);
  int CommitVectorDraw();
  // The point of a stroke of the current vector layer nearest to the search
  // point within radius view pixels; preferEnds looks at the strokes' ends
  // first. The search point and the answer use the most exact form given:
  // vector units, else page pixels, else the view point. 0 when none is near.
  int FindVectorLineNear(int radius, int preferEnds, KxPoint& viewPoint, KxPoint* pagePoint, KxPoint* vectorPoint);

  // ---- Layers ----
  PKLayer* GetCurrentLayer() { return PKTool::GetCurrentLayer(); }
  // The view's scratch layer (the reserved bottom entry), or null.
  PKLayer* GetDrawLayer();
  PKSelectArea* GetSelectArea() { return PKTool::GetSelectArea(); }
  // The part of a layer's pixel grid that drawing may touch.
  void GetLayerDrawRect(KxRect& out, PKLayer* layer);
  void GetCurrentLayerDrawRect(KxRect& out);

  // ---- Size steps of the option commands (millimetres) ----
  // Brush size: steps of 0.1 / 0.5 / 1 mm below 2 / 5 / above, in 0.1 to 10.
  static double StepBrushSize(double mm, int up);
  // Spray size: steps of 1 / 5 / 10 mm below 20 / 50 / above, in 1 to 100.
  static double StepSpraySize(double mm, int up);
  // Sets a size setting to next millimetres, kept in its own unit; with
  // outline the brush outline at the cursor is taken off before and drawn
  // again after. The option views show the setting either way.
  void ApplySizeStep(KxLength& size, double next, bool outline);

  int IsVectorMode() const { return vectorMode; }
  void SetVectorMode(int mode) { vectorMode = mode; }
  PKDoItemBitmapLayer* GetRasterItem() const { return rasterItem; }
  KxTArray<POINT>& GetPointList() { return pointList; }

protected:
  int32_t vectorMode = 0;
  PKDoItemBitmapLayer* rasterItem = nullptr;  // owned while open
  PKDoItemVectorLayer* vectorItem = nullptr;  // owned while open
  KxTArray<POINT> pointList;
  PKStrokeSegmentDrawer strokeDrawer;  // handed to the base for its segments
  PKUndoManager* pendingUndo = nullptr;  // the manager this tool is the pending drawing of
  // While the raster item waits for the undo delay: the time of the input
  // message that put its closing off (the button-up), and the delay then.
  bool deferred = false;
  uint32_t deferredAt = 0;
  uint32_t deferredMs = 0;

private:
  void EmptyDrawLayer();
  // Tells the undo manager this tool registered with that it is no longer
  // its pending drawing tool.
  void LeaveUndoManager();
  // The view window's timer 16003 defers closing a raster item (elapse below 0
  // kills it); the registry's undoDelayTimer entry stands in for it in tests.
  void ArmUndoTimer(int milliseconds);
};

}  // namespace PKTOOL
