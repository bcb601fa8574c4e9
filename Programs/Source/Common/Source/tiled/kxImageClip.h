#pragma once
// The part of a tiled image an operation may touch.
#include <algorithm>

#include "KxVOffscreen.h"

// The image's rectangle cut to `clip` (null: the whole image); false when nothing is left.
inline bool kxImageClip(const KxVOffscreen& image, const RECT* clip, RECT& out) {
  out = RECT{0, 0, image.GetWidth(), image.GetHeight()};
  if (clip) {
    out.left = std::max(out.left, clip->left);
    out.top = std::max(out.top, clip->top);
    out.right = std::min(out.right, clip->right);
    out.bottom = std::min(out.bottom, clip->bottom);
  }
  return out.left < out.right && out.top < out.bottom;
}
