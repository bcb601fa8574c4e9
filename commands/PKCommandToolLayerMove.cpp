/*
 * Replays a recorded layer move. The recorded millimetres become base-resolution pixels, are
 * turned into a distance when the record holds a position, and are scaled to the high resolution
 * in which layers are moved. Each movable layer gets its own undo item, and the items that Finish
 * accepts are gathered in one group for the page.
 */
#include "PKCommandToolLayerMove.h"

#include <memory>

#include "KxLength.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToolLayerMove.h"
#include "PKCommandStrings.h"
#include "PKDoItemMoveLayer.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKCommandToolLayerMove::PKCommandToolLayerMove() { SetupFromTable(kNumber, 0, kKindToolStep); }

void PKCommandToolLayerMove::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataToolLayerMove()); }

int PKCommandToolLayerMove::IsEnabled() {
  PKCommandContext top;
  return pkGetCommandHost()->GetTopDocWindow(top) == PKCommandHost::kPageWindow;
}

int PKCommandToolLayerMove::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  auto* record = dynamic_cast<PKCommandSettingsDataToolLayerMove*>(GetSettings());
  if (!page || !record) return 0;
  KxWaitCursor wait;
  PKLayerCommandScope scope(*this, context, page);
  PKLayerArray* list = page->GetActiveLayerArray();
  if (!list) return 0;
  KxTArray<PKLayer*> layers;
  list->CollectSelectedLayers(layers, 0, 0, 0);

  const double base = page->GetPageInfo()->GetBaseResolution();
  const double high = page->GetPageInfo()->GetHighResolution();
  auto pixels = [&](double mm) { return KxLength(mm, KxLength::kUnitMillimeter, base).GetAsPixel(base); };
  KxPoint offset(pixels(record->x), pixels(record->y));
  // A position is meant for the top left corner of the box around all selected content: with the
  // box's left at 40 and a recorded x of 100 pixels, the layers move by 60.
  if (record->mode == PKCommandSettingsDataToolLayerMove::kToPosition) {
    KxRect all;
    all.SetRectEmpty();
    for (int i = 0; i < layers.GetCount(); ++i) {
      const KxRect content = layers[i]->GetContentRect();
      if (content.IsRectEmpty()) continue;
      if (all.IsRectEmpty()) all = content;
      else all.UnionRect(all, content);
    }
    offset.x -= all.left;
    offset.y -= all.top;
  }
  // With base 100 and high 400, an offset of 25 becomes 100; the cast drops any fraction towards
  // zero.
  const KxPoint move(static_cast<int>(offset.x / base * high), static_cast<int>(offset.y / base * high));

  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, 5041);
  group->SetName(name.GetStr());
  for (int i = 0; i < layers.GetCount(); ++i) {
    PKLayer* layer = layers[i];
    const uint32_t kind = layer->GetBaseKind();
    if (layer->IsLockedEffective() || !LayerTypeHas(kind, kColLayerMove)) continue;
    auto item = std::make_unique<PKDoItemMoveLayer>();
    // Begin comes before the move and Finish after it, so the item meets the layer in both states.
    item->Begin(layer);
    layer->MoveBy(move);
    item->AddMove(move);
    // The active tool's work layer follows the current drawing layer.
    if (LayerTypeHas(kind, kColMoveTakesWorkLayer) && list->GetCurrentLayer() == layer && list->First() == 1 &&
        list->GetCount() > 0)
      list->GetLayer(0)->MoveBy(move);
    // The group takes the item over only when Finish accepts it; otherwise the unique_ptr deletes
    // it.
    if (item->Finish(layer, GetEditContext())) group->AddChild(item.release());
  }
  // A group without children is not added, so no empty undo step appears; the answer is still 1.
  if (group->HasChildren()) page->AddUndoItem(group.release(), scope.view);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  return 1;
}

}  // namespace PKTOOL
