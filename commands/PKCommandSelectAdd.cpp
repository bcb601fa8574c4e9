/*
 * Hands the work to the page, passes its answer on unchanged, and records a step without settings
 * only when that answer is nonzero; without a page it answers 0.
 */
#include "PKCommandSelectAdd.h"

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

PKCommandSelectAdd::PKCommandSelectAdd() { SetupFromTable(kNumber); }

int PKCommandSelectAdd::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  const int answer = page->SelectionFromLayers(1, 1, 1);
  if (answer) RecordWithoutSettings();
  return answer;
}

}  // namespace PKTOOL
