/*
 * Edits a quadrilateral and records the edits as a list of steps. Each operation gets its step
 * from StepFor, which either reuses the last one or appends a new one after saving the quad and
 * reference point as that step's start. Rotation and Scale recompute the quad from this saved
 * start, moves and flips change the current quad, and ScaleRotated measures against the quad last
 * committed. Reset has to give the starting rectangle first, because it fills all these quads
 * alike. The state value notes what kind of change the quad has gone through.
 */
#include "PKTransform.h"

#include <cmath>
#include <new>

#include "kxThrowError.h"
#include "PKLayer.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// Half away from zero, then truncated.
int Nearest(double v) { return int(v >= 0 ? v + 0.5 : v - 0.5); }

// The halved difference truncates towards a, so argument order matters: 0 and 5 give 2, but 5 and
// 0 give 3.
KxPoint Midpoint(KxPoint a, KxPoint b) { return KxPoint(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2); }

KxPoint Centre(const KxPoint* q) {
  return KxPoint((q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4);
}

// With y growing downwards a positive angle turns counter-clockwise on screen: (10, 0) about the
// origin by a quarter turn lands on (0, -10).
KxPoint Turned(KxPoint p, KxPoint pivot, double c, double s) {
  const double dx = p.x - pivot.x, dy = p.y - pivot.y;
  return KxPoint(pivot.x + Nearest(dx * c + dy * s), pivot.y + Nearest(dy * c - dx * s));
}

void CopyQuad(KxPoint* to, const KxPoint* from) {
  for (int i = 0; i < 4; ++i) to[i] = from[i];
}

}  // namespace

