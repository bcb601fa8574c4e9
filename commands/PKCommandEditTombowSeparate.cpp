/*
 * Takes a merge back by calling the merge command's ApplyMerge with flag 0 and no gap. A page that
 * is not a merged spread gives 0 and records nothing.
 */
#include "PKCommandEditTombowSeparate.h"

#include "PKCommandEditTombowMerge.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"

namespace PKTOOL {

PKCommandEditTombowSeparate::PKCommandEditTombowSeparate() { SetupFromTable(kNumber); }

int PKCommandEditTombowSeparate::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  const PKPageInfo& info = *page->GetPageInfo();
  if (!info.IsSpread() || info.GetMerge() != 1) return 0;
  PKCommandEditTombowMerge::ApplyMerge(page, 0, 0.0, 17106);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
