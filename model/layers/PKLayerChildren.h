// Looking into a layer's children without knowing its class.
#pragma once

#include <cstdint>

#include "PKLayer.h"
#include "PKLayerArray.h"

namespace PKTOOL {

// The topmost child of the type among layer's children; null when none or
// when the layer has no children.
inline PKLayer* FindTopChildOfType(const PKLayer* layer, uint32_t type) {
  const PKLayerArray* children = layer ? layer->GetChildArray() : nullptr;
  if (!children) return nullptr;
  for (int i = children->GetCount() - 1; i >= 0; --i)
    if (PKLayer* child = children->GetLayer(i); child && child->GetTypeCode() == type) return child;
  return nullptr;
}

}  // namespace PKTOOL
