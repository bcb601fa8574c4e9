#include "PKLayerArray.h"

#include <cstring>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLockLayerSettings.h"
#include "PKPageViewBase.h"

namespace PKTOOL {

namespace {

// Stacking order of the kinds, from the top of the array downward.
const uint32_t kStacking[] = {kLayerSelectArea, kLayerMask, kLayerRaster, kLayerRuler, kLayerGuide, kLayerTombow, kLayerGrid, kLayerTemplate};

}  // namespace

PKLayerArray::PKLayerArray() = default;

PKLayerArray::~PKLayerArray() {
  if (m_ownsLayers) {
    DeleteAll();
  } else {
    m_entries.RemoveAll();
    m_current = -1;
  }
  DeleteGuards();
}

void PKLayerArray::DeleteGuards() {
  for (PKLockLayerSettings* g : m_guards) delete g;
  m_guards.RemoveAll();
}

void PKLayerArray::DeleteAll() {
  for (int i = GetCount() - 1; i >= 0; --i) delete m_entries[i].layer;
  m_entries.RemoveAll();
  m_current = -1;
}

int PKLayerArray::IndexOf(const PKLayer* layer) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_entries[i].layer == layer) return i;
  return -1;
}

uint32_t PKLayerArray::SetReverseMode(int index, int value) {
  uint32_t type = m_entries[index].layer->GetTypeCode();
  if (type == kLayerReverse) m_entries[index].reverseMode = value;
  return type;
}

void PKLayerArray::SetTextFolderData(int index, int value) {
  if (m_entries[index].layer->GetTypeCode() == kLayerTextFolder) m_entries[index].folderData = value;
}

void PKLayerArray::InsertEntry(int index, const _LAYERINFO& info) {
  int n = GetCount();
  if (index < 0 || index > n) index = n;
  m_entries.SetSize(n + 1);
  _LAYERINFO* data = m_entries.GetData();
  std::memmove(data + index + 1, data + index, sizeof(_LAYERINFO) * static_cast<size_t>(n - index));
  data[index] = info;
}

int PKLayerArray::InsertLayer(PKLayer* layer, int active, int index) {
  int n = GetCount();
  if (index < 0 || index >= n) index = n;
  InsertEntry(index, _LAYERINFO{layer, active, 0, 0});
  return index;
}

int PKLayerArray::InsertAboveKind(int m, const _LAYERINFO& info, int& index) {
  const int kinds = static_cast<int>(sizeof kStacking / sizeof kStacking[0]);
  for (int k = kinds - m; k < kinds; ++k) {
    for (int j = GetCount() - 1; j >= 1; --j) {
      if (m_entries[j].layer->GetRoleKind() == kStacking[k]) {
        InsertEntry(j + 1, info);
        index = j + 1;
        return 1;
      }
    }
  }
  return 0;
}

int PKLayerArray::InsertLayerOrdered(PKLayer* layer, int active, int index) {
  const uint32_t k = layer->GetRoleKind();
  const int n = GetCount();
  const _LAYERINFO info{layer, active, 0, 0};
  auto kindAt = [this](int i) { return m_entries[i].layer->GetRoleKind(); };
  if (n == 0) {
    InsertEntry(0, info);
    return 0;
  }
  if (index == -1 || index >= n) {
    for (int j = n - 1; j >= 1; --j)
      if (kindAt(j) == k) {
        InsertEntry(j + 1, info);
        return j + 1;
      }
  } else if (index >= 1) {
    if (kindAt(index) == k || kindAt(index - 1) == k) {
      InsertEntry(index, info);
      return index;
    }
    for (int j = index - 1; j >= 1; --j)
      if (kindAt(j) == k) {
        InsertEntry(j + 1, info);
        return j + 1;
      }
    for (int j = index + 1; j < n; ++j)
      if (kindAt(j) == k) {
        InsertEntry(j, info);
        return j;
      }
  } else if (index == 0) {
    if (kindAt(0) == k) {
      InsertEntry(0, info);
      return 0;
    }
    for (int j = 1; j < n; ++j)
      if (kindAt(j) == k) {
        InsertEntry(j, info);
        return j;
      }
  }
  const PKLayerTypeRow* row = FindLayerType(k);
  const int m = row ? row->stackRank : 0;
  int at = 0;
  if (m && InsertAboveKind(m, info, at)) return at;
  InsertEntry(1, info);  // appends when only entry 0 exists
  return 1;
}

