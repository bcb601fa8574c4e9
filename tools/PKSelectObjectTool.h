// The object selection tool: picks, moves and deselects the page's
// construction objects, the rulers of ruler layers and the guides of guide
// layers. A click selects what lies under the pointer (Shift adds, Alt
// removes); a drag that starts on a selected object moves every selected
// object of the target layers as one undo step (guides in steps of the snap
// interval when guide snapping is on); a drag elsewhere draws a rubber band
// that selects by area; with a single parallel ruler selected, a drag away
// from every object turns it. A double click, Enter or Escape deselects
// everything; Delete deletes the selection; the arrow keys switch the
// snapping of a selected vanishing-point ruler's points; a right click on a
// vanishing point opens its menu. It never changes the page's pixel selection.
//
// Target layers: with "all layers" the active ruler and guide layers of the
// view, else the current layer when it is a ruler or guide layer, or the
// members of the current folder that can hold rulers. Only visible, unlocked
// layers take part.
#pragma once

#include <memory>
#include <vector>

#include "KxTArray.h"
#include "PKTool.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKGuideLayer;
class PKRulerLayer;
class PKSelectObjectParam;

class PKSelectObjectTool : public PKTool {
public:
  enum : int { kCursorPlain = 141, kCursorAdd = 291, kCursorRemove = 288, kCursorMove = 292 };
  // The hit tests of a press: 0 selects what lies under the pointer, 1 asks
  // whether it is on a selected object, 2 whether it is clear of every
  // selection, 3 whether it is clear of every object.
  enum HitKind : int { kHitSelect = 0, kHitOnSelection = 1, kHitClearOfSelection = 2, kHitClearOfObjects = 3 };

  PKSelectObjectTool();
  ~PKSelectObjectTool() override;

  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnDoubleClick(PKToolEvent* event) override;
  // A right click on a vanishing point (or a guide line through one) of the
  // target rulers opens the point's menu; 0 when it did, so the window shows
  // no menu of its own.
  int OnRightButtonUp(PKToolEvent* event) override;
  // Enter and Escape deselect, Delete deletes the selected objects, the
  // arrow keys switch snapping to the points of the selected vanishing-point
  // ruler (Up the first, Right the second, Left the third, Down the rest).
  int OnKeyDown(PKToolKeyEvent* event) override;
  // While pressed the gesture's cursor; else the move cursor over a
  // selected object, the add cursor with Shift, the remove cursor with Alt.
  void SetCursor(KxCursor& cursor, int x, int y) override;
  // A guide added from the ruler bands snaps like a dragged one.
  int GetGuideSettings(PKGuideRequest& request) const override;
  // The option commands toggling "all layers" and "continuous"; 0 when handled.
  int OnToolCommand(int command) override;

  int HitTest(const KxPoint& pagePoint, int kind);
  // Deselects everything in the target layers.
  void DeselectAll();
  int IsDraggingObjects() const { return m_dragging; }
  // The cursor resource SetCursor shows at a window point.
  int CursorAt(int x, int y);
  // After each release: the view's ruler snapping follows the selection. With
  // one category of objects (vanishing-point, concentration, parallel rulers,
  // or plain rulers and guides) on the targets, or else one with selected
  // objects, plain rulers and guides switch the view's snapping to them and
  // the special rulers off; a special category becomes the view's active
  // ruler, its single object the selected ruler object.
  void SyncRulerSelection();

private:
  struct Options {
    int continuous = 0;
    int guideSnap = 1;
    int allLayers = 1;
    double snapIntervalMm = 1.0;
  };
  Options GetOptions() const;
  PKSelectObjectParam* Param() const;
  void CollectTargetLayers();
  // The visible, unlocked target layers of each family.
  std::vector<PKRulerLayer*> RulerTargets() const;
  std::vector<PKGuideLayer*> GuideTargets() const;
  // The single selected object when it is a parallel ruler, else null.
  class PKRulerObject* SingleSelectedParallel() const;
  void OpenMoveItem();
  void CloseMoveItem();
  void UpdateViews(int relayout);
  // Switches snapping to vanishing points of the first selected
  // vanishing-point ruler that has them; 1 when one was switched.
  int ToggleVanishSnapping(int virtualKey);

  KxTArray<PKLayer*> m_targets;
  std::unique_ptr<PKDoItemMulti> m_item;
  struct Recorded;
  std::vector<Recorded> m_recorded;
  int m_add = 0, m_remove = 0;
  int m_gestureCursor = kCursorPlain;
  int m_pressed = 0, m_dragging = 0, m_rotating = 0, m_moved = 0;
  KxPoint m_guideAnchor;
  KxPoint m_pressWindow, m_lastWindow;
};

}  // namespace PKTOOL
