/*
 * Builds the eraser as a brush tool with its own cursor.
 */
#include "PKEraserTool.h"


namespace PKTOOL {

PKEraserTool::PKEraserTool() { SetCursorId(kCursorId); }

}  // namespace PKTOOL