void PKLayerArray::RemoveAt(int index, int deleteLayer) {
  if (index < 0 || index >= GetCount()) return;
  PKLayer* layer = m_entries[index].layer;
  m_entries.RemoveAt(index);
  if (deleteLayer) delete layer;
}

int PKLayerArray::RemoveAtKeepCurrent(int index, int deleteLayer) {
  if (m_current >= index) --m_current;
  RemoveAt(index, deleteLayer);
  int n = GetCount();
  if (m_current >= n) {
    m_current = n - 1;
    return SetCurrentLayer(n - 1, 0, 0);
  }
  return n;
}

int PKLayerArray::RemoveLayer(PKLayer* layer, int deleteLayer) {
  int index = IndexOf(layer);
  if (index < 0) {
    if (deleteLayer) delete layer;
    return GetCount();
  }
  return RemoveAtKeepCurrent(index, deleteLayer);
}

int PKLayerArray::RemoveLayerDeep(PKLayer* layer, int deleteLayer) {
  if (Contains(layer)) {
    RemoveAtKeepCurrent(IndexOf(layer), deleteLayer);
    return 0;
  }
  std::vector<PKLayerArray*> stack;
  for (int i = 0; i < GetCount(); ++i)
    if (PKLayerArray* c = GetLayer(i)->GetChildArray()) stack.push_back(c);
  while (!stack.empty()) {
    PKLayerArray* a = stack.front();
    stack.erase(stack.begin());
    if (a->Contains(layer)) {
      a->RemoveAtKeepCurrent(a->IndexOf(layer), deleteLayer);
      return 0;
    }
    for (int i = 0; i < a->GetCount(); ++i)
      if (PKLayerArray* c = a->GetLayer(i)->GetChildArray()) stack.push_back(c);
  }
  return 0;
}

PKLayer* PKLayerArray::ReplaceEntry(int index, PKLayer* layer, int active) {
  PKLayer* old = m_entries[index].layer;
  m_entries[index] = _LAYERINFO{layer, active, 0, 0};
  return old;
}

int PKLayerArray::SetCurrentLayer(int index, int keepSelection, int initial) {
  int previous = initial ? -1 : m_current;
  m_current = index;
  if (!keepSelection) {
    for (int i = 0; i < GetCount(); ++i) {
      GetLayer(i)->SetSelected(0);
      GetLayer(i)->SetInheritedSelected(0);
    }
    if (PKLayer* cur = GetCurrentLayer()) {
      cur->SetSelected(1);
      UpdateInheritedFlags(cur);
    }
  }
  if (!m_hasWorkLayer || previous == m_current || GetCount() == 0) return previous;
  PKLayer* cur = GetCurrentLayer();
  if (!cur || m_current == 0) return previous;
  uint32_t t = cur->GetTypeCode();
  if (!LayerTypeHas(t, kColPaintTarget)) return previous;
  PKLayer* work = GetLayer(0);
  if (work->GetResolution() == cur->GetResolution() && work->GetBitDepth() == cur->GetBitDepth() &&
      work->GetPosition().x == cur->GetPosition().x && work->GetPosition().y == cur->GetPosition().y) {
    work->SetOpacity(cur->GetOpacity());
    work->SetMainColor(cur->GetMainColor());
    work->SetSubColor(cur->GetSubColor());
    if (LayerTypeHas(work->GetTypeCode(), kColKeepsImage)) work->SetColorMode(cur->GetColorMode());
    return previous;
  }
  PKLayer* fresh = CreateLayer(kLayerRaster, -1, cur->GetPageInfo());
  if (!fresh) return previous;
  try {
    int depth = cur->GetBitDepth();
    if (depth != 1 && depth != 2 && depth != 8 && depth != 16 && depth != 32) depth = 2;
    static_cast<PKBitmapLayer*>(fresh)->CreateImage(cur->GetWidth(), cur->GetHeight(), depth, cur->GetResolution(),
                                                    "DummyLayer");
  } catch (...) {
    delete fresh;
    throw;
  }
  PKLayer* old = ReplaceEntry(0, fresh, fresh->IsActive());
  fresh->SetOpacity(cur->GetOpacity());
  fresh->SetMainColor(cur->GetMainColor());
  fresh->SetSubColor(cur->GetSubColor());
  fresh->SetColorMode(cur->GetColorMode());
  fresh->PKLayer::MoveBy(cur->GetPosition());
  delete old;
  return previous;
}

