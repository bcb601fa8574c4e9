/*
 * Walks the host's windows from the first on and hands those that need it to
 * PKCommandFileSave::SaveWindow; a failed save stops the walk at once, so windows saved earlier
 * stay saved and later ones are untouched.
 */
#include "PKCommandFileAllSave.h"

#include "PKCommandFileSave.h"
#include "PKCommandHost.h"
#include "PKDocument.h"

namespace PKTOOL {

PKCommandFileAllSave::PKCommandFileAllSave() { SetupFromTable(kNumber); }

int PKCommandFileAllSave::Execute(PKCommandContext*) {
  PKCommandHost* host = pkGetCommandHost();
  for (PKDocWindowHandle window = host->GetFirstDocWindow(); window; window = host->GetNextDocWindow(window)) {
    PKDocument* document = host->GetDocWindowDocument(window);
    if (!document || !(document->IsModified() || document->IsNewDocument())) continue;
    if (!PKCommandFileSave::SaveWindow(window, 0)) return 0;
  }
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
