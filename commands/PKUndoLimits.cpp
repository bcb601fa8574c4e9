#include "PKUndoLimits.h"

namespace PKUndoLimits {

int CurrentCount() { return kDefaultCount; }

}  // namespace PKUndoLimits
