// The tool option palette's views by view kind (the panels of a tool's panel
// list): the caption each kind has and the view object the palette makes for
// it. Kinds without a view class here give no view; the palette leaves them
// out of its stack.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKWToolOptionView;

class PKOptionViewFactory {
public:
  // The string resource of the kind's caption, 0 for none.
  static uint32_t CaptionStringId(int kind);
  // A new view of the kind with its window made as a child of the palette and
  // its caption set; null for a kind without a view class or when the window
  // could not be made.
  static PKWToolOptionView* CreateOptionView(int kind, HWND palette);
};

}  // namespace PKTOOL
