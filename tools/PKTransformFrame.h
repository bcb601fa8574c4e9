// What the free transform tool uses of a page's pending transform: the frame
// of four corners (page pixels; top-left, bottom-left, bottom-right, top-right
// of the rectangle it was made from), its reference corners, its centre, and
// the operations that change it. The selection area's transform list provides
// it; the tool never reaches further into it.
#pragma once

#include <cstdint>

#include "KxPoint.h"

namespace PKTOOL {

class PKTransformFrame {
public:
  virtual ~PKTransformFrame();

  // 0: the tool behaves as a plain tool.
  virtual int GetState() const = 0;
  virtual KxPoint GetCorner(int index) const = 0;
  // The corners the pending transform was made with.
  virtual KxPoint GetReferenceCorner(int index) const = 0;
  virtual KxPoint GetCentre() const = 0;
  // 1 the transform palette, 2 the property palette, else neither.
  virtual int GetOwner() const = 0;
  // Whether any step changed the frame since it was made.
  virtual int HasSteps() const = 0;

  // The centre, and whether it follows the mean of the corners from now on.
  virtual void SetReferencePoint(KxPoint centre, int autoCentre) = 0;
  virtual void Translate(KxPoint delta, int merge) = 0;
  // Turns about the centre; positive is counter-clockwise on the screen.
  // absolute replaces a merged rotation's angle instead of adding to it.
  virtual void Rotate(double angle, int merge, int absolute) = 0;
  virtual void RotateAbout(double angle, int x, int y, int merge, int absolute) = 0;
  virtual void MoveCorner(int index, KxPoint point, int merge) = 0;
};

}  // namespace PKTOOL
