// Undo item of a change of a grid layer's settings: the layer's id and its
// settings (origin, interval, divisions) before and after.
#pragma once

#include <cstdint>

#include "PKDoItem.h"
#include "PKGridLayer.h"

namespace PKTOOL {

class PKDoItemGridLayerSetting : public PKDoItem {
public:
  PKDoItemGridLayerSetting() : PKDoItem(kKindPlain) {}

  // Names the item with a string of the layer model's table.
  void SetNameById(uint32_t stringId);
  void SetBefore(int layerId, const PKGridSettings& settings);
  void SetAfter(const PKGridSettings& settings);
  const PKGridSettings& GetBefore() const { return m_before; }
  const PKGridSettings& GetAfter() const { return m_after; }
  // Put the settings back on the grid found by the id on the context's page;
  // 0 when it is gone or no longer a grid.
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }

private:
  int Apply(PKEditContext* context, const PKGridSettings& settings);

  int m_layerId = -1;
  PKGridSettings m_before;
  PKGridSettings m_after;
};

}  // namespace PKTOOL
