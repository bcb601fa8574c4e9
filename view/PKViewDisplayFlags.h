// The display flags of a page view: the rulers, the frame and text areas, the
// story-name, page-number and nombre texts, the ruler manipulator and the
// transparent area. The application keeps a copy for the next view that opens.
#pragma once

#include <cstdint>

namespace PKTOOL {

struct PKViewDisplayFlags {
  int32_t rulers = 0;
  int32_t gridArea = 1;
  int32_t textArea = 1;
  int32_t workInfo = 1;
  int32_t pageSerial = 1;
  int32_t pageNumber = 1;
  int32_t rulerManipulator = 0;
  int32_t transparent = 0;
};

}  // namespace PKTOOL