int PKLayerArray::SetCurrentLayerByPointer(PKLayer* layer, int keepSelection, int initial) {
  int index = IndexOf(layer);
  if (index < 0) return GetCount();
  return SetCurrentLayer(index, keepSelection, initial);
}

int PKLayerArray::SetCurrentLayerDeep(PKLayer* layer, int keepSelection) {
  if (Contains(layer)) {
    SetCurrentLayer(IndexOf(layer), keepSelection, 0);
    return 0;
  }
  for (int i = 0; i < GetCount(); ++i)
    if (PKLayerArray* c = GetLayer(i)->GetChildArray()) {
      if (c->FindById(layer->GetId())) return c->SetCurrentLayerDeep(layer, keepSelection);
    }
  return 0;
}

void PKLayerArray::SelectOnlyCurrent() {
  PKLayer* cur = GetCurrentLayer();
  if (!cur) return;
  cur->SetSelected(1);
  uint32_t k = cur->GetRoleKind();
  for (int i = 0; i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    if ((i == 0 && m_hasWorkLayer) || l->GetRoleKind() != k) l->SetSelected(0);
  }
}

int PKLayerArray::CountSelected(int inherited) const {
  int n = 0;
  for (int i = 0; i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    if (inherited ? l->GetInheritedSelected() == 1 : l->IsSelected() != 0) ++n;
  }
  return n;
}

PKLayer* PKLayerArray::GetSelectedAt(int n, int inherited) const {
  for (int i = 0; i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    if (inherited ? l->GetInheritedSelected() == 1 : l->IsSelected() != 0) {
      if (n-- == 0) return l;
    }
  }
  return nullptr;
}

void PKLayerArray::CollectSelectedLayers(KxTArray<PKLayer*>& out, int onlyVisible, int onlyUnlocked,
                                         int inherited) const {
  for (int i = First(); i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    bool selected = l->IsSelected() || (inherited == 1 && l->GetInheritedSelected() == 1);
    if (!selected) continue;
    if (onlyVisible == 1) {
      bool visible = inherited == 1 ? (l->IsVisible() && l->GetInheritedVisible() == 1) : l->IsVisible() != 0;
      if (!visible) continue;
    }
    if (onlyUnlocked == 1 && (l->IsLocked() || (inherited == 1 && l->GetInheritedLock() == 1))) continue;
    out.Add(l);
  }
}

int PKLayerArray::CollectEditableSelectedLayers(KxTArray<PKLayer*>& out) const {
  int found = 0;
  for (int i = GetCount() - 1; i >= First(); --i) {
    PKLayer* l = GetLayer(i);
    if (!LayerTypeHas(l->GetTypeCode(), kColEditable)) continue;
    if (l->IsVisible() && !l->IsLockedEffective() && l->IsSelectedEffective()) {
      out.Add(l);
      found = 1;
    }
  }
  return found;
}

void PKLayerArray::SaveSelectStatus() {
  m_selectStates.RemoveAll();
  for (int i = 0; i < GetCount(); ++i) {
    PKLayer* l = GetLayer(i);
    m_selectStates.Add(_LAYERSELECTSTATUS{l->GetId(), i == m_current ? 1 : 0, l->IsSelected() == 1 ? 1 : 0,
                                          l->IsVisible() == 1 ? 1 : 0});
  }
}