// Kind 2 is the centre, 3 to 6 are the corners and 7 to 10 the midpoints of the edges starting at
// corners 0 to 3. Kind 10 wraps round, joining corner 3 to corner 0. Other kinds give (0, 0).
KxPoint PKTransform::HandlePoint(const KxPoint c[4], int kind) {
  if (kind == 2)
    return KxPoint((c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4);
  if (kind >= 3 && kind <= 6) return c[kind - 3];
  if (kind >= 7 && kind <= 10) {
    const int a = kind - 7;
    POINT pa{c[a].x, c[a].y}, pb{c[(a + 1) % 4].x, c[(a + 1) % 4].y}, mid{};
    qzCalcMidPoint(&mid, &pa, &pb);
    return KxPoint(mid.x, mid.y);
  }
  return KxPoint(0, 0);
}

PKTransform::PKTransform() = default;

PKTransform::~PKTransform() {
  delete workLayer;
  delete companion;
}

// Corners run top-left, bottom-left, bottom-right, top-right. Scaling relies on this order: edges
// 0-1 and 2-3 are the sides, 3-0 and 1-2 the top and bottom.
void PKTransform::Reset(const KxRect& r) {
  const KxPoint q[4] = {KxPoint(r.left, r.top), KxPoint(r.left, r.bottom), KxPoint(r.right, r.bottom),
                        KxPoint(r.right, r.top)};
  for (KxPoint* to : {initialQuad, stepStartQuad, committedQuad, quad}) CopyQuad(to, q);
  initialCentre = KxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  stepStartReference = initialCentre;
  reference = initialCentre;
  state = kUntouched;
  m_steps.clear();
}

void PKTransform::CommitQuad() { CopyQuad(committedQuad, quad); }

PKTransformStep* PKTransform::GetLastStep() { return m_steps.empty() ? nullptr : &m_steps.back(); }

PKTransformStep* PKTransform::AppendStep(int kind) {
  PKTransformStep step;
  step.kind = kind;
  try {
    m_steps.push_back(step);
  } catch (const std::bad_alloc&) {
    kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  }
  return &m_steps.back();
}

// Only the last step can be reused, and only by an edit of its own kind. A reused step keeps its
// old start, so a long drag is computed from where it began; a new one must save the quad before
// the caller changes it.
PKTransformStep* PKTransform::StepFor(int kind, bool merge, bool* reused) {
  PKTransformStep* last = GetLastStep();
  if (merge && last && last->kind == kind) {
    *reused = true;
    return last;
  }
  *reused = false;
  PKTransformStep* step = AppendStep(kind);
  CopyQuad(stepStartQuad, quad);
  stepStartReference = reference;
  return step;
}

void PKTransform::Finish(PKTransformStep* step) {
  CopyQuad(step->corners, quad);
  if (autoCentreFlag == 1) reference = Centre(quad);
}

// Merged moves add up: (3, 0) followed by (2, 1) leaves one step of (5, 1).
void PKTransform::Translate(KxPoint delta, int merge) {
  bool reused;
  PKTransformStep* step = StepFor(PKTransformStep::kMove, merge != 0, &reused);
  if (reused) {
    step->move.x += delta.x;
    step->move.y += delta.y;
  } else {
    step->move = delta;
  }
  for (KxPoint& p : quad) p.Offset(delta.x, delta.y);
  CopyQuad(step->corners, quad);
  // Shifting the reference by the same offset avoids the rounding that averaging the corners again
  // would bring.
  if (autoCentreFlag == 1) reference.Offset(delta.x, delta.y);
  if (state == kUntouched) state = kMoved;
}

void PKTransform::Rotated(double angle, int merge, int set, const KxPoint* pivot) {
  bool reused;
  PKTransformStep* step = StepFor(PKTransformStep::kRotate, merge != 0, &reused);
  // Merged angles add up unless set is given, which replaces the total. The saved corners are then
  // turned once by the total, so 0.1 followed by 0.2 is a single turn by 0.3 and rounding does not
  // build up.
  step->angle = reused && !set ? step->angle + angle : angle;
  // Without a pivot of its own the step turns about the reference point it started from.
  const KxPoint centre = pivot ? *pivot : stepStartReference;
  const double c = std::cos(step->angle), s = std::sin(step->angle);
  for (int i = 0; i < 4; ++i) quad[i] = Turned(stepStartQuad[i], centre, c, s);
  Finish(step);
  // A quad already marked as flipped or with moved corners keeps that mark.
  if (state == kUntouched || state == kMoved) state = kTurnedOrScaled;
}

void PKTransform::Rotate(double angle, int merge, int set) { Rotated(angle, merge, set, nullptr); }

void PKTransform::RotateAbout(double angle, int x, int y, int merge, int set) {
  const KxPoint pivot(x, y);
  Rotated(angle, merge, set, &pivot);
}

void PKTransform::MoveCorner(int index, KxPoint point, int merge) {
  // Checked before StepFor, so a bad index leaves no empty step behind.
  if (index < 0 || index > 3) return;
  bool reused;
  PKTransformStep* step = StepFor(PKTransformStep::kCorner, merge != 0, &reused);
  quad[index] = point;
  step->corners[index] = point;
  if (autoCentreFlag == 1) reference = Centre(quad);
  state = kCornersMoved;
}

// Mirrors about the reference point: with reference.x at 50, a corner at x 20 goes to 80.
void PKTransform::Flipped(int kind) {
  bool reused;
  PKTransformStep* step = StepFor(kind, true, &reused);
  for (KxPoint& p : quad) {
    if (kind == PKTransformStep::kFlipH) p.x = 2 * reference.x - p.x;
    else p.y = 2 * reference.y - p.y;
  }
  CopyQuad(step->corners, quad);
  state = kFlipped;
}

void PKTransform::FlipHorizontal() { Flipped(PKTransformStep::kFlipH); }
void PKTransform::FlipVertical() { Flipped(PKTransformStep::kFlipV); }

void PKTransform::Scale(double sx, double sy, int ax, int ay, int merge, int set) {
  bool reused;
  PKTransformStep* step = StepFor(PKTransformStep::kScale, merge != 0, &reused);
  // Merged factors multiply, so 2 followed by 1.5 scales the saved quad by 3; set replaces them
  // instead.
  if (reused && !set) {
    step->scaleX *= sx;
    step->scaleY *= sy;
  } else {
    step->scaleX = sx;
    step->scaleY = sy;
  }
  // Changes in percent: factor 1.5 gives 50, and 0 means that axis is skipped.
  const double gx = step->scaleX * 100 - 100, gy = step->scaleY * 100 - 100;
  KxPoint p[4], q[4];
  for (int i = 0; i < 4; ++i) p[i] = q[i] = KxPoint(stepStartQuad[i].x - ax, stepStartQuad[i].y - ay);
  // Moves the two ends of one axis apart by the change of that axis's length:
  // half of it off each end, with the odd pixel going to the far end.
  auto grow = [](KxPoint from, KxPoint to, double g, KxPoint& h, KxPoint& f) {
    // The vector joins the midpoints of opposite edges, so a turned quad grows along its own axes.
    // For length 10 and g 50, h is 2 and f is 5: the near end moves back 2, the far end forward 3,
    // making 15.
    const double vx = (to.x - from.x) * g, vy = (to.y - from.y) * g;
    h = KxPoint(int(0.005 * vx), int(0.005 * vy));
    f = KxPoint(int(0.01 * vx), int(0.01 * vy));
  };
  KxPoint h, f;
  if (gx != 0) {
    grow(Midpoint(p[0], p[1]), Midpoint(p[2], p[3]), gx, h, f);
    q[0] = KxPoint(p[0].x - h.x, p[0].y - h.y);
    q[1] = KxPoint(p[1].x - h.x, p[1].y - h.y);
    q[2] = KxPoint(p[2].x + f.x - h.x, p[2].y + f.y - h.y);
    q[3] = KxPoint(p[3].x + f.x - h.x, p[3].y + f.y - h.y);
    // The second pass reads p, so it needs the first pass's result there; otherwise the sx change
    // would be lost.
    if (gy != 0) CopyQuad(p, q);
  }
  if (gy != 0) {
    grow(Midpoint(p[3], p[0]), Midpoint(p[1], p[2]), gy, h, f);
    q[0] = KxPoint(p[0].x - h.x, p[0].y - h.y);
    q[3] = KxPoint(p[3].x - h.x, p[3].y - h.y);
    q[1] = KxPoint(p[1].x + f.x - h.x, p[1].y + f.y - h.y);
    q[2] = KxPoint(p[2].x + f.x - h.x, p[2].y + f.y - h.y);
  }
  for (int i = 0; i < 4; ++i) quad[i] = KxPoint(q[i].x + ax, q[i].y + ay);
  Finish(step);
  if (state == kUntouched || state == kMoved) state = kTurnedOrScaled;
}

// Factors and angle replace those of a reused step. Corner offsets come from the committed quad,
// so repeated calls do not compound the scaling.
void PKTransform::ScaleRotated(double sx, double sy, double angle, int cx, int cy, int merge) {
  bool reused;
  PKTransformStep* step = StepFor(PKTransformStep::kScale, merge != 0, &reused);
  step->scaleX = sx;
  step->scaleY = sy;
  step->angle = angle;
  const KxPoint* d = quad;
  const KxPoint* c = committedQuad;
  // Each corner keeps its offset from its edge's midpoint in the committed
  // quad, scaled, around the current quad's edge midpoint.
  auto away = [](KxPoint m, KxPoint cm, KxPoint ci, double factor) {
    // With m.x 60, cm.x 50, ci.x 0 and factor 1.5, the offset 50 becomes 75 and the corner lands
    // at -15.
    const double k = factor * 100;
    return KxPoint(m.x - int(((cm.x - ci.x) * k) * 0.01), m.y - int(((cm.y - ci.y) * k) * 0.01));
  };
  KxPoint p[4];
  const KxPoint mt = Midpoint(d[0], d[3]), mb = Midpoint(d[1], d[2]);
  const KxPoint ct = Midpoint(c[0], c[3]), cb = Midpoint(c[1], c[2]);
  p[0] = away(mt, ct, c[0], sx);
  p[3] = away(mt, ct, c[3], sx);
  p[1] = away(mb, cb, c[1], sx);
  p[2] = away(mb, cb, c[2], sx);
  KxPoint q[4];
  // The sy pass takes its midpoints from p, not from the current quad, which carries the new width
  // into the result.
  const KxPoint ml = Midpoint(p[0], p[1]), mr = Midpoint(p[2], p[3]);
  const KxPoint cl = Midpoint(c[0], c[1]), cr = Midpoint(c[2], c[3]);
  q[0] = away(ml, cl, c[0], sy);
  q[1] = away(ml, cl, c[1], sy);
  q[2] = away(mr, cr, c[2], sy);
  q[3] = away(mr, cr, c[3], sy);
  if (angle != 0) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < 4; ++i) quad[i] = Turned(q[i], KxPoint(cx, cy), cs, sn);
  } else {
    CopyQuad(quad, q);
  }
  Finish(step);
  if (state == kUntouched || state == kMoved) state = kTurnedOrScaled;
}

// Takes ownership and deletes the layer held before. Passing the held layer again must return
// early, or it would be deleted while still in use.
void PKTransform::SetWorkLayer(PKLayer* layer) {
  if (layer == workLayer) return;
  delete workLayer;
  workLayer = layer;
}

void PKTransform::SetCompanion(PKLayer* layer) {
  if (layer == companion) return;
  delete companion;
  companion = layer;
}

}  // namespace PKTOOL
