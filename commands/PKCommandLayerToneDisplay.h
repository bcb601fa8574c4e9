// Base of the tone display commands (the layer menu's tone display submenu):
// every tone layer of the page, or of the group entered in the view, is set
// to one display mode or paste-area display in one undo step. A subclass
// names its value.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandLayerToneDisplay : public PKCommandBase {
public:
  int Execute(PKCommandContext* context) override;

protected:
  // area 0: the display mode takes value (1 automatic, 2 grey, 3 dots);
  // area 1: the paste area is shown (1) or not (0).
  PKCommandLayerToneDisplay(int32_t number, int32_t area, int32_t value);

private:
  int32_t m_area;
  int32_t m_value;
};

}  // namespace PKTOOL
