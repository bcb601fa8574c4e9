/*
 * Constructs the path directly from the text the entry holds.
 */
#include "PKStoredFilePath.h"

namespace PKTOOL {

KxFilePath GetStoredFilePath(const PKStoredPathEntry& entry) { return KxFilePath(entry.path.GetStr()); }

}  // namespace PKTOOL
