// The parameter factory: the record class of a tool kind, chosen by its
// option kind.
#pragma once

namespace PKTOOL {

class PKToolParam;

// A new record (owned by the caller) or null when memory runs out. Records of
// the families with one tool store that tool's kind; the others the given
// kind. Its values are defined by the first Reset (ReadFromFile resets).
PKToolParam* CreateToolParam(int kind);

}  // namespace PKTOOL
