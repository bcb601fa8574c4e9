// The path a list entry keeps as text (a page template of the new-page
// dialogs, a material), handed to the entry's caller as a file path.
#pragma once

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

// An entry that keeps the path of its file as text.
struct PKStoredPathEntry {
  KxString path;
};

// A new file path whose text is a copy of the entry's (not normalised, not
// checked on disk); the entry is not changed.
KxFilePath GetStoredFilePath(const PKStoredPathEntry& entry);

}  // namespace PKTOOL
