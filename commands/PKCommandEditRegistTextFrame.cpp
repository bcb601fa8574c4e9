/*
 * Leaves the registration to the page and records a step only when the page reports a result other
 * than 0. A missing page counts as nothing registered.
 */
#include "PKCommandEditRegistTextFrame.h"

#include "PKCommandFactory.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandEditRegistTextFrame::PKCommandEditRegistTextFrame() { SetupFromTable(kNumber); }

int PKCommandEditRegistTextFrame::RegisterTextFrame(PKPageDocument* page) {
  return page ? page->RegisterTextFrame() : 0;
}

int PKCommandEditRegistTextFrame::Execute(PKCommandContext* context) {
  const int registered = RegisterTextFrame(pkCommandPage(context));
  if (registered) RecordWithoutSettings();
  return registered;
}

}  // namespace PKTOOL
