/*
 * Asks the application host for the undo count on every call.
 */
#include "PKUndoLimits.h"

#include "PKAppHost.h"

namespace PKUndoLimits {

int CurrentCount() { return PKTOOL::pkGetAppHost()->GetUndoCount(); }

}  // namespace PKUndoLimits
