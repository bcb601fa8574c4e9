/*
 * Chooses layers by what lies under a click or a dragged rectangle, doing all the picking at the
 * release. OnButtonUp builds a closed window polygon, walks the layer array from its highest index
 * down and tests each visible layer of the matching kind in that layer's own coordinates. The
 * first hit becomes the current layer unless Shift is held, and further hits are added to the
 * selected layers. The views and the layer list are told once after the loop, and only if
 * something was hit.
 */
#include "PKSelectLayerTool.h"

#include "KxWaitCursor.h"
#include "PKCommandTable.h"
#include "PKFolderLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKPageViewUpdates.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr int kCmdOpenPanel = kCmdLayerFrameOpen;

bool IsRasterLike(uint32_t code) { return LayerTypeHas(code, kColPaintTarget); }

}  // namespace

PKSelectLayerTool::PKSelectLayerTool() : PKTool(kOptAutoScroll | kOptRubberBand) { cursorId = 883; }

int PKSelectLayerTool::CanStart() { return GetCurrentLayer() ? 1 : 0; }

uint32_t PKSelectLayerTool::KindToMatch(const PKLayer* layer) {
  const uint32_t kind = layer->GetRoleKind();
  return LayerTypeHas(kind, kColMatchedAsRaster) ? uint32_t(kLayerRaster) : kind;
}

void PKSelectLayerTool::OpenEnclosingFolders(PKLayerArray* layers, PKLayer* layer) {
  // The walk goes outwards from the direct parent. The call is a toggle, so an open folder has to
  // be skipped or it would be closed.
  for (PKLayer* f = layers->GetParentFolder(layer); f; f = layers->GetParentFolder(f))
    if (auto* folder = dynamic_cast<PKFolderLayer*>(f))
      if (!folder->IsOpen()) folder->ToggleOpenInArray(layers);
}

void PKSelectLayerTool::OnButtonUp(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayer* current = GetCurrentLayer();
  PKLayerArray* layers = v ? v->GetLayerArray() : nullptr;
  if (!v || !page || !current || !layers) {
    PKTool::OnButtonUp(event);
    return;
  }
  const KxPoint s = startPoint, c(event->windowX, event->windowY);
  const bool click = s == c;
  KxPoint window[5];
  if (click) {
    // A click has no area, so it is widened by one window pixel on each side: a click at (10, 20)
    // gives corners from (9, 19) to (11, 21). The fifth point repeats the first to close the
    // polygon.
    const KxPoint q[5] = {{s.x - 1, s.y - 1}, {s.x - 1, s.y + 1}, {s.x + 1, s.y + 1}, {s.x + 1, s.y - 1}, {s.x - 1, s.y - 1}};
    for (int i = 0; i < 5; ++i) window[i] = q[i];
  } else {
    const KxPoint q[5] = {{s.x, s.y}, {c.x, s.y}, {c.x, c.y}, {s.x, c.y}, {s.x, s.y}};
    for (int i = 0; i < 5; ++i) window[i] = q[i];
  }
  int extend = pkGetPageWindowHost()->IsKeyDown(VK_SHIFT) ? 1 : 0;
  KxWaitCursor wait;
  // Taken before the loop, because the first hit may change the current layer and the later layers
  // must still be compared with the original kind.
  const uint32_t match = KindToMatch(current);
  int hits = 0, currentChanged = 0;
  for (int i = layers->GetCount() - 1; i >= 0; --i) {
    PKLayer* layer = layers->GetLayer(i);
    if (!layer || !layer->IsVisibleEffective() || layer->GetRoleKind() != match) continue;
    if (extend && layer->IsSelected()) continue;
    KxPoint points[5];
    for (int k = 0; k < 5; ++k) {
      const KxPoint p = v->WindowToPagePoint(window[k].x, window[k].y);
      points[k] = v->PageToLayerPoint(p.x, p.y, layer);
    }
    // A layer is passed over when its search finds nothing or when its opacity is zero.
    if (layer->SearchPolygon(points, 5) * layer->GetOpacity(1) / 100 == 0) continue;
    ++hits;
    if (!extend) {
      layers->SetCurrentLayerByPointer(layer, 0, 0);
      OpenEnclosingFolders(layers, layer);
      if (IsRasterLike(layer->GetTypeCode())) page->BackupLayer(layer);
      currentChanged = 1;
      if (click) break;
      // A drag goes on in adding mode after its first hit, so the layers below join the new
      // current layer instead of replacing it.
      extend = 1;
    } else {
      layer->SetSelected(1);
      OpenEnclosingFolders(layers, layer);
    }
  }
  if (hits) {
    v->SyncLayerArray();
    NotifyLayerListChanged(page, 1);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::Palettes |
                                                   PageViewUpdateIf(currentChanged, PageViewUpdate::PropertyPalette));
    dragging = 0;
  }
  PKTool::OnButtonUp(event);
}

int PKSelectLayerTool::OnDoubleClick(PKToolEvent*) {
  PKLayer* current = GetCurrentLayer();
  PKPageDocument* page = GetPage();
  if (current && page && current->GetTypeCode() == kLayerPanel)
    if (auto* window = dynamic_cast<PKPageWindow*>(PKPageDocument::FindWholePageWindow(page, 0)))
      window->OnCommand(kCmdOpenPanel);
  return 1;
}

}  // namespace PKTOOL
