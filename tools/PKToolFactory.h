// The tool factory: the tool object of a kind.
#pragma once

namespace PKTOOL {

class PKTool;

// A new tool of the kind's class (owned by the caller) with its kind member
// set. Kinds that are not tools (0, 32 to 35, 38, 39, 41 to 43, the colour
// choices 47 to 50, and every kind without a tool class) give null without
// allocating. A throwing constructor passes its exception on.
PKTool* CreateToolObject(int kind);

}  // namespace PKTOOL
