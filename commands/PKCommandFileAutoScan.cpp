/*
 * Finds or makes a story window, runs the host's scan on it and answers the scan's result,
 * refreshing the palettes whatever that result is.
 */
#include "PKCommandFileAutoScan.h"

#include "PKCommandHost.h"

namespace PKTOOL {

PKCommandFileAutoScan::PKCommandFileAutoScan() { SetupFromTable(kNumber); }

int PKCommandFileAutoScan::Execute(PKCommandContext*) {
  PKCommandHost* host = pkGetCommandHost();
  PKDocWindowHandle window = host->GetFirstDocWindow();
  if (!window || host->GetDocWindowKind(window) != PKCommandHost::kStoryWindow) {
    if (!host->NewDocWindow(PKCommandHost::kStoryWindow)) return 0;
    // The new window is looked up as the first one and its kind checked again before the scan gets
    // it.
    window = host->GetFirstDocWindow();
    if (!window || host->GetDocWindowKind(window) != PKCommandHost::kStoryWindow) return 0;
  }
  const int result = host->RunAutoScan(window);
  host->RefreshDocumentPalettes();
  return result;
}

}  // namespace PKTOOL
