/*
 * Reaches the page view behind the base view by dynamic_cast, so a null pointer or a view of
 * another kind yields null or 0 instead of a bad downcast.
 */
#include "PKPageRenderHost.h"

#include "PKPageDocument.h"
#include "PKPageView.h"
#include "PKSelectArea.h"
#include "PKTransform.h"

namespace PKTOOL {

PKLayer* PKPageRenderHost::TransformPreviewLayer(PKPageDocument* page) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  // Both the state and the quality must be 1; otherwise the renderer gets no floating layer.
  if (!area || area->transformState != 1 || area->GetTransformQuality() != 1) return nullptr;
  PKTransform* transform = area->GetTransform();
  return transform ? transform->workLayer : nullptr;
}

PKLayer* PKPageRenderHost::GetTransformPreviewLayer(PKPageViewBase* view) const {
  auto* page = dynamic_cast<PKPageView*>(view);
  return page ? TransformPreviewLayer(page->GetDocument()) : nullptr;
}

int PKPageRenderHost::GetIncrementalDraw(PKPageViewBase* view) const {
  auto* page = dynamic_cast<PKPageView*>(view);
  return page ? page->incremental : 0;
}

}  // namespace PKTOOL
