// The page's on-canvas ruler editing control. Besides pointer input it takes
// the page edit view's ruler keys; each key operation answers 1 when it acted.
// Its position (the layer position, pixels of the page's high resolution) is
// the centre the rulers turn and scale about; its second point is the hub
// where its handles are drawn. The editing itself belongs to the command
// layer's manipulator, which the page document makes through the registry
// (pkServices().makeRulerManipulator); this base keeps the two points and acts
// on nothing.
#pragma once

#include "KxLength.h"
#include "KxPoint.h"
#include "PKBitmapControl.h"

namespace PKTOOL {

class PKPageEditViewBase;
class PKPageViewBase;

class PKRulerManipulator : public PKBitmapControl {
public:
  explicit PKRulerManipulator(PKPageDocument* owner) : PKBitmapControl(owner) {}
  // The manipulator's name for the control's image release: frees the images
  // and drops a gesture's undo step still pending (the command layer's).
  virtual void ReleaseImage();
  void ReleaseOffscreen() final { ReleaseImage(); }
  // Rotate steps (codes 10, 11) and resize steps (codes 12, 13); down is the
  // key's state: a press steps, the release ends the key's undo step.
  virtual int RotateStep(int key, int down, int code, PKPageEditViewBase* view);
  virtual int ResizeStep(int key, int down, int code, PKPageEditViewBase* view);
  // direction 5 left, 6 up, 7 right, 8 down; down as above.
  virtual int MoveStep(int direction, int down, PKPageEditViewBase* view);
  // Moves the centre of the selected ruler layer's objects to the cursor in
  // view (code 9), recording the change; 1 when it moved them.
  virtual int MoveCentreToCursor(int key, int down, int code, PKPageEditViewBase* view);
  // Centre and hub at the lengths from the page's top-left corner.
  virtual void PlaceAt(const KxLength& x, const KxLength& y);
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
