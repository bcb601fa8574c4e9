// The question before a page of 1200 dpi or more is made: when the page's
// estimated image memory (2 bytes a pixel) reaches the image pool's budget,
// the user is asked whether to go on.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKPageInfo;

// Bytes the page is estimated to need; 0 below 1200 dpi, where nothing is asked.
uint64_t pkPageMemoryEstimate(const PKPageInfo& info);
// 1 when the estimate is not below the budget (the question is due).
int pkPageMemoryExceeds(const PKPageInfo& info, uint32_t budget);
// The image pool's budget the estimate is held against.
uint32_t pkPageMemoryBudget();
// Asks with the alert when due; 1 to go on (no question, or Yes).
int pkPageMemoryCheck(HWND owner, const PKPageInfo& info, uint32_t budget, uint32_t alertId);

}  // namespace PKTOOL