void PKLayerArray::RestoreSelectStatus() {
  if (m_selectStates.GetCount() == 0) return;
  bool madeCurrent = false;
  for (const _LAYERSELECTSTATUS& s : m_selectStates) {
    PKLayer* l = FindById(s.id);
    if (!l || !Contains(l)) continue;
    l->SetSelected(s.selected);
    l->SetVisible(s.visible);
    if (s.isCurrent) {
      SetCurrentLayer(IndexOf(l), 0, 0);
      madeCurrent = true;
    }
  }
  if (!madeCurrent) {
    int index = -1;
    for (int i = First(); i < GetCount() && index < 0; ++i)
      if (GetLayer(i)->GetBaseKind() == kLayerRaster) index = i;
    for (int i = GetCount() - 1; i >= First() && index < 0; --i)
      if (GetLayer(i)->GetBaseKind() == kLayerSelectArea) index = i;
    if (index < 0) index = m_hasWorkLayer ? 1 : 0;
    if (index < GetCount()) SetCurrentLayer(index, 0, 0);
  }
  for (const _LAYERSELECTSTATUS& s : m_selectStates)
    if (PKLayer* l = FindById(s.id)) l->SetSelected(s.selected);
  m_selectStates.RemoveAll();
  for (int i = 0; i < GetCount(); ++i) UpdateInheritedFlags(GetLayer(i));
}

void PKLayerArray::RestoreAndRefresh(PKPageViewBase* view) {
  RestoreSelectStatus();
  if (!view) return;
  view->RedrawPageWindow();
  view->RefreshLayerPalette();
}

// ---- Queries by kind ----

int PKLayerArray::CountByType(uint32_t type) const {
  int n = 0;
  for (int i = First(); i < GetCount(); ++i) n += GetLayer(i)->GetTypeCode() == type;
  return n;
}

PKLayer* PKLayerArray::GetByType(uint32_t type, int n) const {
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetTypeCode() == type && n-- == 0) return GetLayer(i);
  return nullptr;
}

void PKLayerArray::CollectByType(KxTArray<PKLayer*>& out, uint32_t type) const {
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetTypeCode() == type) out.Add(GetLayer(i));
}

int PKLayerArray::CountByBaseKind(uint32_t kind) const {
  int n = 0;
  for (int i = First(); i < GetCount(); ++i) n += GetLayer(i)->GetBaseKind() == kind;
  return n;
}

PKLayer* PKLayerArray::GetByBaseKind(uint32_t kind, int n) const {
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetBaseKind() == kind && n-- == 0) return GetLayer(i);
  return nullptr;
}

void PKLayerArray::CollectByBaseKind(KxTArray<PKLayer*>& out, uint32_t kind) const {
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetBaseKind() == kind) out.Add(GetLayer(i));
}

int PKLayerArray::CountByRoleKind(uint32_t kind) const {
  int n = 0;
  for (int i = First(); i < GetCount(); ++i) n += GetLayer(i)->GetRoleKind() == kind;
  return n;
}

PKLayer* PKLayerArray::GetByRoleKind(uint32_t kind, int n) const {
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetRoleKind() == kind && n-- == 0) return GetLayer(i);
  return nullptr;
}

void PKLayerArray::CollectByRoleKind(KxTArray<PKLayer*>& out, uint32_t kind) const {
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetRoleKind() == kind) out.Add(GetLayer(i));
}

PKLayer* PKLayerArray::FindGridLayer() const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetLayer(i)->GetTypeCode() == kLayerGrid) return GetLayer(i);
  return nullptr;
}

// ---- Groups ----

PKLayer* PKLayerArray::FindById(int32_t id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetLayer(i)->GetId() == id) return GetLayer(i);
  for (int i = 0; i < GetCount(); ++i)
    if (PKLayerArray* c = GetLayer(i)->GetChildArray())
      if (PKLayer* l = c->FindById(id)) return l;
  return nullptr;
}

