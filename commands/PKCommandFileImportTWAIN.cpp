#include "PKCommandFileImportTWAIN.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"

namespace PKTOOL {

PKCommandFileImportTWAIN::PKCommandFileImportTWAIN() { SetupFromTable(kNumber); }

PKDocWindowHandle PKCommandFileImportTWAIN::FindPageWindow(PKCommandContext* context) {
  PKCommandHost* host = pkGetCommandHost();
  if (context && context->window && host->GetDocWindowKind(context->window) == PKCommandHost::kPageWindow)
    return context->window;
  PKDocWindowHandle first = host->GetFirstDocWindow();
  for (PKDocWindowHandle w = first; w; w = host->GetNextDocWindow(w)) {
    switch (host->GetDocWindowKind(w)) {
      case PKCommandHost::kPageWindow:
        return w;
      case PKCommandHost::kStoryWindow:
        return host->OpenStoryFirstPage(w);
      default:
        break;
    }
  }
  if (first || !host->NewDocWindow(PKCommandHost::kPageWindow)) return nullptr;
  PKDocWindowHandle made = host->GetFirstDocWindow();
  return made && host->GetDocWindowKind(made) == PKCommandHost::kPageWindow ? made : nullptr;
}

int PKCommandFileImportTWAIN::Execute(PKCommandContext* context) {
  PKCommandHost* host = pkGetCommandHost();
  host->SetImportScanning(1);
  try {
    PKDocWindowHandle window = FindPageWindow(context);
    const int started = window ? host->AcquireScan(window) : 0;
    if (!started) host->SetImportScanning(0);
    return started;
  } catch (...) {
    host->SetImportScanning(0);
    throw;
  }
}

}  // namespace PKTOOL
