// The process's image memory pool for tests that make images: made on the
// first call (with its swap file in the temporary folder), kept for the rest
// of the test program; later calls do nothing.
#pragma once

#include "KxVirtualMemory.h"

namespace pktest {

inline void EnsurePool() { kxCreateVirtualMemoryInFolder(1, 20, nullptr); }

}  // namespace pktest
