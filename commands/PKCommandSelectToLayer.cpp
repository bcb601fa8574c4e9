/*
 * Asks the page to turn the selection into a layer, then registers the result as newly added
 * layers under one named undo group. If registering throws, the layers are taken out again and the
 * exception travels on, so page and undo history stay in agreement.
 */
#include "PKCommandSelectToLayer.h"

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandSelectToLayer::PKCommandSelectToLayer() { SetupFromTable(kNumber); }

int PKCommandSelectToLayer::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKLayer* layer = page->SelectionToLayer(0);
  if (!layer) return 0;
  KxWaitCursor wait;
  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, 17050);
  group->SetName(name.GetStr());
  KxTArray<PKLayer*> members;
  page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
  std::vector<PKLayer*> added;
  for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
  // CollectFolderMembers may yield nothing, in which case the new layer alone is registered.
  if (added.empty()) added.push_back(layer);
  try {
    RecordNewLayersUndo(page, added, group.release());
  } catch (...) {
    // No layer without its undo step.
    for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
    throw;
  }
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