PKLayerArray* PKLayerArray::FindChildArrayById(int32_t id) const {
  PKLayer* l = FindById(id);
  return l ? l->GetChildArray() : nullptr;
}

PKLayerArray* PKLayerArray::FindArrayHoldingId(PKLayerArray* array, int32_t id, int32_t& groupId) {
  if (!array) return nullptr;
  for (int i = 0; i < array->GetCount(); ++i)
    if (array->GetLayer(i)->GetId() == id) {
      groupId = -1;
      return array;
    }
  for (int i = 0; i < array->GetCount(); ++i) {
    PKLayer* g = array->GetLayer(i);
    if (PKLayerArray* c = g->GetChildArray()) {
      int32_t inner = -1;
      if (PKLayerArray* found = FindArrayHoldingId(c, id, inner)) {
        groupId = inner == -1 ? g->GetId() : inner;
        return found;
      }
    }
  }
  return nullptr;
}

// ---- Folders ----

PKLayer* PKLayerArray::GetParentFolder(const PKLayer* layer) const {
  int d = layer->GetFolderDepth();
  int index = IndexOf(layer);
  if (d <= 0 || index < 0) return nullptr;
  for (int i = index + 1; i < GetCount(); ++i)
    if (GetLayer(i)->GetFolderDepth() == d - 1) return GetLayer(i);
  return nullptr;
}

int PKLayerArray::CollectAncestorFolders(const PKLayer* layer, KxTArray<PKLayer*>& out) const {
  int d = layer->GetFolderDepth();
  int index = IndexOf(layer);
  int n = 0;
  if (d <= 0 || index < 0) return 0;
  for (int i = index + 1; i < GetCount() && d > 0; ++i)
    if (GetLayer(i)->GetFolderDepth() == d - 1) {
      out.Add(GetLayer(i));
      ++n;
      --d;
    }
  return n;
}

int PKLayerArray::CollectFolderMembers(PKLayer* folder, int includeSelf, KxTArray<PKLayer*>& out) const {
  int n = 0;
  if (includeSelf == 1) {
    out.Add(folder);
    ++n;
  }
  int index = IndexOf(folder);
  if (index < 0) return n;
  int d = folder->GetFolderDepth();
  uint32_t k = folder->GetRoleKind();
  for (int i = index - 1; i >= First(); --i) {
    PKLayer* l = GetLayer(i);
    if (l->GetFolderDepth() <= d || l->GetRoleKind() != k) break;
    out.Add(l);
    ++n;
  }
  return n;
}

int PKLayerArray::CountFolderMembers(PKLayer* folder, int includeSelf) const {
  KxTArray<PKLayer*> members;
  return CollectFolderMembers(folder, includeSelf, members);
}

int PKLayerArray::CollectAttachedLayers(PKLayer* layer, int, KxTArray<PKLayer*>& out) const {
  if (!layer->CanHoldRulers()) return 0;
  return CollectFolderMembers(layer, 0, out);
}

int PKLayerArray::GetInsertDepth(PKLayer* above, PKLayer* below) const {
  if (above) {
    KxTArray<PKLayer*> ancestors;
    int n = CollectAncestorFolders(above, ancestors);
    for (int i = n - 1; i >= 0; --i)
      if (ancestors[i]->IsOpen() == 0) {
        above = ancestors[i];
        break;
      }
  }
  int a = above ? above->GetFolderDepth() : 0;
  int b = below ? below->GetFolderDepth() : 0;
  if (!above) return b;
  return a > b ? a : b;
}

void PKLayerArray::UpdateInheritedVisibility(PKLayer* layer) {
  layer->SetInheritedVisible(1);
  KxTArray<PKLayer*> ancestors;
  CollectAncestorFolders(layer, ancestors);
  for (PKLayer* a : ancestors)
    if (!a->IsVisible()) layer->SetInheritedVisible(0);
}

