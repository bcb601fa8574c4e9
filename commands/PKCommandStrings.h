// The texts of the commands library (history names, action texts).
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

class PKDoItem;

// out := the string; empty (and 0) when the library has none of that number.
int LoadCommandString(KxString& out, uint32_t id);

}  // namespace PKTOOL

namespace PKTOOL {

// out := the string with its first "%s" replaced by insert.
void FormatCommandString(KxString& out, uint32_t id, const char* insert);

// The string naming a reduction method of a layer's raster image in a step's
// text (0 none, 1 the default, 2 and 3 the two others).
uint32_t ReductionMethodNameId(int32_t method);

}  // namespace PKTOOL

namespace PKTOOL {

// Names an undo step made by a command with the history text of that number
// (the commands' own texts first, then the page's), followed by "[arg]"
// when an argument is given.
void pkNameUndoItem(PKDoItem* item, uint32_t id, const char* arg = nullptr);

}  // namespace PKTOOL
