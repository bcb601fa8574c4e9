// One stamp of a brush pattern and a held pattern image.
#pragma once

#include <cstdint>

class KxVOffscreen;

namespace PKTOOL {

// Draw flags of a stamp: ink is added, removed, or (2-bit and 1-bit targets) laid as white.
enum : int32_t { kStampAddInk = 1, kStampRemoveInk = 2, kStampWhiteInk = 4 };

struct PKBrushPatternStamp {
  KxVOffscreen* image = nullptr;  // null: the operation takes the document's own image
  int32_t x = 0, y = 0;           // centre in the target's pixels
  int32_t opacity = 255;          // 0..255
  int32_t drawFlags = kStampAddInk;
  float scaleX = 1.0f;  // negative mirrors
  float scaleY = 1.0f;
  float angle = 0.0f;  // radians
};

// An image handed out by PKBrushPattern::GetImage; an owned one goes back
// through PKBrushPattern::ReleaseImage.
struct PKBrushPatternImageRef {
  KxVOffscreen* image = nullptr;
  int32_t owned = 0;
};

}  // namespace PKTOOL
