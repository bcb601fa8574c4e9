#include "PKDoItemMoveManipulator.h"

#include "PKEditContext.h"
#include "PKPageDocument.h"
#include "PKRulerManipulator.h"

namespace PKTOOL {

int PKDoItemMoveManipulator::Take(const PKRulerManipulator* manipulator, State& state) {
  if (!manipulator) return 0;
  state.secondPoint = manipulator->GetSecondPoint();
  state.position = manipulator->GetPosition();
  return 1;
}

int PKDoItemMoveManipulator::SaveBefore(const PKRulerManipulator* manipulator) { return Take(manipulator, m_before); }

int PKDoItemMoveManipulator::SaveAfter(const PKRulerManipulator* manipulator) { return Take(manipulator, m_after); }

int PKDoItemMoveManipulator::IsChanged() const {
  return m_before.secondPoint != m_after.secondPoint || m_before.position != m_after.position;
}

int PKDoItemMoveManipulator::Apply(PKEditContext* context, const State& state) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (PKRulerManipulator* manipulator = page ? page->GetRulerManipulator() : nullptr) {
    manipulator->SetSecondPoint(state.secondPoint);
    manipulator->SetPosition(state.position.x, state.position.y);
  }
  // The manipulator is an overlay: the views lay out again and it asks for no
  // redraw of the page, but leaves one that another item of its group asked
  // for (frames moved with it are drawn again).
  if (context) context->relayout = 1;
  return 1;
}

int PKDoItemMoveManipulator::Undo(PKEditContext* context) { return Apply(context, m_before); }

int PKDoItemMoveManipulator::Redo(PKEditContext* context) { return Apply(context, m_after); }

int PKDoItemMoveManipulator::IsSameChange(const PKDoItem& other) const {
  return other.GetKindCode() == kKindMoveManipulator && other.GetWindowLayerId() == GetWindowLayerId();
}

}  // namespace PKTOOL
