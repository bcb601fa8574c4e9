/*
 * Hands the whole job to the page's SubtractLayersFromSelection and records the step for the
 * action palette only when the page answers non-zero, so a call that achieved nothing leaves no
 * step behind.
 */
#include "PKCommandSelectDel.h"

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandSelectDel::PKCommandSelectDel() { SetupFromTable(kNumber); }

int PKCommandSelectDel::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  const int answer = page->SubtractLayersFromSelection(1, 1);
  if (answer) RecordWithoutSettings();
  return answer;
}

}  // namespace PKTOOL
