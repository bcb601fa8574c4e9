// The process's image memory pool for tests that make images: made on the first call
// (its swap file in the temporary folder), kept for the rest of the test program; later
// calls do nothing.
//
// Its budget is fixed and small: the program's own budget is a share of the machine's
// memory (up to 2 GB), and a swap file is refused when its volume has less free space than
// the budget, so on a machine with much memory and little free disk every image of every
// test would fail. No test needs more than a fraction of this budget in memory at once.
#pragma once

#include <stdexcept>
#include <string>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxSwap.h"
#include "KxVirtualMemory.h"
#include "win32/shell.h"

namespace pktest {

inline constexpr uint32_t kTestPoolBudget = 256u << 20;

inline void EnsurePool() {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (pool->GetSwap()->IsOpen()) return;
  try {
    pool->Create(kTestPoolBudget, static_cast<const char*>(nullptr));
  } catch (const KxException& e) {
    // Said plainly: otherwise every test after this one reports an unknown exception.
    char folder[4096] = "";
    GetTempPathA(sizeof folder, folder);
    throw std::runtime_error("the test image pool cannot be made (error " + std::to_string(e.GetErrorCode()) +
                             "): its swap folder '" + folder + "' has " +
                             std::to_string(KxFilePath::GetDiskFreeSpaceA(folder)) + " bytes free");
  }
}

}  // namespace pktest
