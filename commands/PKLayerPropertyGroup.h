// Collects the layer-property undo items of a command that changes a field of
// several layers: each layer's properties are captured before the change and
// after it into one grouped undo step, which goes to the page's undo manager
// when it holds anything.
#pragma once

#include <memory>

#include "PKLayerProperties.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKDoItemLayerProperty;
class PKLayer;
class PKPageDocument;
class PKPageViewBase;

class PKLayerPropertyGroup {
public:
  explicit PKLayerPropertyGroup(uint32_t nameId);
  ~PKLayerPropertyGroup();
  PKLayerPropertyGroup(const PKLayerPropertyGroup&) = delete;
  PKLayerPropertyGroup& operator=(const PKLayerPropertyGroup&) = delete;

  // Captures the layer before its change.
  void Begin(PKLayer* layer);
  // Captures it after the change, marks it modified and keeps the item.
  void End(PKLayer* layer);
  int HasChanges() const;
  // Hands the group to the page's undo manager (1), or drops an empty one (0).
  int Commit(PKPageDocument* page, PKPageViewBase* view);

private:
  std::unique_ptr<PKDoItemMulti> m_group;
  std::unique_ptr<PKDoItemLayerProperty> m_item;
};

}  // namespace PKTOOL
