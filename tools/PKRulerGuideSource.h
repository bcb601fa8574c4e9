// What a guided brush stroke asks of its page and view: the view's snap
// settings, the page's ruler objects and snap lines near a place, and its
// special rulers (concentration, parallel, vanishing point) of the active ruler
// layer. The page edit view answers for the running program; tests use fakes.
#pragma once

#include <vector>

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
};

}  // namespace PKTOOL
