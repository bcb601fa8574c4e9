#pragma once

#include <cstdint>

// The bounds every page's undo manager keeps its undo list within: a fixed
// memory budget, and a count read from the preferences each time a change is
// recorded (so lowering the preference takes effect on the next change).
namespace PKUndoLimits {

// Bytes the undo list may hold together with the change being added.
constexpr int64_t kMemoryLimit = 67108864;

// The count used when no preference record is reachable (headless tools, tests).
constexpr int kDefaultCount = 10;

// The preference "PrefUndoCount" as it stands now; kDefaultCount when unset.
int CurrentCount();

}  // namespace PKUndoLimits
