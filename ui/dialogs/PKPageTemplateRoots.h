// Where the template browser finds its libraries: the factory templates that
// ship with the program, the user's own, and the user's templates of the
// older version 2 (shown only on request). An empty path leaves that root out.
#pragma once

#include "KxFilePath.h"

namespace PKTOOL {

struct PKPageTemplateRoots {
  KxFilePath factory;       // kind 1: read-only
  KxFilePath user;          // kind 0
  KxFilePath olderVersion;  // kind 2: entries may be deleted or moved out, nothing added
};

}  // namespace PKTOOL
