/*
 * Puts a gate in front of the ruler overlay: the draw call asks whether the view should show these
 * rulers, and the inherited ruler drawing runs only on a yes.
 */
#include "PK3DRulerLayer.h"

#include "KxTArray.h"
#include "PKLayerArray.h"
#include "PKPageViewBase.h"

namespace PKTOOL {

PK3DRulerLayer::PK3DRulerLayer() {
  m_typeCode = kLayer3DRuler;
  m_classWord = kLayer3DRuler;
}

PK3DRulerLayer::~PK3DRulerLayer() = default;

void PK3DRulerLayer::Initialize(const char* name) {
  PKRulerLayer::Initialize(name);
  m_typeCode = kLayer3DRuler;
}

int PK3DRulerLayer::IsShownOnView(const PKPageViewBase* view) const {
  if (!view || !IsVisible() || view->outputPreviewMode != 0) return 0;
  PKLayerArray* array = view->GetLayerArray();
  PKLayer* holder = IsAttachedRuler() && array ? array->GetParentFolder(this) : nullptr;
  // Without a parent folder, whether the ruler is unattached or the view has no layer array,
  // nothing ties it to the current layer, so it shows.
  if (!holder) return 1;
  KxTArray<PKLayer*> members;
  array->CollectFolderMembers(holder, 1, members);
  const PKLayer* current = view->GetCurrentLayer();
  for (PKLayer* m : members)
    if (m == current) return 1;
  return IsSelectedEffective() ? 1 : 0;
}

void PK3DRulerLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!IsShownOnView(view)) return;
  PKRulerLayer::DrawOverlayOnView(view);
}

}  // namespace PKTOOL
