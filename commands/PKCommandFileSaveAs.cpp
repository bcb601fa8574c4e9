/*
 * Delegates to the shared save with its own number and saveAs 1.
 */
#include "PKCommandFileSaveAs.h"

#include "PKCommandFileSave.h"

namespace PKTOOL {

PKCommandFileSaveAs::PKCommandFileSaveAs() { SetupFromTable(kNumber); }

int PKCommandFileSaveAs::Execute(PKCommandContext*) { return PKCommandFileSave::SaveTopWindow(kNumber, 1); }

}  // namespace PKTOOL
