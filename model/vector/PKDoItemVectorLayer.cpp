/*
 * Serialises strokes of a vector layer into byte sections with their stroke keys, and on undo or
 * redo hands the store the keys of the state being left together with the section of the state
 * wanted. Each saving call fills one state and may widen the one shared changed area; undo and
 * redo do nothing until both states are filled. Apply finds the layer by its id, restores it,
 * converts the redrawn area to page coordinates and reports it through the context.
 */
#include "PKDoItemVectorLayer.h"

#include <cassert>
#include <cstring>

#include "KxArchive.h"
#include "KxArchiveMem.h"
#include "PKEditContext.h"
#include "PKEditPage.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKVectorData.h"
#include "qzw/qzMemory.h"

namespace PKTOOL {

namespace {

// Memory archives grow in blocks of this many bytes.
constexpr uint32_t kArchiveBlock = 512000;

std::vector<uint8_t> TakeBytes(KxArchiveMem& ar) {
  uint32_t n = ar.GetImageEnd();
  const uint8_t* p = static_cast<const uint8_t*>(ar.Lock());
  std::vector<uint8_t> out(p, p + n);
  ar.Unlock();
  return out;
}

void Unite(KxRect& out, const KxRect& r) {
  if (r.IsRectEmpty()) return;
  if (out.IsRectEmpty())
    out = r;
  else
    out.UnionRect(out, r);
}

}  // namespace

PKDoItemVectorLayer::~PKDoItemVectorLayer() = default;

void PKDoItemVectorLayer::Keep(State& state, const KxRect* changed, const KxRect& bounds) {
  state.saved = true;
  state.bounds = bounds;
  // The changed areas of both states gather in one rectangle, so undo and redo redraw the same
  // region.
  if (changed) Unite(m_changed, *changed);
}

void PKDoItemVectorLayer::SaveRect(int after, const KxRect* changed, PKVectorUndoStore& store,
                                   const KxRect& bounds) {
  State& state = m_state[after ? 1 : 0];
  // The byte order has to match the one Restore loads with, or the section would be read back
  // wrongly.
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, kArchiveBlock);
  std::vector<PKVectorStrokeKey> keys;
  store.SaveStrokesInRect(ar, bounds, keys);
  state.section = TakeBytes(ar);
  state.keys = std::move(keys);
  Keep(state, changed, bounds);
}

void PKDoItemVectorLayer::SaveStrokes(int after, const KxRect* changed, PKVectorUndoStore& store,
                                      const KxTArray<int>& strokes) {
  State& state = m_state[after ? 1 : 0];
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, kArchiveBlock);
  std::vector<PKVectorStrokeKey> keys;
  store.SaveStrokeList(ar, strokes, keys);
  state.section = TakeBytes(ar);
  state.keys = std::move(keys);
  Keep(state, changed, changed ? *changed : KxRect());
}

KxRect PKDoItemVectorLayer::Restore(PKVectorUndoStore& store, int to) {
  // For to = kBefore, from is m_state[1]: its keys name the strokes to replace, and the bytes of
  // m_state[0] supply the strokes that take their place.
  const State& from = m_state[to ? 0 : 1];
  const State& target = m_state[to ? 1 : 0];
  // One extra byte keeps the request above zero for an empty section; Attach is still given the
  // true size.
  QZHANDLE h = qzAlloc(uint32_t(target.section.size() + 1), 0, nullptr);
  if (!target.section.empty()) std::memcpy(qzLock(h), target.section.data(), target.section.size());
  qzUnlock(h);
  KxArchiveMem ar;
  ar.Attach(h, uint32_t(target.section.size()));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  store.RestoreStrokes(from.keys, ar);
  KxRect area = m_changed;
  Unite(area, m_state[0].bounds);
  Unite(area, m_state[1].bounds);
  return store.RedrawVectorRect(area);
}

int PKDoItemVectorLayer::Apply(PKEditContext* context, int to) {
  if (!IsComplete()) return 0;
  // A page that runs its history names itself twice in the context; one
  // named only as the page document was filled by hand and missed the other.
  assert(!context || !context->document || context->page);
  PKEditPage* page = context ? context->page : nullptr;
  if (!page) return 0;
  PKLayer* layer = page->EditLayers().FindById(m_layerId);
  PKVectorData* data = layer ? layer->GetVectorData() : nullptr;
  // The engine's vector data keeps its strokes for undo; a plain one has none.
  auto* store = dynamic_cast<PKVectorUndoStore*>(data);
  // Up to here the page is untouched, so a return of 0 means that nothing was changed.
  if (!store) return 0;
  page->EditLayers().SetCurrentLayerDeep(layer, 0);
  page->LayerListChanged();
  KxRect area = Restore(*store, to);
  if (!area.IsRectEmpty()) {
    area = page->LayerRectToPage(area, layer);
    Unite(context->changedRect, area);
    context->invalidate = 1;
    context->palettes = 1;
    context->panel = 1;
  }
  layer->PushModify();
  return 1;
}

int PKDoItemVectorLayer::Undo(PKEditContext* context) { return Apply(context, kBefore); }

int PKDoItemVectorLayer::Redo(PKEditContext* context) { return Apply(context, kAfter); }

// Counts the elements in use, not the capacity of the vectors, and ignores its argument.
uint64_t PKDoItemVectorLayer::GetUsedMemory(int) const {
  uint64_t n = 0;
  for (const State& s : m_state) n += s.section.size() + s.keys.size() * sizeof(PKVectorStrokeKey);
  return n;
}

}  // namespace PKTOOL