void PKLayerArray::UpdateInheritedLock(PKLayer* layer) {
  layer->SetInheritedLock(0);
  KxTArray<PKLayer*> ancestors;
  CollectAncestorFolders(layer, ancestors);
  for (PKLayer* a : ancestors)
    if (a->IsLocked() == 1) layer->SetInheritedLock(1);
}

void PKLayerArray::UpdateInheritedSelection(PKLayer* layer) {
  layer->SetInheritedSelected(0);
  KxTArray<PKLayer*> ancestors;
  CollectAncestorFolders(layer, ancestors);
  for (PKLayer* a : ancestors)
    if (a->IsSelected() == 1) layer->SetInheritedSelected(1);
}

void PKLayerArray::UpdateInheritedFlags(PKLayer* layer) {
  if (layer->CanHoldMembers()) {
    KxTArray<PKLayer*> members;
    CollectFolderMembers(layer, 0, members);
    for (PKLayer* m : members) {
      UpdateInheritedVisibility(m);
      UpdateInheritedLock(m);
      UpdateInheritedSelection(m);
    }
  }
  UpdateInheritedVisibility(layer);
  UpdateInheritedLock(layer);
  UpdateInheritedSelection(layer);
}

void PKLayerArray::UpdateAllInheritedFlags() {
  for (int i = First(); i < GetCount(); ++i) UpdateInheritedFlags(GetLayer(i));
}

void PKLayerArray::UpdateAllInheritedFlagsDeep() {
  UpdateAllInheritedFlags();
  for (int i = First(); i < GetCount(); ++i)
    if (PKLayerArray* c = GetLayer(i)->GetChildArray()) c->UpdateAllInheritedFlagsDeep();
}

int PKLayerArray::IsRulerChainSelected(const PKLayer* layer) const {
  if (layer->IsSelected()) return 1;
  KxTArray<PKLayer*> ancestors;
  CollectAncestorFolders(layer, ancestors);
  for (PKLayer* a : ancestors)
    if (a->IsSelected()) return 1;
  return 0;
}

// ---- Rulers ----

int PKLayerArray::CollectActiveRulerLayers(KxTArray<PKLayer*>& out) const {
  int found = 0;
  for (int i = GetCount() - 1; i >= First(); --i) {
    PKLayer* l = GetLayer(i);
    uint32_t t = l->GetTypeCode();
    if (!(LayerTypeHas(t, kColRulerObjects) || t == kLayerGuide) || !l->IsVisibleEffective()) continue;
    bool take = l->GetDrawOwnImage() == 1 || i == m_current || l->IsSelected();
    if (!take) {
      PKLayer* parent = GetParentFolder(l);
      take = parent && parent->IsSelectedEffective();
    }
    if (take) {
      out.Add(l);
      found = 1;
    }
  }
  return found;
}

int PKLayerArray::CollectRulerLayersOf(KxTArray<PKLayer*>& out, PKLayer* layer) const {
  auto contains = [&out](PKLayer* l) {
    for (PKLayer* x : out)
      if (x == l) return true;
    return false;
  };
  if (layer && layer->CanHoldRulers() && (layer->GetRulerAsLayer() != 0 || layer->GetRulerHidden() != 1)) {
    KxTArray<PKLayer*> members;
    CollectFolderMembers(layer, 0, members);
    for (PKLayer* m : members)
      if (m->GetBaseKind() == kLayerRuler && !contains(m)) out.Add(m);
  }
  if (layer && layer->GetBaseKind() == kLayerRuler && layer->IsVisible() && !contains(layer)) out.Add(layer);
  KxTArray<PKLayer*> active;
  CollectActiveRulerLayers(active);
  for (PKLayer* a : active)
    if (a->GetBaseKind() == kLayerRuler && !contains(a)) out.Add(a);
  return out.GetCount();
}

namespace {

// The active ruler layers whose base kind is ruler.
template <typename Fn>
void ForEachActiveRuler(const PKLayerArray& array, Fn fn) {
  KxTArray<PKLayer*> active;
  array.CollectActiveRulerLayers(active);
  for (PKLayer* l : active)
    if (l->GetBaseKind() == kLayerRuler) fn(*l);
}

}  // namespace

