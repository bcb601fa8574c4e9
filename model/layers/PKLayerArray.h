// The ordered stack of a page's layers, bottom first. The page document owns
// one, each group layer owns one for its children, and the page view builds a
// non-owning one per redraw as its draw list.
//
// Folders are flat: a folder's members are the entries directly below it
// whose folder depth is greater and whose role kind is the same. With a work
// layer, entry 0 is the active tool's "DummyLayer", which every query and
// loop skips unless stated otherwise.
#pragma once

#include <cstdint>

#include "KxTArray.h"

namespace PKTOOL {

class PKLayer;
class PKLockLayerSettings;
class PKPageViewBase;
class PKRulerObject;

class PKLayerArray {
public:
  struct _LAYERINFO {
    PKLayer* layer;
    int32_t active;
    int32_t reverseMode;  // reverse layers only
    int32_t folderData;   // text folders only
  };
  struct _LAYERSELECTSTATUS {
    int32_t id;
    int32_t isCurrent;
    int32_t selected;
    int32_t visible;
  };

  PKLayerArray();
  virtual ~PKLayerArray();
  PKLayerArray(const PKLayerArray&) = delete;
  PKLayerArray& operator=(const PKLayerArray&) = delete;

  void DeleteAll();
  void SetOwnsLayers(int owns) { m_ownsLayers = owns; }
  int GetOwnsLayers() const { return m_ownsLayers; }
  void SetHasWorkLayer(int has) { m_hasWorkLayer = has; }
  int HasWorkLayer() const { return m_hasWorkLayer; }
  int First() const { return m_hasWorkLayer ? 1 : 0; }

  // ---- Entries ----
  int GetCount() const { return m_entries.GetCount(); }
  PKLayer* GetLayer(int index) const { return m_entries[index].layer; }
  const _LAYERINFO& GetEntry(int index) const { return m_entries[index]; }
  int GetCurrentIndex() const { return m_current; }
  void SetCurrentIndex(int index) { m_current = index; }
  PKLayer* GetCurrentLayer() const { return m_current >= 0 && m_current < GetCount() ? GetLayer(m_current) : nullptr; }
  int IndexOf(const PKLayer* layer) const;
  bool Contains(const PKLayer* layer) const { return IndexOf(layer) >= 0; }
  int GetReverseMode(int index) const { return m_entries[index].reverseMode; }
  uint32_t SetReverseMode(int index, int value);
  int GetEntryData(int index) const { return m_entries[index].folderData; }
  void SetTextFolderData(int index, int value);

  // ---- Insertion and removal ----
  int InsertLayer(PKLayer* layer, int active, int index);
  int InsertLayerInGroup(PKLayer* layer, int active, int index, int) { return InsertLayer(layer, active, index); }
  int InsertLayerOrdered(PKLayer* layer, int active, int index);
  int InsertLayerAt(PKLayer* layer, int active, int index, int) { return InsertLayerOrdered(layer, active, index); }
  void RemoveAt(int index, int deleteLayer);
  int RemoveAtKeepCurrent(int index, int deleteLayer);
  int RemoveLayer(PKLayer* layer, int deleteLayer);
  int RemoveLayerDeep(PKLayer* layer, int deleteLayer);
  // Replaces entry 0 (the work layer slot); the old layer is returned.
  PKLayer* ReplaceEntry(int index, PKLayer* layer, int active);

  // ---- Current layer and selection ----
  int SetCurrentLayer(int index, int keepSelection, int initial);
  int SetCurrentLayerByPointer(PKLayer* layer, int keepSelection, int initial);
  int SetCurrentLayerDeep(PKLayer* layer, int keepSelection);
  void SelectOnlyCurrent();
  int CountSelected(int inherited) const;
  PKLayer* GetSelectedAt(int n, int inherited) const;
  void CollectSelectedLayers(KxTArray<PKLayer*>& out, int onlyVisible, int onlyUnlocked, int inherited) const;
  int CollectEditableSelectedLayers(KxTArray<PKLayer*>& out) const;
  void SaveSelectStatus();
  void ClearSelectStatus() { m_selectStates.RemoveAll(); }
  void RestoreSelectStatus();
  // RestoreSelectStatus, then, with a view, redraws its page window and its
  // layer palette, which shows the current layer.
  void RestoreAndRefresh(PKPageViewBase* view);

  // ---- Queries by kind (work layer skipped) ----
  int CountByType(uint32_t type) const;
  PKLayer* GetByType(uint32_t type, int n) const;
  void CollectByType(KxTArray<PKLayer*>& out, uint32_t type) const;
  int CountByBaseKind(uint32_t kind) const;
  PKLayer* GetByBaseKind(uint32_t kind, int n) const;
  void CollectByBaseKind(KxTArray<PKLayer*>& out, uint32_t kind) const;
  int CountByRoleKind(uint32_t kind) const;
  PKLayer* GetByRoleKind(uint32_t kind, int n) const;
  void CollectByRoleKind(KxTArray<PKLayer*>& out, uint32_t kind) const;
  PKLayer* FindGridLayer() const;

