// Rectangle arithmetic the selection code shares, for rectangles that may be
// empty: the part two rectangles have in common, and a union that an empty
// rectangle never widens (nor is it ever kept as a corner of the result).
#pragma once

#include "KxRect.h"

namespace PKTOOL {

// The common part of a and b; an empty (all-zero) rectangle where they do not meet.
inline KxRect IntersectionOf(const KxRect& a, const KxRect& b) {
  KxRect r;
  return r.IntersectRect(a, b) ? r : KxRect();
}

// Widens `into` to take in r; an empty r changes nothing, an empty `into` becomes r.
inline void UniteInto(KxRect& into, const KxRect& r) {
  if (r.IsRectEmpty()) return;
  if (into.IsRectEmpty())
    into = r;
  else
    into.UnionRect(into, r);
}

}  // namespace PKTOOL
