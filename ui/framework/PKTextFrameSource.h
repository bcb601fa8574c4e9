// What the balloon frame preview reads of a balloon (text group) layer: the
// balloon layer implements it.
#pragma once

#include "win32/base.h"

class PKTextFrameSource {
 public:
  virtual ~PKTextFrameSource() = default;
  // 1 for a raster or tone frame, 0x2000001 for a frame drawn from lines, else 0.
  virtual int GetFrameKind() const = 0;
  // Non-zero when the first frame layer's two counts are equal: a frame without tails.
  virtual int IsFrameWithoutTails() const = 0;
  // The stored frame rectangle in pixels at the layer's resolution.
  virtual void GetFrameRect(RECT* out) const = 0;
  virtual int GetResolution() const = 0;
};
