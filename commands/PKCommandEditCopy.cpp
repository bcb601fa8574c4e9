#include "PKCommandEditCopy.h"

#include "KxWaitCursor.h"
#include "PKClipboardCommandSupport.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerClipboard.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKTextGroupLayer.h"

namespace PKTOOL {

PKCommandEditCopy::PKCommandEditCopy() { SetupFromTable(kNumber); }

int PKCommandEditCopy::Execute(PKCommandContext* context) {
  PKClipboardSource source;
  if (!pkFindClipboardSource(context, source)) return 0;
  PKPageDocument* page = source.page;
  KxWaitCursor wait;

  // The selection's bounds are kept in its layer's grid; the clipboard keeps
  // them on the page, so the selection layer's place is added (whole-number
  // resolutions, as the layer positions are counted).
  KxRect area;
  source.selection->GetAreaRect(0, &area);
  const PKPageInfo* info = page->GetPageInfo();
  const int base = static_cast<int>(info->GetBaseResolution());
  const int high = static_cast<int>(info->GetHighResolution());
  if (PKLayer* selectionLayer = source.selection->GetLayer(); selectionLayer && high > 0) {
    const KxPoint at = selectionLayer->GetPosition();
    area.OffsetRect(at.x * base / high, at.y * base / high);
  }
  pkStartClipboardCopy(source.clipboard, page, area);

  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  int copied = 0;
  bool rulerBalloon = false;
  try {
    for (PKLayer* layer : pkClipboardTargets(list)) {
      // A balloon made from a ruler layer is not copied; the user hears of
      // it once, after the other layers went into the clipboard.
      if (const auto* balloon = dynamic_cast<const PKTextGroupLayer*>(layer);
          balloon && balloon->GetTypeCode() == kLayerTextGroup && balloon->GetFrameKind() == kLayerRuler) {
        rulerBalloon = true;
        continue;
      }
      if (PKLayer* copy = pkCopySelectedArea(layer, source.selection)) {
        source.clipboard->Add(copy);
        copied = 1;
      }
    }
  } catch (...) {
    // What was copied before the failure stays in the clipboard.
  }
  if (rulerBalloon) pkCommandAlert(0x8200084bu);
  if (copied) RecordWithoutSettings();
  return copied;
}

}  // namespace PKTOOL
