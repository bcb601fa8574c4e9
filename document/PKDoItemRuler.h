// Undo item of the ruler set of one ruler-kind layer (plain, frame-line or 3D
// ruler): deep copies of the whole set (its objects and its default rulers)
// before and after a change. The layer is found again by its id, so the item
// holds no pointer into a layer that may be gone. The
// ruler tools, the manipulator and the object delete make one per candidate
// layer and keep it only when its change test finds a difference.
#pragma once

#include <memory>

#include "PKDoItem.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKLayer;
class PKRulerDataBase;

class PKDoItemRuler : public PKDoItem {
public:
  // The type word of an item that recorded a ruler-kind layer.
  static constexpr int32_t kRulerWord = kLayerRuler;

  PKDoItemRuler();
  ~PKDoItemRuler() override;

  // For a ruler-kind layer: its id and a copy of its objects; any other layer
  // leaves the item as it was. The context is not read.
  void SaveBefore(PKLayer* layer, PKEditContext* context);
  // For a ruler-kind layer: a copy of its objects now; 1 when taken, 0 for
  // another layer or when the copy could not be made.
  int SaveAfter(PKLayer* layer, PKEditContext* context);
  // 0 when the objects kept their flags, vertex counts and vertex ints (the
  // object delete's test), or their vertices (the manipulator's test).
  int IsStructureChanged() const;
  int IsGeometryChanged() const;

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return m_typeWord == kRulerWord && layerId == m_layerId; }
  // A change of the same layer's objects in the same window that kept their number.
  int IsSameChange(const PKDoItem& other) const override;

  int32_t GetTypeWord() const { return m_typeWord; }
  int GetLayerId() const { return m_layerId; }
  // The stored sets; null until saved.
  const PKRulerDataBase* GetBefore() const { return m_before.get(); }
  const PKRulerDataBase* GetAfter() const { return m_after.get(); }

private:
  int Apply(PKEditContext* context, const PKRulerDataBase* stored);

  int32_t m_typeWord = 0;
  int32_t m_layerId = 0;
  int32_t m_beforeSaved = 0;
  int32_t m_afterSaved = 0;
  std::unique_ptr<PKRulerDataBase> m_before;
  std::unique_ptr<PKRulerDataBase> m_after;
};

}  // namespace PKTOOL
