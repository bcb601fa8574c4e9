#include "PKSelectAreaTransformHost.h"

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKTransform.h"

namespace PKTOOL {

PKSelectAreaTransformHost::PKSelectAreaTransformHost() = default;

PKSelectAreaTransformHost::~PKSelectAreaTransformHost() = default;

PKTransformFrame* PKSelectAreaTransformHost::GetPendingTransform(PKPageDocument* page) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area && area->transformState == 1 ? area->GetTransform() : nullptr;
  m_page = transform ? page : nullptr;
  m_frame.Attach(transform);
  return transform ? &m_frame : nullptr;
}

PKSelectArea* PKSelectAreaTransformHost::PendingArea() const {
  PKSelectArea* area = m_page ? m_page->GetSelectArea() : nullptr;
  // The frame may outlive the transform it was handed out for.
  if (!area || area->transformState != 1 || !area->GetTransform() || area->GetTransform() != m_frame.GetTransform())
    return nullptr;
  return area;
}

void PKSelectAreaTransformHost::Render(KxRect& redrawRect) {
  PKSelectArea* area = PendingArea();
  if (!area) return;
  area->TransformMask();
  PKLayerArray* layers = m_page->GetActiveLayerArray();
  if (!layers) return;
  // Layers the transform did not start with answer 0 and stay as they are.
  for (int i = layers->First(); i < layers->GetCount(); ++i) {
    PKLayer* layer = layers->GetLayer(i);
    KxRect changed;
    if (!area->TransformLayer(layer, &changed, 0) || changed.IsRectEmpty()) continue;
    const KxRect page = m_page->LayerRectToPage(changed, layer);
    if (redrawRect.IsRectEmpty())
      redrawRect = page;
    else
      redrawRect.UnionRect(redrawRect, page);
  }
}

void PKSelectAreaTransformHost::RenderPreview(PKPageEditView*, PKTransformFrame*, KxRect& redrawRect) {
  Render(redrawRect);
}

void PKSelectAreaTransformHost::End(int commit) {
  PKSelectArea* area = PendingArea();
  m_frame.Attach(nullptr);
  m_page = nullptr;
  if (area) area->EndTemporary(commit);
}

void PKSelectAreaTransformHost::CommitContent(PKPageEditView*) {
  // A keyboard step moves the frame without rendering: the content follows it here.
  KxRect ignored;
  Render(ignored);
  End(1);
}

void PKSelectAreaTransformHost::CancelContent(PKPageEditView*) { End(0); }

}  // namespace PKTOOL
