// What the zoom slider reads and sets of a page view: its zoom as a factor
// (1.0 = 100 %). The page view implements it.
#pragma once

class PKWZoomView {
 public:
  virtual ~PKWZoomView() = default;
  virtual double GetZoomScale() const = 0;
  // Sets the zoom (clamped to the view's limits), keeping the view's centre.
  virtual void SetZoom(double factor) = 0;
};
