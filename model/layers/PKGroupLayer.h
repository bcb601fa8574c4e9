// Compressed (group, 4097) and panel (8193) layers: a raster layer that holds
// its child layers in a layer array of its own. Document operations and
// queries reach the children; the children's file list is written with the
// group's class data by the group subsystem.
#pragma once

#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKGroupLayer : public PKBitmapLayer {
public:
  PKGroupLayer();
  ~PKGroupLayer() override;

  PKLayerArray* GetChildArray() const override { return m_children; }
  void MarkModified() override;
  void OnMovedBy(KxPoint offset) override;
  void CollectLayers(KxTArray<PKLayer*>& out) override;
  int CountLayers() const override;
  int IsPanelLayer() const override;
  int ContainsReverseLayer() const override;
  int IsFreeOfTag(uint32_t value) const override;

private:
  PKLayerArray* m_children;  // owned, owns its layers
};

}  // namespace PKTOOL
