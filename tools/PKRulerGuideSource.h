// What a guided brush stroke asks of its page and view: the view's snap
// settings, the page's ruler objects and snap lines near a place, and its
// special rulers (concentration, parallel, vanishing point) of the active ruler
// layer. The page edit view answers for the running program; tests use fakes.
#pragma once

#include <vector>

#include "KxPointD.h"
#include "KxRect.h"

namespace PKTOOL {

class PKRulerObject;

// A guide or ruler line the pen snaps to: vertical lines fix x, horizontal ones y.
struct PKSnapLine {
  double position = 0;  // inches
  int vertical = 0;
};

class PKRulerGuideSource {
public:
  virtual ~PKRulerGuideSource() = default;
  virtual int IsSnapOn() const = 0;
  virtual int SnapsToRulers() const = 0;
  virtual int SnapsToGuides() const = 0;
  virtual int SnapsToGrid() const = 0;
  // The page's base resolution (dpi) and window pixels per page pixel.
  virtual double GetPageResolution() const = 0;
  virtual double GetZoomScale() const = 0;
  // Ruler objects near a page rectangle.
  virtual void GetRulersNear(const KxRect& pageRect, std::vector<const PKRulerObject*>& out) const = 0;
  // Guide and ruler lines crossing a page rectangle.
  virtual void GetSnapLines(const KxRect& pageRect, std::vector<PKSnapLine>& out) const = 0;
  // kind 4 concentration, 5 parallel, 6 vanishing point: whether the view has
  // that kind active, and the page's ruler objects of the kind.
  virtual int IsSpecialRulerActive(int kind) const = 0;
  virtual void GetSpecialRulers(int kind, std::vector<const PKRulerObject*>& out) const = 0;
  // The origin of the frame the view shows opened (page pixels), else (0, 0).
  virtual KxPoint GetFrameOrigin() const { return KxPoint(0, 0); }
  // What the special rulers offer a stroke (the base: nothing). The stroke
  // directions (degrees) of a concentration or parallel ruler through a page
  // point; how many vanishing points of a vanishing-point ruler are active; and
  // for a page point and an angle (degrees), a second page point of the
  // vanishing line that fits (0 when none does).
  virtual void GetGuideDirections(const PKRulerObject* ruler, const KxPointD& pagePoint,
                                  std::vector<double>& out) const {
    out.clear();
  }
  virtual int GetActiveVanishPointCount(const PKRulerObject* ruler) const { return 0; }
  virtual int GetVanishLinePoint(const PKRulerObject* ruler, const KxPointD& pagePoint, double angle,
                                 KxPointD& second) const {
    return 0;
  }
};

}  // namespace PKTOOL
