#include "PKWSizing.h"

#include <algorithm>

#include "win32/user.h"

namespace PKTOOL {

void pkKeepMinimumSize(WPARAM edge, RECT* r, int minWidth, int minHeight) {
  if (!r) return;
  const int width = std::max<int>(r->right - r->left, minWidth);
  const int height = std::max<int>(r->bottom - r->top, minHeight);
  switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_TOPLEFT:
      r->left = r->right - width;
      r->top = r->bottom - height;
      break;
    case WMSZ_RIGHT:
    case WMSZ_BOTTOMRIGHT:
      r->right = r->left + width;
      r->bottom = r->top + height;
      break;
    case WMSZ_TOP:
    case WMSZ_TOPRIGHT:
      r->right = r->left + width;
      r->top = r->bottom - height;
      break;
    case WMSZ_BOTTOM:
    case WMSZ_BOTTOMLEFT:
      r->left = r->right - width;
      r->bottom = r->top + height;
      break;
    default: break;
  }
}

}  // namespace PKTOOL