int PKLayerArray::CountRulerObjects(int key, int onlySelected) const {
  int n = 0;
  ForEachActiveRuler(*this, [&](PKLayer& ruler) {
    KxTArray<PKRulerObject*> objects;
    n += ruler.CollectRulerObjects(objects, key, onlySelected);
  });
  return n;
}

void PKLayerArray::SelectRulerObject(const PKRulerObject* object) {
  ForEachActiveRuler(*this, [&](PKLayer& ruler) { ruler.SelectOnlyRulerObject(object); });
}

int PKLayerArray::CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const {
  PKLayer* current = GetCurrentLayer();
  KxTArray<PKLayer*> layers;
  CollectRulerLayersOf(layers, current);
  // The current layer's own rulers come last.
  if (current && current->GetBaseKind() == kLayerRuler) {
    for (int i = 0; i < layers.GetCount(); ++i)
      if (layers[i] == current) {
        layers.RemoveAt(i);
        layers.Add(current);
        break;
      }
  }
  const int before = out.GetCount();
  for (PKLayer* l : layers) {
    if (l->IsAttachedRuler() && !l->IsSelected()) {
      PKLayer* holder = GetParentFolder(l);
      if (!holder || !holder->IsSelected()) continue;
    }
    l->CollectRulerObjects(out, key, onlySelected);
  }
  return out.GetCount() - before;
}

// ---- Moving ----

void PKLayerArray::MoveLayer(uint32_t k, int targetPosition, int sourcePosition) {
  if (targetPosition == sourcePosition) return;
  std::vector<int> indices;  // entries of role kind k, bottom first
  for (int i = First(); i < GetCount(); ++i)
    if (GetLayer(i)->GetRoleKind() == k) indices.push_back(i);
  if (targetPosition < 0 || targetPosition >= static_cast<int>(indices.size())) return;
  const int targetIndex = indices[static_cast<size_t>(targetPosition)];
  const int placement = sourcePosition < targetPosition ? targetIndex + 1 : targetIndex;
  PKLayer* current = GetCurrentLayer();
  std::vector<_LAYERINFO> moving, lower, upper;
  std::vector<int> relative;
  for (int i : indices) {
    const _LAYERINFO& e = m_entries[i];
    PKLayer* l = e.layer;
    KxTArray<PKLayer*> ancestors;
    CollectAncestorFolders(l, ancestors);
    PKLayer* outerSelected = nullptr;
    for (PKLayer* a : ancestors)
      if (a->IsSelected() == 1) outerSelected = a;
    if (l->IsSelected() || outerSelected) {
      moving.push_back(e);
      relative.push_back(outerSelected ? l->GetFolderDepth() - outerSelected->GetFolderDepth() : 0);
    } else if (i < placement) {
      lower.push_back(e);
    } else {
      upper.push_back(e);
    }
  }
  if (moving.empty()) return;
  int at = indices.front();
  for (auto* list : {&lower, &moving, &upper})
    for (const _LAYERINFO& e : *list) m_entries[at++] = e;
  if (current) m_current = IndexOf(current);
  bool allRulers = true;
  for (const _LAYERINFO& e : moving)
    if (e.layer->GetBaseKind() != kLayerRuler) allRulers = false;
  PKLayer* below = lower.empty() ? nullptr : lower.back().layer;
  PKLayer* above = nullptr;
  for (const _LAYERINFO& e : upper)
    if (allRulers || !e.layer->IsAttachedRuler()) {
      above = e.layer;
      break;
    }
  int base = GetInsertDepth(above, below);
  for (size_t i = 0; i < moving.size(); ++i) {
    PKLayer* l = moving[i].layer;
    int depth = base + relative[i];
    if (l->GetFolderDepth() != depth) {
      l->SetFolderDepth(depth);
      l->MarkModified();
    }
  }
}

}  // namespace PKTOOL
