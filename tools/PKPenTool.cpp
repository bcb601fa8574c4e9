/*
 * Sets up the pen's brush tool with its own cursor number.
 */
#include "PKPenTool.h"


namespace PKTOOL {

PKPenTool::PKPenTool() { SetCursorId(kCursorId); }

}  // namespace PKTOOL
