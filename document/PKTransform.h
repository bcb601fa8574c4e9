// The state of one free transform of selected content: where the content is
// now (a quadrilateral of page pixels), the reference point it turns and flips
// about, and the list of steps that led there. It never touches an image; the
// selection area reads the current quad to redraw the mask and the layers.
//
// Quads keep one corner order through every operation: 0 top-left,
// 1 bottom-left, 2 bottom-right, 3 top-right (as Reset sets them from a
// rectangle). Rotations and scalings are recomputed from the quad saved when
// their step began, so a drag merged into one step never drifts.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

class PKLayer;

struct PKTransformStep {
  enum { kMove = 1, kScale = 2, kRotate = 3, kCorner = 5, kFlipH = 7, kFlipV = 8 };
  int32_t kind = 0;
  KxPoint corners[4];  // the quad after the step; a corner move holds only the moved corners
  KxPoint move;        // kMove: accumulated displacement
  double angle = 0;    // kRotate: accumulated radians; kScale from ScaleRotated: the angle given
  double scaleX = 1;
  double scaleY = 1;
};

class PKTransform {
public:
  // What the steps amount to.
  enum { kUntouched = 0, kFlipped = 1, kMoved = 2, kTurnedOrScaled = 3, kCornersMoved = 4 };

  // Handle kinds of the frame: 2 the centre (the mean of the corners), 3-6
  // corners 0-3, 7-10 the midpoints of the left, bottom, right and top edges
  // (edge k runs from corner k to corner k + 1). Any other kind gives (0, 0).
  static KxPoint HandlePoint(const KxPoint corners[4], int kind);

  PKTransform();
  virtual ~PKTransform();
  PKTransform(const PKTransform&) = delete;
  PKTransform& operator=(const PKTransform&) = delete;

  // All quads to the rectangle, the reference point to its centre, state 0,
  // no steps.
  void Reset(const KxRect& rect);
  void CommitQuad();
  PKTransformStep* GetLastStep();
  PKTransformStep* AppendStep(int kind);

  void Translate(KxPoint delta, int merge);
  // Turns about the step-start reference point; set non-zero replaces a
  // merged step's angle instead of adding to it. Positive turns the content
  // counter-clockwise on screen (y downward).
  void Rotate(double angle, int merge, int set);
  void RotateAbout(double angle, int x, int y, int merge, int set);
  void MoveCorner(int index, KxPoint point, int merge);
  void FlipHorizontal();
  void FlipVertical();
  // Grows the step-start quad along the axes between its opposite edge
  // midpoints; (ax, ay) is an anchor the result does not depend on.
  void Scale(double sx, double sy, int ax, int ay, int merge, int set);
  // Width and height become sx and sy times those of the committed quad,
  // about the current edge midpoints, then turned by angle about (cx, cy).
  void ScaleRotated(double sx, double sy, double angle, int cx, int cy, int merge);
  void SetReferencePoint(KxPoint point, int autoCentre) {
    reference = point;
    autoCentreFlag = autoCentre;
  }
  // Take ownership, deleting what was there.
  void SetWorkLayer(PKLayer* layer);
  void SetCompanion(PKLayer* companion);

  const std::vector<PKTransformStep>& Steps() const { return m_steps; }

  int32_t firstWord = 1;
  KxPoint initialQuad[4];
  KxPoint stepStartQuad[4];
  KxPoint committedQuad[4];
  KxPoint quad[4];
  KxPoint initialCentre;
  KxPoint stepStartReference;
  KxPoint reference;
  int32_t autoCentreFlag = 1;
  int32_t state = kUntouched;
  int32_t mode = 1;
  int32_t floating = 0;
  PKLayer* workLayer = nullptr;  // owned
  PKLayer* companion = nullptr;  // owned

private:
  // The step to change: the last one when merging into one of this kind,
  // else a new one with the current quad and reference point saved.
  PKTransformStep* StepFor(int kind, bool merge, bool* reused);
  void Rotated(double angle, int merge, int set, const KxPoint* pivot);
  void Flipped(int kind);
  void Finish(PKTransformStep* step);

  std::vector<PKTransformStep> m_steps;
};

}  // namespace PKTOOL
