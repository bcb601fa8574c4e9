// Undo item of a change of one layer's properties: the layer's id and its
// property records before and after. Undo writes the before record into the
// layer found by id, redo the after record, each value only where it differs
// from the layer's, raising the view updates that value needs.
#pragma once

#include "PKDoItem.h"
#include "PKLayerProperties.h"

namespace PKTOOL {

class PKLayer;

class PKDoItemLayerProperty : public PKDoItem {
public:
  PKDoItemLayerProperty() : PKDoItem(kKindPlain) {}

  void SetBefore(int layerId, const PKLayerProperties& properties);
  void SetAfter(const PKLayerProperties& properties);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }

  // A layer's current properties, as this item compares and writes them.
  static void Read(const PKLayer& layer, PKLayerProperties& out);

private:
  int Apply(PKEditContext* context, const PKLayerProperties& properties);

  int m_layerId = -1;
  PKLayerProperties m_before;
  PKLayerProperties m_after;
};

}  // namespace PKTOOL
