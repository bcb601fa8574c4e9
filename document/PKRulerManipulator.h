// The page's on-canvas ruler editing control. Besides pointer input it takes
// the page edit view's ruler keys; each key operation answers 1 when it acted.
// The editing itself belongs to the ruler subsystem; this base acts on nothing.
#pragma once

#include "KxPoint.h"
#include "PKBitmapControl.h"

namespace PKTOOL {

class PKPageEditViewBase;
class PKPageViewBase;

class PKRulerManipulator : public PKBitmapControl {
public:
  explicit PKRulerManipulator(PKPageDocument* owner) : PKBitmapControl(owner) {}
  // Rotate steps (codes 10, 11) and resize steps (codes 12, 13).
  virtual int RotateStep(int key, int modifier, int code, PKPageEditViewBase* view);
  virtual int ResizeStep(int key, int modifier, int code, PKPageEditViewBase* view);
  // direction 5 left, 6 up, 7 right, 8 down.
  virtual int MoveStep(int direction, PKPageEditViewBase* view);
  // Moves the centre of the selected ruler layer's objects to the cursor in
  // view (code 9), recording the change; 1 when it moved them.
  virtual int MoveCentreToCursor(int key, int down, int code, PKPageEditViewBase* view);
  // Makes the manipulator follow and show in view (null: in none).
  virtual void AttachView(PKPageViewBase* view) { m_view = view; }
  PKPageViewBase* GetView() const { return m_view; }
  // The second point of the control (high-resolution page pixels), which its
  // move undo item restores with the position.
  KxPoint GetSecondPoint() const { return m_secondPoint; }
  void SetSecondPoint(const KxPoint& point) { m_secondPoint = point; }

private:
  PKPageViewBase* m_view = nullptr;  // not owned
  KxPoint m_secondPoint;
};

}  // namespace PKTOOL
