#pragma once

#include <cstdint>

// The bounds every page's undo manager keeps its undo list within: a fixed
// memory budget, and a count read from the preferences each time a change is
// recorded (so lowering the preference takes effect on the next change).
namespace PKUndoLimits {

// Bytes the undo list may hold together with the change being added.
constexpr int64_t kMemoryLimit = 67108864;

// The preference "PrefUndoCount" as the application object has it now.
int CurrentCount();

}  // namespace PKUndoLimits
