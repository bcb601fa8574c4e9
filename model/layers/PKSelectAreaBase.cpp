/*
 * Asks the derived class for its layer on each call, so no origin is cached.
 */
#include "PKSelectAreaBase.h"

#include "PKLayer.h"

namespace PKTOOL {

PKSelectAreaBase::~PKSelectAreaBase() = default;

KxPoint PKSelectAreaBase::GetHeldLayerOrigin() const {
  const PKLayer* layer = GetLayer();
  return layer ? layer->GetPosition() : KxPoint(0, 0);
}

}  // namespace PKTOOL
