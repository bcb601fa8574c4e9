// Undo item of a tone layer's display settings (display mode and tone-mask
// flag) before and after a change.
#pragma once

#include "PKDoItem.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKDoItemToneLayerSetting : public PKDoItem {
public:
  explicit PKDoItemToneLayerSetting(PKPageDocument* doc) : PKDoItem(kKindPlain), m_doc(doc) {}

  // 0 unless the layer is a tone layer or a raster V3 layer.
  int SetBefore(PKLayer* layer);
  int SetAfter(PKLayer* layer);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  struct State {
    int32_t displayMode = 0;
    int32_t maskFlag = 0;
  };
  int Capture(PKLayer* layer, State& out);
  int Restore(const State& state);

  PKPageDocument* m_doc;  // not owned
  int32_t m_layerId = 0;
  State m_before, m_after;
};

}  // namespace PKTOOL
