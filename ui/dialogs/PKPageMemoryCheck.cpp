/*
 * Estimates a high-resolution page's image memory, compares it with the image pool's size and asks
 * the user when it reaches that.
 */
#include "PKPageMemoryCheck.h"

#include "KxAlert.h"
#include "KxVirtualMemory.h"
#include "PKPageInfo.h"
#include "win32/user.h"

namespace PKTOOL {

// A page of 10000 by 14000 pixels gives 10000 * 4 * 14000 / 2 = 280,000,000 bytes.
uint64_t pkPageMemoryEstimate(const PKPageInfo& info) {
  const double resolution = info.GetBaseResolution();
  // Written as a negation so that a resolution that is not a number also gives 0.
  if (!(resolution >= 1200.0)) return 0;
  const int w = info.GetPageWidth().GetAsPixel(resolution);
  const int h = info.GetPageHeight().GetAsPixel(resolution);
  if (w <= 0 || h <= 0) return 0;
  // In 64 bits: a large spread at 1200 dpi passes 4 GiB in 32.
  return static_cast<uint64_t>(w) * 4u * static_cast<uint64_t>(h) / 2u;
}

int pkPageMemoryExceeds(const PKPageInfo& info, uint32_t budget) {
  // Tested again because an estimate of 0 would otherwise reach a budget of 0.
  if (!(info.GetBaseResolution() >= 1200.0)) return 0;
  return pkPageMemoryEstimate(info) >= budget ? 1 : 0;
}

uint32_t pkPageMemoryBudget() {
  const KxVirtualMemory* pool = kxGetVirtualMemory();
  // Without a pool the budget is 0, which any page of 1200 dpi or more reaches, so the question is
  // asked.
  return pool ? pool->GetPhysicalMemorySize() : 0;
}

int pkPageMemoryCheck(HWND owner, const PKPageInfo& info, uint32_t budget, uint32_t alertId) {
  if (!pkPageMemoryExceeds(info, budget)) return 1;
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  return alert.doAlert(owner) == IDYES ? 1 : 0;
}

}  // namespace PKTOOL
