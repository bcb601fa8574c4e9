/*
 * Lets the page create the vanishing-point ruler and records a step without settings, but only
 * after the page reports success; otherwise it answers 0.
 */
#include "PKCommandRulerCreateVanish.h"

#include "PKCommandContext.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandRulerCreateVanish::PKCommandRulerCreateVanish() { SetupFromTable(kNumber); }

int PKCommandRulerCreateVanish::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || !page->RulerCreateVanish(0)) return 0;
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
