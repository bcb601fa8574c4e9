// The base of the tools that change how a page is shown (hand, zoom,
// rotate): they act on the view of the event and never touch the document.
#pragma once

#include "PKTool.h"

namespace PKTOOL {

class PKViewTool : public PKTool {
public:
  explicit PKViewTool(uint32_t optionFlags) : PKTool(optionFlags) {}
};

}  // namespace PKTOOL
