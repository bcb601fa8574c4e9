#include "PKTool.h"

namespace PKTOOL {

PKTool::~PKTool() = default;

int IsDigitizingToolKind(int32_t kind) {
  return kind == 7 || (kind >= 15 && kind <= 23) || kind == 33 || (kind >= 40 && kind <= 45);
}

}  // namespace PKTOOL
