// Lists of brush pattern files: the scan of a pattern folder and its order.
#pragma once

#include <vector>

#include "PKBrushPattern.h"

namespace PKTOOL {

using PKBrushPatternList = std::vector<PKBrushPattern::PATTERNFILEINFO>;

// Sets the entry at index; an index outside the list is ignored.
void SetPatternListEntry(PKBrushPatternList& list, int index, const PKBrushPattern::PATTERNFILEINFO& entry);

// Ascending by file name (with extension), letter case aside: a selection sort
// that swaps the first smallest later entry into each place.
void SortPatternList(PKBrushPatternList& list);

// Appends every "brp" file of the folder and its sub-folders (name and path),
// then sorts the whole list. A file that is not a pattern ends the scan of the
// folder it is in: that level answers false unsorted, its parent goes on.
// Sub-folders deeper than 32 levels (a link loop) are not entered.
bool ScanBrushPatternFolder(const KxFilePath& folder, PKBrushPatternList& list);

// The user's brush pattern folder (data folder kind 22); false without an
// application to name it.
bool ScanBrushPatternDataFolder(PKBrushPatternList& list);

}  // namespace PKTOOL
