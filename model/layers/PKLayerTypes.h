// Type codes of the layer kinds, the identity of a layer in its file, in link
// documents and in group child lists (bit 0 set: the kind keeps a raster image),
// and the user-interface kinds, both named from the kind list (PKLayerKindList.def).
#pragma once

#include <cstdint>

namespace PKTOOL {

enum PKLayerType : uint32_t {
#define PK_LAYER_KIND(Name, Code, ...) kLayer##Name = Code,
#define PK_LAYER_TYPE(Name, Code, ...) kLayer##Name = Code,
#include "PKLayerKindList.def"
};

// The user-interface kinds: what the user interface offers and speaks of (the
// high byte is a category). A type has one; raster and tone layers two, picked
// by the layer's state (GetUiKindFromType).
enum PKUiKind : int32_t {
#define PK_LAYER_KIND(Name, Code, Kind, ...) kUiKind##Name = Kind,
#define PK_LAYER_VARIANT(Name, Type, Kind, ...) kUiKind##Name = Kind,
#include "PKLayerKindList.def"
};

constexpr uint32_t kLayerKind = 0x504B4C59u;  // 'PKLY'
constexpr uint16_t kLayerVersion = 1024;

}  // namespace PKTOOL
