// The rule the resizable palettes apply while their frame is dragged
// (WM_SIZING): a proposal smaller than the smallest size is widened and
// heightened from the side that is not dragged, so the opposite corner stays
// where it is. An unknown edge leaves the proposal alone.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

void pkKeepMinimumSize(WPARAM edge, RECT* proposal, int minWidth, int minHeight);

}  // namespace PKTOOL
