// The commands that add a new special ruler (vanishing point, concentration,
// parallel) to the current ruler layer: the page does the work.
#include "PKCommandContext.h"
#include "PKCommandRulerCreateConcentrate.h"
#include "PKCommandRulerCreateParallel.h"
#include "PKCommandRulerCreateVanish.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

namespace {

// Shared by the three commands: the member pointer picks the page operation, and the page lookup
// and null check stay in one place. Without a page the operation is not called and the answer is
// 0.
int CreateSpecialRuler(PKCommandContext* context, int (PKPageDocument::*create)(int)) {
  PKPageDocument* page = pkCommandPage(context);
  // The page's answer is reduced to 0 or 1, so the callers can return it as it is and record on
  // the same value.
  return page && (page->*create)(0) ? 1 : 0;
}

}  // namespace

PKCommandRulerCreateVanish::PKCommandRulerCreateVanish() { SetupFromTable(kNumber); }

int PKCommandRulerCreateVanish::Execute(PKCommandContext* context) {
  const int made = CreateSpecialRuler(context, &PKPageDocument::RulerCreateVanish);
  // Recording comes after the page has answered, so a refused creation leaves no step in the
  // action.
  if (made) RecordWithoutSettings();
  return made;
}

PKCommandRulerCreateConcentrate::PKCommandRulerCreateConcentrate() { SetupFromTable(kNumber); }

int PKCommandRulerCreateConcentrate::Execute(PKCommandContext* context) {
  const int made = CreateSpecialRuler(context, &PKPageDocument::RulerCreateConcentrate);
  if (made) RecordWithoutSettings();
  return made;
}

PKCommandRulerCreateParallel::PKCommandRulerCreateParallel() { SetupFromTable(kNumber); }

int PKCommandRulerCreateParallel::Execute(PKCommandContext* context) {
  const int made = CreateSpecialRuler(context, &PKPageDocument::RulerCreateParallel);
  if (made) RecordWithoutSettings();
  return made;
}

}  // namespace PKTOOL
