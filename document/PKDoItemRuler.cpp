/*
 * Puts a ruler layer's whole object set back from deep copies. SaveBefore and SaveAfter take the
 * copies around a change, the two change tests compare them object by object so that the caller
 * can drop an item without a difference, and Undo and Redo hand one copy to Apply. SaveBefore must
 * have accepted a layer first: until then the type word is 0 and Apply does nothing.
 */
#include "PKDoItemRuler.h"

#include <cmath>
#include <exception>

#include "PKEditContext.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {

// The layers whose objects the item records.
PKRulerLayer* RulerKindLayer(PKLayer* layer) {
  if (!layer) return nullptr;
  if (!LayerTypeHas(layer->GetTypeCode(), kColRulerObjects)) return nullptr;
  return dynamic_cast<PKRulerLayer*>(layer);
}

bool SameStructure(const PKRulerObject& a, const PKRulerObject& b) {
  if (a.GetSelection() != b.GetSelection() || a.IsClosed() != b.IsClosed() ||
      a.GetVertexCount() != b.GetVertexCount() || a.GetWidthMode() != b.GetWidthMode())
    return false;
  const int n = a.GetVertexCount();
  // The segment stamps are compared up to the last vertex of a closed object
  // and up to the one before it on an open one.
  const int segmentLimit = a.IsClosed() ? n : n - 1;
  for (int v = 0; v < n; ++v) {
    if (a.GetVertexSelection(v) != b.GetVertexSelection(v)) return false;
    // Stamps count only as zero or not: 3 and 7 match, 0 and 7 differ. With 4 vertices a closed
    // object compares stamps 0 to 3, an open one 0 to 2.
    if (v < segmentLimit && (a.GetSegmentStamp(v) != 0) != (b.GetSegmentStamp(v) != 0)) return false;
  }
  return true;
}

bool SameGeometry(const PKRulerObject& a, const PKRulerObject& b) {
  const int n = a.GetVertexCount();
  if (n != b.GetVertexCount()) return false;
  for (int v = 0; v < n; ++v) {
    const KxPointD p = a.GetVertex(v), q = b.GetVertex(v);
    // A vertex counts as unmoved below 1e-8 on both axes: a shift of 1e-9 passes, 1e-7 does not.
    // The negated form makes a NaN coordinate count as a change.
    if (!(std::fabs(p.x - q.x) < 1e-8) || !(std::fabs(p.y - q.y) < 1e-8)) return false;
  }
  return true;
}

}  // namespace

PKDoItemRuler::PKDoItemRuler() : PKDoItem(kKindRuler) {}

// Defined here because the unique_ptr members need the complete ruler set type to delete it, and
// the header only declares it.
PKDoItemRuler::~PKDoItemRuler() = default;

void PKDoItemRuler::SaveBefore(PKLayer* layer, PKEditContext*) {
  PKRulerLayer* ruler = RulerKindLayer(layer);
  if (!ruler) return;
  m_layerId = ruler->GetId();
  m_before = ruler->CopyRulerSet();
  m_beforeSaved = 1;
  m_typeWord = kRulerWord;
}

int PKDoItemRuler::SaveAfter(PKLayer* layer, PKEditContext*) {
  PKRulerLayer* ruler = RulerKindLayer(layer);
  if (!ruler) return 0;
  try {
    m_after = ruler->CopyRulerSet();
  } catch (const std::exception&) {
    // Without the after state the change cannot be redone: the caller drops the item.
    return 0;
  }
  m_afterSaved = 1;
  return 1;
}

int PKDoItemRuler::IsStructureChanged() const {
  // With a copy missing or the object counts unequal, objects cannot be paired by index, so it
  // counts as a change.
  if (m_typeWord != kRulerWord || !m_before || !m_after || m_before->GetCount() != m_after->GetCount()) return 1;
  for (int i = 0; i < m_before->GetCount(); ++i)
    if (!SameStructure(*m_before->GetObjectAt(i), *m_after->GetObjectAt(i))) return 1;
  return 0;
}

int PKDoItemRuler::IsGeometryChanged() const {
  if (m_typeWord != kRulerWord || !m_before || !m_after || m_before->GetCount() != m_after->GetCount()) return 1;
  for (int i = 0; i < m_before->GetCount(); ++i)
    if (!SameGeometry(*m_before->GetObjectAt(i), *m_after->GetObjectAt(i))) return 1;
  return 0;
}

int PKDoItemRuler::Apply(PKEditContext* context, const PKRulerDataBase* stored) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (m_typeWord != kRulerWord || !page || !stored) return 1;
  PKRulerLayer* ruler = dynamic_cast<PKRulerLayer*>(page->GetLayers().FindById(m_layerId));
  // Returns 1 when the layer is gone: there is nothing to put back.
  if (!ruler) return 1;
  ruler->RestoreRulerSet(*stored);
  // During a history jump a frame-line layer draws its frames once, at the end.
  PKUndoManager* manager = page->GetUndoManager();
  if (manager && manager->IsBusy()) {
    manager->AddLayerToRefresh(ruler);
    context->invalidate = 1;
  } else if (ruler->RebuildImage() == 1) {
    context->invalidate = 1;
  }
  ruler->PushModify();
  context->relayout = 1;
  context->palettes = 1;
  context->panel = 1;
  // A layer hidden since the change is shown again.
  ruler->SetVisible(1);
  return 1;
}

int PKDoItemRuler::Undo(PKEditContext* context) { return Apply(context, m_before.get()); }

int PKDoItemRuler::Redo(PKEditContext* context) { return Apply(context, m_after.get()); }

// Only the other item's copies are examined: one that went from 3 objects to 4 never matches.
int PKDoItemRuler::IsSameChange(const PKDoItem& other) const {
  const auto* ruler = dynamic_cast<const PKDoItemRuler*>(&other);
  return ruler && other.GetKindCode() == kKindRuler && ruler->m_layerId == m_layerId &&
         other.GetWindowLayerId() == GetWindowLayerId() && ruler->m_typeWord == kRulerWord &&
         ruler->m_before && ruler->m_after && ruler->m_before->GetCount() == ruler->m_after->GetCount();
}

}  // namespace PKTOOL
