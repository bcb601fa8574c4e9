// Undo item of a change of a grid layer's settings (its spacing and origin).
#pragma once

#include "KxLength.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKGridLayer;

class PKDoItemGridLayerSetting : public PKDoItem {
public:
  struct Settings {
    KxLength spacing;
    KxLength originX;
    KxLength originY;
  };
  PKDoItemGridLayerSetting() : PKDoItem(kKindPlain) {}

  static Settings Read(const PKGridLayer& layer);
  void SetBefore(int layerId, const Settings& settings);
  void SetAfter(const Settings& settings);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }

private:
  int Apply(PKEditContext* context, const Settings& settings);

  int m_layerId = -1;
  Settings m_before;
  Settings m_after;
};

}  // namespace PKTOOL
