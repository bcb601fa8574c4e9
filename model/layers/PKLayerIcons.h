// The layer palette's kind icons: the bitmap resource of each kind-icon index
// a layer answers (PKLayer::GetKindIconIndex), 16 x 16 pixels each.
#pragma once

#include <cstdint>

namespace PKTOOL {

// The number of kind icons; indexes run from 0 to one less.
constexpr unsigned kLayerIconCount = 36;

// The bitmap resource id of the icon index; 0 (no picture) past the last.
uint32_t GetLayerIconPictureId(unsigned index);

}  // namespace PKTOOL
