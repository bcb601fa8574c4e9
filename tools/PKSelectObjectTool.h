// The object selection tool: picks, moves and deselects the page's
// construction objects, the rulers of ruler layers and the guides of guide
// layers. A click selects what lies under the pointer (Shift adds, Alt
// removes); a drag that starts on a selected object moves every selected
// object of the target layers as one undo step (guides in steps of the snap
// interval when guide snapping is on); a drag elsewhere draws a rubber band
// that selects by area; with a single parallel ruler selected, a drag away
// from every object turns it. A double click, Enter or Escape deselects
// everything. It never changes the page's pixel selection.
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
  int OnKeyDown(PKToolKeyEvent* event) override;
  // The option commands toggling "all layers" and "continuous"; 0 when handled.
  int OnToolCommand(int command) override;

  int HitTest(const KxPoint& pagePoint, int kind);
  // Deselects everything in the target layers.
  void DeselectAll();
  int IsDraggingObjects() const { return m_dragging; }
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
