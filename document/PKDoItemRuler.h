// Undo item of the ruler objects of one ruler-kind layer (plain, frame-line
// or 3D ruler): deep copies of the objects before and after a change. The
// ruler tools, the manipulator and the object delete make one per candidate
// layer and keep it only when its change test finds a difference.
#pragma once

#include <memory>
#include <vector>

#include "PKDoItem.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKLayer;
class PKRulerObject;

class PKDoItemRuler : public PKDoItem {
public:
  // The type word of an item that recorded a ruler-kind layer.
  static constexpr int32_t kRulerWord = kLayerRuler;
  using Objects = std::vector<std::unique_ptr<PKRulerObject>>;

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
  const Objects& GetBefore() const { return m_before; }
  const Objects& GetAfter() const { return m_after; }

private:
  int Apply(PKEditContext* context, const Objects& objects);

  int32_t m_typeWord = 0;
  int32_t m_layerId = 0;
  int32_t m_beforeSaved = 0;
  int32_t m_afterSaved = 0;
  Objects m_before;
  Objects m_after;
};

}  // namespace PKTOOL
