#include "PKCommandFileSaveAs.h"

#include "PKCommandFileSave.h"

namespace PKTOOL {

PKCommandFileSaveAs::PKCommandFileSaveAs() { Setup(17008, kNumber, kCategoryFile, 30004); }

int PKCommandFileSaveAs::Execute(PKCommandContext*) { return PKCommandFileSave::SaveTopWindow(kNumber, 1); }

}  // namespace PKTOOL
