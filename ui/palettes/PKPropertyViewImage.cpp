#include "PKPropertyViewImage.h"

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPageWindow.h"
#include "PKPropertyPalette.h"

namespace PKTOOL {

namespace {

bool Hideable(const PKLayer& layer) {
  return LayerTypeHas(layer.GetRoleKind(), kColPreviewCaptured) || layer.GetTypeCode() == kLayerTemplate;
}

}  // namespace

PKPageDocument* PKPropertyViewImage::GetActivePageDocument() { return PKTOOL::GetActivePageDocument(); }

int32_t PKPropertyViewImage::GetTargetLayerId() {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  return palette ? palette->GetTargetLayerId() : -1;
}

void PKPropertyViewImage::Capture(PKPageDocument* document) {
  if (!document) document = GetActivePageDocument();
  if (!document) return;
  const PKLayerArray* layers = document->GetActiveLayerArray();
  for (int i = layers->GetCount() - 1; i >= layers->First(); --i) {
    const PKLayer* layer = layers->GetLayer(i);
    if (layer && layer->IsVisible() && Hideable(*layer)) m_layerIds.Add(layer->GetId());
  }
  UpdateMode(PKPageDocument::FindPageEditView(document));
}

void PKPropertyViewImage::UpdateMode(PKPageViewBase* view) {
  if (!view || !view->GetOpenedFrame()) m_mode = kNoPanel;
  else if (view->pageDisplayFlag1) m_mode = kWholePage;
  else m_mode = view->pageDisplayFlag2 ? kAroundPanel : kNoPanel;
}

void PKPropertyViewImage::Apply(int show) {
  PKPageDocument* document = GetActivePageDocument();
  PKPageEditViewBase* editView = document ? PKPageDocument::FindPageEditView(document) : nullptr;
  if (!editView) return;
  PKLayerArray* layers = editView->GetLayerArray();
  if (!layers) return;
  PKLayer* target = layers->FindById(GetTargetLayerId());
  KxTArray<PKLayer*> targetFolders;
  if (target) layers->CollectAncestorFolders(target, targetFolders);
  for (int i = 0; i < m_layerIds.GetCount(); ++i) {
    PKLayer* layer = layers->FindById(m_layerIds[i]);
    if (!layer || layer == target || layer->GetTypeCode() == kLayerRaster) continue;
    if (layer->CanHoldMembers() && !layer->CanHoldRulers()) {
      // A folder is left alone, unless it is a closed text folder that does
      // not hold the target.
      bool holdsTarget = false;
      for (int k = 0; k < targetFolders.GetCount(); ++k) holdsTarget = holdsTarget || targetFolders[k] == layer;
      if (!(layer->GetTypeCode() == kLayerTextFolder && layer->IsOpen() == 0 && target && !holdsTarget)) continue;
    }
    layer->SetVisible(show);
  }
  auto* view = dynamic_cast<PKPageView*>(editView);
  if (view && view->GetOpenedFrame()) {
    if (show == 1 && m_mode == kAroundPanel) {
      view->SetShowPageImage(1);
    } else if (show == 1 && m_mode == kWholePage) {
      view->SetWholePageDisplay(1, 1);
    } else if (show == 0) {
      UpdateMode(view);
      view->SetShowPageImage(0);
    }
  }
  editView->Update(1, 1);
}

}  // namespace PKTOOL