  // ---- Groups ----
  PKLayer* FindById(int32_t id) const;
  PKLayerArray* FindChildArrayById(int32_t id) const;
  static PKLayerArray* FindArrayHoldingId(PKLayerArray* array, int32_t id, int32_t& groupId);

  // ---- Folders ----
  PKLayer* GetParentFolder(const PKLayer* layer) const;
  int CollectAncestorFolders(const PKLayer* layer, KxTArray<PKLayer*>& out) const;
  int CollectFolderMembers(PKLayer* folder, int includeSelf, KxTArray<PKLayer*>& out) const;
  int CountFolderMembers(PKLayer* folder, int includeSelf) const;
  int CollectAttachedLayers(PKLayer* layer, int, KxTArray<PKLayer*>& out) const;
  int GetInsertDepth(PKLayer* above, PKLayer* below) const;
  void UpdateInheritedVisibility(PKLayer* layer);
  void UpdateInheritedLock(PKLayer* layer);
  void UpdateInheritedSelection(PKLayer* layer);
  void UpdateInheritedFlags(PKLayer* layer);
  void UpdateAllInheritedFlags();
  void UpdateAllInheritedFlagsDeep();
  int IsRulerChainSelected(const PKLayer* layer) const;

  // ---- Rulers ----
  int CollectActiveRulerLayers(KxTArray<PKLayer*>& out) const;
  int CollectRulerLayersOf(KxTArray<PKLayer*>& out, PKLayer* layer) const;
  // Ruler objects of type key in the active ruler layers of base kind ruler
  // (only the selected ones with onlySelected = 1).
  int CountRulerObjects(int key, int onlySelected) const;
  // Makes object the one selected ruler object of the active ruler layers.
  void SelectRulerObject(const PKRulerObject* object);
  // Ruler objects of type key of the current layer's rulers; answers the
  // number appended.
  int CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const;

  // ---- Moving ----
  void MoveLayer(uint32_t roleKind, int targetPosition, int sourcePosition);

  // ---- Draw list ----
  // Rebuilds this (non-owning) array as the draw list of source for view.
  void Build(PKPageViewBase* view, PKLayerArray* source, int mode);
  static void UpdateFolderOpacity(PKLayer* layer, int32_t* table);
  void DeleteGuards();
  int GetGuardCount() const { return m_guards.GetCount(); }

  // ---- Output filters (groups descended into; work layer skipped) ----
  void ShowDraftRasters(int visible);
  void ShowTemplates(int visible);
  void ShowFinishedLayers(int visible);
  void ShowTextLayers(int visible);
  void ShowToneLayers(int visible);
  void ShowCropMarkLayers(int visible);
  void ShowGridLayers(int visible);
  void ShowTextKindA(int visible);
  void ShowTextKindB(int visible);
  void ShowTextKindC(int visible);
  void ShowTextKindD(int visible);
  void SetColorDraftRasters(int mode, uint32_t main, uint32_t sub);
  void SetColorFinishedLayers(int mode, uint32_t main, uint32_t sub);
  void SetColorToneLayers(int mode, int force, uint32_t main, uint32_t sub);
  void SetColorTextLayers(int mode, uint32_t main, uint32_t sub);
  void SetColorCropMarkLayers(int mode, uint32_t main, uint32_t sub);
  void SetColorGridLayers(int mode, uint32_t main, uint32_t sub);
  void SetOpacityDraftRasters(int opacity);
  void SetOpacityFinishedLayers(int opacity);
  void SetOpacityToneLayers(int opacity);
  void SetOpacityTextLayers(int opacity);
  void SetOpacityCropMarkLayers(int opacity);
  void SetOpacityGridLayers(int opacity);
  void SetVectorLayerParam(int value);
  void ResetToneDisplayMode();
  void SetSubtractiveMethod(int mode, int method, int threshold);
  void SetToneDisplay(int mode, int displayMode, int flag, double scale, double black, double white);
  void ScaleOpacityAll(int factor);
  void ApplyFolderOpacity(int factor);

private:
  void InsertEntry(int index, const _LAYERINFO& info);
  int InsertAboveKind(int m, const _LAYERINFO& info, int& index);
  template <typename Pred, typename Fn>
  void ForEachMatching(Pred pred, Fn fn);

  KxTArray<_LAYERINFO> m_entries;
  int32_t m_current = -1;
  int32_t m_ownsLayers = 1;
  int32_t m_hasWorkLayer = 0;
  KxTArray<_LAYERSELECTSTATUS> m_selectStates;
  KxTArray<PKLockLayerSettings*> m_guards;  // owned
};

}  // namespace PKTOOL
