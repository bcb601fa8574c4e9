// Opening layer files whatever kind they hold, and the filter of layers for
// pages saved in the older layout.
#pragma once

#include <cstdint>

class KxArchive;
class KxFilePath;

namespace PKTOOL {

class PKLayer;
class PKPageInfo;

// The largest width or height of a layer, in pixels. It is far above any page
// the program makes (a B4 page at 1440 dpi is about 21000 pixels high) and
// keeps the vector extent (size x 4800 / resolution) and a layer's bounds
// inside int. Images that end up on layers (brush patterns) are held to it too.
constexpr int32_t kMaxLayerPixels = 1 << 18;

// A new empty layer of the class the archive holds (read from its header and
// record, then the archive is rewound), or null for a type without a class.
// A bad header throws.
PKLayer* CreateLayerFromArchive(KxArchive& ar, PKPageInfo* pageInfo);

// Makes and reads a layer from a layer file; null on any failure.
PKLayer* OpenLayerFile(const KxFilePath& path, PKPageInfo* pageInfo);

struct PKOldLayoutState {
  int32_t count = 0;
  int32_t skipNestedRulers = 0;
  int32_t templateSeen = 0;
  PKLayer* substitute = nullptr;  // reset on every call
};

// 1 when the layer is written in the older page layout (and counted), else 0.
int IsWritableInOldLayout(PKLayer* layer, PKOldLayoutState& state);

}  // namespace PKTOOL
