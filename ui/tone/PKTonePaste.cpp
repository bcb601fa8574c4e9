/*
 * Lays a copy of a tone on a page as a new tone layer and, when asked, records that layer as one
 * named undo step before the views are updated.
 */
#include "PKTonePaste.h"

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "PKDoItemMulti.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageTone.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PKToneUIModule.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kNewToneStep = 17051;

}  // namespace

PKToneLayer* PasteToneAsLayer(PKPageDocument* page, const PKTone& tone, int insert, int undo) {
  if (!page) return nullptr;
  PKToneLayerTone layerTone;
  layerTone.Tone().Assign(tone);
  layerTone.Tone().description = tone.description;
  layerTone.Tone().EnsureImages();
  PKToneLayer* layer = pkAddToneLayer(*page, layerTone, insert, 1);
  // Anything but insert 1 with undo 1 returns here, so those callers get the layer with neither an
  // undo step nor a view update.
  if (!layer || insert != 1 || undo != 1) return layer;
  std::vector<PKLayer*> added;
  try {
    auto group = std::make_unique<PKDoItemMulti>();
    KxString title;
    LoadToneUIString(title, kNewToneStep);
    group->SetName(title.GetStr());
    KxTArray<PKLayer*> members;
    page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
    for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
    // The step needs at least one layer, so the new layer stands in when the collection comes back
    // empty.
    if (added.empty()) added.push_back(layer);
    // Releasing the group gives up ownership of it with this call.
    RecordNewLayersUndo(page, added, group.release());
  } catch (...) {
    // No layer without its undo step.
    page->RemoveLayer(layer, 1);
    throw;
  }
  pkGetPageServices()->UpdatePageViews(page, 1, 0, 1, 1);
  return layer;
}

}  // namespace PKTOOL
