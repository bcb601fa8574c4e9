/*
 * Sets its own cursor at construction; strokes run through PKBrushTool unchanged.
 */
#include "PKMagicTool.h"


namespace PKTOOL {

PKMagicTool::PKMagicTool() { SetCursorId(kCursorId); }

}  // namespace PKTOOL
