// Closing the 3D layer property page.
#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKGroupLayer.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKW3DRXView.h"

namespace PKTOOL {

int PKW3DRXView::Finish(int ok) {
  PKPageDocument* document = GetActivePageDocument();
  PKGroupLayer* working = m_layer;
  PKGroupLayer* source = m_sourceLayer;
  int kept = 0;
  if (ok && m_scene.ObjectCount() > 0 && working && SaveLayerData()) {
    // The edited scene and its picture go to the layer the properties were
    // opened for.
    if (source && source != working) {
      source->Get3DInfo().CopyGlobalBlock(working->Get3DInfo());
      if (KxVOffscreen* picture = source->GetImage())
        if (m_layerImage && picture->GetWidth() == m_layerImage->GetWidth() &&
            picture->GetHeight() == m_layerImage->GetHeight() && picture->GetBitCount() == m_layerImage->GetBitCount())
          picture->CopyAll(m_layerImage);
      source->SetVisible(1);
      source->MarkModified();
    }
    kept = 1;
  } else if (source && source != working) {
    if (m_hadLayerData) source->SetVisible(1);
    else if (document) document->RemoveLayer(source, 1);  // a new, empty 3D layer is dropped
    m_sourceLayer = nullptr;
  }
  // The working copy leaves the page in every case.
  if (working && working != source) {
    working->Detach3DView();
    if (document) document->RemoveLayer(working, 1);
    m_layer = nullptr;
  }
  if (PKPageServices* services = pkGetPageServices()) {
    if (document) services->UpdatePageViews(document, 1, 1, 0, 1);
    // A played-back action that made the layer waits for this page.
    if (PKAppHost* app = pkGetAppHost(); app && app->IsPlayingActions()) services->ClearActionWait();
  }
  return kept;
}

}  // namespace PKTOOL
