// The layer move tool (kind 24): a drag or the arrow keys move the selected
// layers of the page. On a tone layer, Shift (or the option "ToneMoveMode" 1)
// shifts the screen pattern instead and Ctrl (or 2) turns it about the
// layer's rotation centre. A drag, or a sequence of arrow presses up to the
// release of the last arrow key, is one undo step; while an action is being
// recorded a move of layers is also recorded as a replayable command.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKTool.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKLayerArray;
class PKLayerMoveParam;

class PKLayerMoveTool : public PKTool {
public:
  enum : int { kCursor = 292, kDisplayName = 5041 };
  // What the move in progress does; decided at its first step.
  enum : int { kModeUndecided = 0, kModeShiftTone = 1, kModeTurnTone = 2, kModeMoveLayers = 3 };
  enum : int { kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

  PKLayerMoveTool();
  ~PKLayerMoveTool() override;

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnKeyDown(PKToolKeyEvent* event) override;

  // One step of the move between two page points.
  void MoveStep(const KxPoint& from, const KxPoint& to);
  // The end of a move: the undo items of the whole move from the total.
  void CommitMove(const KxPoint& from, const KxPoint& to);
  // Decides whether the move starting now goes into the action being recorded.
  void BeginActionRecord();

  int GetMode() const { return m_mode; }
  const KxPoint& GetTotalOffset() const { return m_total; }
  PKDoItemMulti* GetUndoGroup() const { return m_undoGroup; }
  int IsRecordingMove() const { return m_record; }

  // The step of an arrow key of s pixels in a view turned by degrees
  // (each coordinate truncated); (0, 0) for any other key.
  static KxPoint ArrowStep(int key, int s, double degrees);

private:
  PKLayerMoveParam* Params();
  int DecideMode(PKLayer* current);
  // A selected layer of the view's array (from index 1) that is locked or
  // inactive; attached rulers are left out when skipAttachedRulers is set.
  int HasBlockedLayer(PKLayerArray* list, int skipAttachedRulers);
  void OpenUndoGroup();
  // Hands the undo group to the page's undo manager when it holds an item.
  void CloseUndoGroup();
  // The union of the content rectangles of the selected layers.
  KxRect SelectedContentRect();
  // The tone angle as seen through the view's mirrors.
  int SeenToneAngle(int rotation);
  // The step turned by angle about the view's centre, in page pixels.
  KxPoint TurnedStep(const KxPoint& from, const KxPoint& to, int angle);
  void ShiftTone(PKLayerArray* list, const KxPoint& from, const KxPoint& to, KxRect& changed);
  void TurnTone(PKLayerArray* list, const KxPoint& from, const KxPoint& to, KxRect& changed);
  void MoveLayers(PKLayerArray* list, const KxPoint& from, const KxPoint& to);
  // The rectangle a layer of the raster branch covers, in page pixels.
  KxRect MovedArea(PKLayer* layer);
  void RedrawChanged(const KxRect& pageRect, int margin);
  void RecordCommand();

  int32_t m_invalidateAll = 0;
  int32_t m_relayout = 0;
  PKDoItemMulti* m_undoGroup = nullptr;  // owned while a move is in progress
  int32_t m_mode = kModeUndecided;
  KxPoint m_total;
  int32_t m_keys[4] = {0, 0, 0, 0};  // up, left, right, down
  int32_t m_record = 0;
  KxRect m_startRect;
  int32_t m_startAngle = 0;
  std::map<int, int> m_startAngles;  // tone layer id -> its rotation when a turn began
  std::map<int, double> m_turnedDegrees;  // parallel-line ruler id -> degrees turned by this move
};

}  // namespace PKTOOL
