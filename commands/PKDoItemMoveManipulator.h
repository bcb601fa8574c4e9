// Undo item of a drag of the page's ruler manipulator: its second point and
// its position before and after the move.
#pragma once

#include "KxPoint.h"
#include "PKDoItemDraw.h"

namespace PKTOOL {

class PKRulerManipulator;

class PKDoItemMoveManipulator : public PKDoItemDraw {
public:
  PKDoItemMoveManipulator() : PKDoItemDraw(kKindMoveManipulator) {}

  // Record the manipulator's state; 0 without one.
  int SaveBefore(const PKRulerManipulator* manipulator);
  int SaveAfter(const PKRulerManipulator* manipulator);
  // 0 when both points are what they were before the move.
  int IsChanged() const;

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  // A move of the manipulator in the same window.
  int IsSameChange(const PKDoItem& other) const override;

private:
  struct State {
    KxPoint secondPoint;
    KxPoint position;
  };
  static int Take(const PKRulerManipulator* manipulator, State& state);
  static int Apply(PKEditContext* context, const State& state);

  State m_before;
  State m_after;
};

}  // namespace PKTOOL
